#pragma once

#include <memory>
#include <string>

#include "car/CarList.h"
#include "car/CarSetupState.h"

namespace sr::test {

/// A catalogue of `models` car models whose uniform-stage ratings spread
/// densely over roughly 150..900, each model rising a little with its stage.
inline CarList DenseCatalogue(int models = 120, int torqueStep = 6) {
    static const auto flat = std::make_shared<CarEngineTorquePreset>(
        "flat", std::vector<TorqueCurveKey>{{0.0f, 1.0f}, {1.0f, 1.0f}});
    CarList list;
    for (int i = 0; i < models; ++i) {
        CarSpecs specs;
        specs.CarId = "M";
        specs.CarId += std::to_string(i);  // not "M" + ...: g++ 12 warns falsely on it when inlined at -O3
        specs.EnginePreset = flat;
        specs.BaseEngineTorque = 80 + i * torqueStep;
        specs.MaxEngineTorque = specs.BaseEngineTorque + 30;
        specs.BaseTurboTorqueMult = specs.MaxTurboTorqueMult = 100;
        specs.BaseEngineRPM = specs.MaxEngineRPM = 7000;
        specs.BaseSpeedLimit = specs.MaxSpeedLimit = 400;
        list.AddCarSpecs(std::move(specs));
    }
    list.UpdateAllCarStages();
    return list;
}

/// The state of a car rated exactly `pr` (the rating is all the matchmaking reads).
inline CarSetupState PlayerRated(const CarList& list, int pr) {
    CarSetupState state(list.AllCarsSpecs().front(), 0);
    state.PerformanceRating = pr;
    return state;
}

}  // namespace sr::test
