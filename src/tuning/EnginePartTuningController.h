/*
 * Ties the engine to the shared part menu: its price tables, the record fields for its stage and
 * the displays for its figures. Code that works through the base class needs no knowledge of which
 * part it handles.
 */
#pragma once

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for the engine: torque, power and rev limit.
class EnginePartTuningController : public PerformancePartMenuController {
public:
    // Entry 0 is zero here and in the research table below, and the entries rise from there.
    static constexpr PriceTable StagePriceMults = {0.0f, 0.10f, 0.18f, 0.30f, 0.50f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 25, 55, 100, 160};

    PerformanceSpecDisplayController* PeakTorque = nullptr;
    PerformanceSpecDisplayController* PeakPower = nullptr;
    PerformanceSpecDisplayController* RPMLimit = nullptr;

    const char* PartName() const override { return "Engine"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    int32_t CarData::*StageField() const override { return &CarData::engineStage; }
    bool CarData::*ResearchedField() const override { return &CarData::engineStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
