#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Color.h"

namespace sr {

class Random;

/// The player's state of one car model: ownership, installed upgrade stages and
/// their research flags, research points, stance and brake settings, rims,
/// paint and statistics. Stored as JSON under "carData-" + carId; the field
/// order here is the key order of that JSON.
struct CarData {
    /// Number of stages, "STOCK" to "PRO"; stage numbers run 0..3.
    static constexpr int MaxStage = 4;

    CarData() = default;
    /// A fresh record for an opponent's car: stock, "JSF" rims in chrome on
    /// medium tyres, and a random body finish (never chrome) and colour (nine
    /// times in ten a vivid hue, else a grey).
    CarData(std::string id, Random& random);

    /// Overwrites every field, carId and isBought included, with the source's.
    void CopyData(const CarData& source) { *this = source; }

    std::string carId;
    bool isBought = false;
    int32_t tuningPoints = 0;      ///< research points ("RP") available on this car
    int32_t tuningExperience = 0;  ///< experience towards the next point, 100 per point
    int32_t rpUsed = 0;            ///< research points spent on this car
    int32_t battlesCount = 0;
    int32_t battleWinsCount = 0;
    float freeDriveDistance = 0.0f;
    int32_t freeDriveTotalDamage = 0;  ///< hit points lost in free drives, summed
    int32_t suspensionStage = 0;
    int32_t brakesStage = 0;
    int32_t weightStage = 0;
    int32_t gearboxStage = 0;
    int32_t boostStage = 0;
    int32_t engineStage = 0;
    int32_t nosStage = 0;                    ///< carried and stored only
    bool suspensionStageResearched = false;  ///< the stage after the installed one is researched
    bool brakesStageResearched = false;
    bool weightStageResearched = false;
    bool gearboxStageResearched = false;
    bool boostStageResearched = false;
    bool engineStageResearched = false;
    bool nosStageResearched = false;  ///< carried and stored only
    int32_t boostPressure = 100;      ///< percent
    int32_t frontCamber = 0;          ///< degrees
    int32_t rearCamber = 0;           ///< degrees
    int32_t frontOffset = 0;          ///< centimetres
    int32_t rearOffset = 0;           ///< centimetres
    int32_t frontHeight = 0;          ///< centimetres; negative lowers the car
    int32_t rearHeight = 0;           ///< centimetres
    int32_t brakeBias = 65;           ///< front share of braking, percent
    int32_t brakePressure = 100;      ///< percent; stored and shown only
    std::string boughtFrontRims;      ///< rim ids joined by ","
    std::string boughtRearRims;       ///< rim ids joined by ","
    std::string currentFrontRims;
    std::string currentRearRims;
    int32_t frontRimSize = 0;  ///< 0 "TYRE_S", 1 "TYRE_M", 2 "TYRE_L"
    int32_t rearRimSize = 0;
    std::string bodyPaintType;  ///< "GLOSS", "MATTE", "METALLIC" or "CHROME"
    std::string frontRimsPaintType;
    std::string rearRimsPaintType;
    Color bodyColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color frontRimsColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color rearRimsColor{0.0f, 0.0f, 0.0f, 1.0f};

    bool operator==(const CarData&) const = default;
};

}  // namespace sr
