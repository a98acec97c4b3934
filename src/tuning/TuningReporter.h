#pragma once

#include <string_view>

namespace sr {

/// What research and part purchases tell analytics. The analytics controller
/// supplies the implementation once it has started; until then tuning reports
/// to no one.
class TuningReporter {
public:
    virtual ~TuningReporter() = default;
    /// A stage bought (cash > 0, rp 0) or researched (cash 0, rp > 0); `stage` is the stage concerned.
    virtual void CarPerformanceSpend(int cash, int rp, std::string_view partName, int stage) = 0;
    /// Every part of the car has reached its last stage.
    virtual void MaxUpgradeReached(std::string_view carId) = 0;
    /// Research points spent on a car; `rpUsedBefore` is its total spent before this spend.
    virtual void UpgradesResearched(std::string_view carId, int rpUsedBefore, int amount) = 0;
};

}  // namespace sr
