#pragma once

#include <cstdint>

namespace sr {

/// Tuning shared by the path controllers of every self-driving car.
/// A long-lived data asset.
struct PathControllerAiSettings {
    std::uint32_t allPlayersObstacles = 0;        ///< corridor checks of a car not on the AI layer
    std::uint32_t playersTrafficObstacles = 0;    ///< brake probe of a car not on the AI layer
    std::uint32_t allAiObstacles = 0;             ///< corridor checks of a car on the AI layer
    std::uint32_t aiTrafficObstacles = 0;         ///< brake probe of a car on the AI layer
    float distanceToTargetMultMin = 0.1f;         ///< lower clamp of the turn-rate factor
    float distanceToTargetMultMax = 1.5f;         ///< upper clamp of the turn-rate factor
    float distanceToTargetRotationLimit = 10.0f;  ///< m at which the turn-rate factor is 1
    float steeringHelperMaxDegreesDelta =
        300.0f;                            ///< degrees per second, base turn rate of the heading helper
    float steeringHelperFrequency = 6.0f;  ///< PD torque frequency
    float steeringHelperDamping = 1.0f;    ///< PD torque damping ratio
    float brakeRayWidthMult = 2.1f;        ///< divides the probe width to give the probe radius
    float brakeHelperSpeedMin = 100.0f;    ///< km/h where probe length and traction start to grow
    float brakeHelperSpeedMax = 300.0f;    ///< km/h where they stop growing
    float brakeRayLengthMin = 30.0f;       ///< m of brake probe at or below the speed range
    float brakeRayLengthMax = 80.0f;       ///< m of brake probe at or above it
    float tractionLimitMin = 1.5f;         ///< g of assumed braking at the low end
    float tractionLimitMax = 1.5f;         ///< g of assumed braking at the high end
};

}  // namespace sr
