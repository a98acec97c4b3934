/*
 * Supplies the suspension's price tables, record fields and spec rows to the shared part menu it
 * derives from. The base class reaches these through the overrides, while the stance ranges
 * themselves come from SuspensionTuningLimits.
 */
#pragma once

#include <string>

#include "tuning/PerformancePartMenuController.h"

namespace sr {

class PerformanceSpecDisplayController;

/// The performance part for the suspension: each stage widens the stance ranges.
class SuspensionPartTuningController : public PerformancePartMenuController {
public:
    // Cash before scaling by car price, indexed by stage; CashPrice takes its upper stage bound
    // from this table's size.
    static constexpr PriceTable StagePriceBase = {0.0f, 1000.0f, 2250.0f, 3500.0f, 5000.0f};
    static constexpr ResearchTable StageResearchPricesTable = {0, 13, 35, 57, 80};

    PerformanceSpecDisplayController* Height = nullptr;
    PerformanceSpecDisplayController* Camber = nullptr;
    PerformanceSpecDisplayController* Offset = nullptr;

    /// A range as shown: "-2 - 2".
    static std::string RangeText(int min, int max);
    const char* PartName() const override { return "Suspension"; }
    int CashPrice(int stage, int carPrice) const override;

protected:
    // A pointer to member names the field without tying it to a record, so the same answer serves
    // both the live record and a copy.
    int32_t CarData::*StageField() const override { return &CarData::suspensionStage; }
    bool CarData::*ResearchedField() const override { return &CarData::suspensionStageResearched; }
    const ResearchTable& StageResearchPrices() const override { return StageResearchPricesTable; }
    void UpdateSpecDisplays() override;
};

}  // namespace sr
