#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "botaiconfig", consumed by `BotAiConfigManager`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct BotAiConfig {
    static constexpr const char* RemoteKey = "botaiconfig";

    int DistanceMult = 15;             ///< tenths
    int MinDistanceBase = 10;          ///< unscaled
    int MaxDistance = 250;             ///< unscaled
    int DistanceToOpponentPower = 85;  ///< percent
    int MinDistanceToLead = 5;         ///< unscaled
    int MaxDistanceToLead = 25;        ///< unscaled
    int BrakingMultMin = 5;            ///< tenths
    int BrakingMultMax = 15;           ///< tenths
    int SteeringDragMult = 50;         ///< unscaled
    int SteeringDragMax = 15;          ///< tenths
};

SR_JSON_RECORD(BotAiConfig, DistanceMult, MinDistanceBase, MaxDistance, DistanceToOpponentPower,
               MinDistanceToLead, MaxDistanceToLead, BrakingMultMin, BrakingMultMax, SteeringDragMult,
               SteeringDragMax)

}  // namespace sr
