#pragma once

#include <functional>
#include <optional>
#include <string>

#include "car/CarSetupState.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class CarObjectResources;
class PlayerCarList;
class VDK_CarControllerV3;
struct HandlingModeSettings;
struct PathControllerAiSettings;

/// Puts the race cars on the road: loads "CARS/" + car id, applies the car's
/// record and setup, starts the engine and sets the car rolling at the
/// requested speed. Every spawned car is fitted with its path controller
/// (it drives itself at the start of a race); the player's car also with
/// its close-call watcher.
class Spawner : public Component {
public:
    /// The player's car (the garage's current car, or the test drive's car), 1.5 m above the reference.
    /// `initialVelocity` is in km/h. Null (logged) when the car cannot be made.
    VDK_CarControllerV3* SpawnPlayersCar(const Transform& transformReference, float initialVelocity);
    /// The bot's car of `opponentSetupState`, 0.75 m above the reference.
    VDK_CarControllerV3* SpawnBotCar(const CarSetupState& opponentSetupState,
                                     const Transform& transformReference, float initialVelocity);

    bool enableCarLights = false;
    /// The car of the test drive in progress; an empty answer (or unset): no test drive.
    std::function<std::string()> testDriveCarId;
    PlayerCarList* playerCarList = nullptr;
    const CarObjectResources* carResources = nullptr;  ///< the "CARS/" resources
    const PathControllerAiSettings* pathControllerAiSettings = nullptr;
    HandlingModeSettings* botHandlingModeSettings = nullptr;  ///< handling of self-driving cars
    VDK_CarControllerV3* carController = nullptr;             ///< the car spawned last
    Vector3 spawnPosition{0.0f};
    GameObject* currentCar = nullptr;
    std::optional<CarSetupState> currOpponentSetupState;

private:
    VDK_CarControllerV3* Spawn(const std::string& carId, const CarData& record, const CarSetupState& setup,
                               const Transform& reference, float raise, float initialVelocity, bool isAi);
    void FitPathController(GameObject& car);
};

}  // namespace sr
