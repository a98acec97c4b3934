#pragma once

#include <array>
#include <string_view>

namespace sr {

/// Fixed reference lists that give car models, rims and paint finishes a number
/// each (their position). No rule of the running game looks them up; tools and
/// checks of the authored data use them.
struct PlayerDataManager {
    static constexpr std::array<std::string_view, 37> carNames = {
        "AE86", "240SX", "ND",    "FRLD", "E30", "E36", "E46", "EVO", "WRX",   "S14",  "S15",  "S2000", "RX7",
        "GT86", "EVOX",  "GT500", "E92",  "SPR", "M1",  "M4",  "G35", "CLA45", "FRS",  "Z370", "CHRG",  "LFA",
        "R34",  "GS",    "SPR19", "SXT",  "R35", "GTS", "RWB", "40F", "LP500", "HRCN", "PS13"};
    static constexpr std::array<std::string_view, 16> rimsIndexMap = {
        "IFORGED_ESSEN",      "BBS_LMR",         "VOLK_TE37",         "BBS_CH",
        "SPARCO_FF1",         "HAYASHI_TYPE_ST", "ROTIFORM_AERODISC", "ENKEI_TS5",
        "VOLK_CE28",          "KOSEI_K1_TS",     "TSW_SOCHI",         "ROTA_GRID",
        "DESMOND_REGAMASTER", "ESPRIT_FOCUS",    "WORK_MEISTER_S1",   "VOLK_TE37"};
    static constexpr std::array<std::string_view, 4> paintTypeIndexMap = {"MATTE", "GLOSS", "METALLIC",
                                                                          "CHROME"};
};

}  // namespace sr
