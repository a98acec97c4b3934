/*
 * Supplies the turbo's price tables, record fields and spec rows to the shared part menu.
 */
#pragma once

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for the turbo: boost raises torque and power.
class TurboPartTuningController : public PerformancePartMenuController {
public:
    // Indexed by stage like the research prices below, so the two tables must stay in step.
    static constexpr PriceTable StagePriceMults = {0.0f, 0.09f, 0.15f, 0.25f, 0.40f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 40, 70, 130, 210};

    PerformanceSpecDisplayController* PeakPower = nullptr;
    PerformanceSpecDisplayController* PeakTorque = nullptr;

    const char* PartName() const override { return "Turbo"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    // The same field decides in TuningSlider whether the boost slider can be moved: above 0 it
    // can.
    int32_t CarData::*StageField() const override { return &CarData::boostStage; }
    bool CarData::*ResearchedField() const override { return &CarData::boostStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
