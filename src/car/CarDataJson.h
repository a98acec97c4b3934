#pragma once

#include "car/CarData.h"
#include "platform/store/ColorJson.h"
#include "platform/store/JsonRecord.h"

namespace sr {

/// The stored form of a car record: exactly these 44 keys in this order.
SR_JSON_RECORD(CarData, carId, isBought, tuningPoints, tuningExperience, rpUsed, battlesCount,
               battleWinsCount, freeDriveDistance, freeDriveTotalDamage, suspensionStage, brakesStage,
               weightStage, gearboxStage, boostStage, engineStage, nosStage, suspensionStageResearched,
               brakesStageResearched, weightStageResearched, gearboxStageResearched, boostStageResearched,
               engineStageResearched, nosStageResearched, boostPressure, frontCamber, rearCamber, frontOffset,
               rearOffset, frontHeight, rearHeight, brakeBias, brakePressure, boughtFrontRims, boughtRearRims,
               currentFrontRims, currentRearRims, frontRimSize, rearRimSize, bodyPaintType,
               frontRimsPaintType, rearRimsPaintType, bodyColor, frontRimsColor, rearRimsColor)

}  // namespace sr
