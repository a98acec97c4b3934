/*
 * Supplies the weight part's price tables, record fields and single spec row to the shared part
 * menu.
 */
#pragma once

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for weight reduction.
class WeightReductionPartTuningController : public PerformancePartMenuController {
public:
    // Multipliers, not cash amounts: CashPrice passes them on together with the car's price. The
    // index is the stage, as in the research table.
    static constexpr PriceTable StagePriceMults = {0.0f, 0.06f, 0.11f, 0.18f, 0.30f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 20, 40, 80, 120};

    PerformanceSpecDisplayController* Weight = nullptr;

    const char* PartName() const override { return "Weight"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    // Names the field rather than a value, so it can be applied to any car record.
    int32_t CarData::*StageField() const override { return &CarData::weightStage; }
    bool CarData::*ResearchedField() const override { return &CarData::weightStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
