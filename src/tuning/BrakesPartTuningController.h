/*
 * Supplies the brake part's data to the shared part menu: two price tables, the record fields that
 * hold its stage, and one spec display. The work is done through overrides of the base class's
 * virtual methods.
 */
#pragma once

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for the brakes: braking torque against stock.
class BrakesPartTuningController : public PerformancePartMenuController {
public:
    static constexpr PriceTable StagePriceMults = {0.0f, 0.05f, 0.09f, 0.15f, 0.25f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 10, 30, 60, 100};

    PerformanceSpecDisplayController* BrakePower = nullptr;

    const char* PartName() const override { return "Brakes"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    // A pointer to member names the field but no record, so it can be applied to whichever CarData
    // is at hand.
    int32_t CarData::*StageField() const override { return &CarData::brakesStage; }
    bool CarData::*ResearchedField() const override { return &CarData::brakesStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
