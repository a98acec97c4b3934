#pragma once

#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "trafficdensity", consumed by `TrafficDensityConfigManager`, copied one to one (arrays
/// copied, not shared). A new record holds the built-in defaults; its JSON keys are the field names.
struct TrafficDensityConfig {
    static constexpr const char* RemoteKey = "trafficdensity";

    int FDCars = 40;                                        ///< traffic cars in a free drive
    int HBMinCars = 8;                                      ///< minimum traffic cars in a highway battle
    int HBMaxCarsLimit = 20;                                ///< upper limit of highway-battle traffic cars
    int HBSpeedGap = 240;                                   ///< highway-battle speed gap
    int HBSpeedMax = 120;                                   ///< highway-battle maximum speed
    int HBMaxCarsDiv = 15;                                  ///< highway-battle traffic divisor
    std::vector<int> HBWinsCount{2, 3, 5, 10, 15, 20, 25};  ///< win counts that step the traffic up
    std::vector<int> HBMaxCars{10, 12, 14, 16,
                               18, 20, 25};  ///< maximum traffic cars for each step of HBWinsCount
};

SR_JSON_RECORD(TrafficDensityConfig, FDCars, HBMinCars, HBMaxCarsLimit, HBSpeedGap, HBSpeedMax, HBMaxCarsDiv,
               HBWinsCount, HBMaxCars)

}  // namespace sr
