#pragma once

#include <string>

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for the gearbox: shift time and top speed.
class GearboxPartTuningController : public PerformancePartMenuController {
public:
    static constexpr PriceTable StagePriceMults = {0.0f, 0.075f, 0.125f, 0.20f, 0.35f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 30, 60, 110, 180};

    PerformanceSpecDisplayController* ShiftTime = nullptr;
    PerformanceSpecDisplayController* MaxSpeed = nullptr;

    /// Shift time as shown: hundredths of a second as seconds with two decimals ("0.35 s").
    static std::string ShiftTimeText(int gearShiftingDelay);
    const char* PartName() const override { return "Gearbox"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    int32_t CarData::*StageField() const override { return &CarData::gearboxStage; }
    bool CarData::*ResearchedField() const override { return &CarData::gearboxStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
