#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "winrate", consumed by `WinrateDifficultyManager`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct GameplayConfig {
    static constexpr const char* RemoteKey = "winrate";

    int ASU = 50;          ///< opponent adaptation step up, per mille
    int ASD = 75;          ///< opponent adaptation step down, per mille
    int MinPr = 600;       ///< minimum opponent rating multiplier, per mille
    int MaxPr = 1100;      ///< maximum opponent rating multiplier, per mille
    int RngPr = 250;       ///< matchmaking rating range, per mille
    int MinPrMult = 700;   ///< minimum matchmaking rating multiplier, per mille
    int MaxPrMult = 1150;  ///< maximum matchmaking rating multiplier, per mille
    int SprdDwn = 0;       ///< spread down, unscaled
    int SprdUp = 50;       ///< spread up, unscaled
    int Dmg = 1000;        ///< crash damage multiplier, per mille
    int FdT = 40;          ///< traffic cars in a free drive
    int HbMinT = 5;        ///< minimum traffic cars in a highway battle
    int HbMaxT = 10;       ///< maximum traffic cars in a highway battle
};

SR_JSON_RECORD(GameplayConfig, ASU, ASD, MinPr, MaxPr, RngPr, MinPrMult, MaxPrMult, SprdDwn, SprdUp, Dmg, FdT,
               HbMinT, HbMaxT)

}  // namespace sr
