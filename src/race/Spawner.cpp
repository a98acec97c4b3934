/*
 * Puts a car into the race scene for the player or a bot. Both public calls find a record and a
 * setup and hand them to Spawn, which instantiates the car, applies its tuning, adds a path
 * controller and starts the placing. currentCar, carController and spawnPosition describe the
 * latest spawn, so a second call overwrites them and an earlier car is reached through its
 * returned pointer. A null return means there is no car to drive, and callers must check for it.
 */
#include "race/Spawner.h"

#include "ai/AStarPathController.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "freedrive/CloseCallController.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "tuning/CarTuningController.h"
#include "vehicle/CarObjectResources.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
constexpr float kPlayerRaise = 1.5f;  ///< m above the spawn point
constexpr float kBotRaise = 0.75f;
constexpr float kKmhPerMs = 3.6f;

Transform* Child(GameObject& car, const char* name) { return car.transform().Find(name); }
}  // namespace

VDK_CarControllerV3* Spawner::SpawnPlayersCar(const Transform& transformReference, float initialVelocity) {
    if (playerCarList == nullptr) {
        Log::Error("Spawner: no garage to take the player's car from");
        return nullptr;
    }
    const std::string testCar = testDriveCarId ? testDriveCarId() : std::string();
    // A test drive races a car of the garage's records that need not be bought.
    const std::string id = testCar.empty() ? playerCarList->CurrentCarID() : testCar;
    std::optional<CarSetupState> setup = playerCarList->GetCarSetupStateById(id);
    if (!setup || setup->carData == nullptr) return nullptr;  // logged by the garage
    VDK_CarControllerV3* car =
        Spawn(id, *setup->carData, *setup, transformReference, kPlayerRaise, initialVelocity, false);
    if (car == nullptr) return nullptr;
    auto& closeCalls = car->gameObject().AddComponent<CloseCallController>();
    // Found because FitPathController added it during Spawn, so the close calls have to be set up
    // afterwards.
    closeCalls.pathController = car->GetComponent<AStarPathController>();
    // Its side rays start at the corner points, which stand outside the body: a close
    // call still means a car within the usual distance of the body's side.
    closeCalls.closeCallDistance -= CarObjectResources::kCornerPointClearance;
    closeCalls.trafficObstacles = PhysicsLayers::Mask(PhysicsLayers::kTraffic);
    return car;
}

VDK_CarControllerV3* Spawner::SpawnBotCar(const CarSetupState& opponentSetupState,
                                          const Transform& transformReference, float initialVelocity) {
    // Kept before the checks, so it names the latest opponent asked for even when no car comes of
    // it.
    currOpponentSetupState = opponentSetupState;
    // Both are dereferenced below: the specs give the id of the car to instantiate, the record
    // goes into its tuning.
    if (opponentSetupState.carSpecs == nullptr || opponentSetupState.carData == nullptr) {
        Log::Error("Spawner: the opponent's setup has no car");
        return nullptr;
    }
    return Spawn(opponentSetupState.carSpecs->CarId, *opponentSetupState.carData, opponentSetupState,
                 transformReference, kBotRaise, initialVelocity, true);
}

VDK_CarControllerV3* Spawner::Spawn(const std::string& carId, const CarData& record,
                                    const CarSetupState& setup, const Transform& reference, float raise,
                                    float initialVelocity, bool isAi) {
    if (carResources == nullptr) {
        Log::Error("Spawner: no car resources");
        return nullptr;
    }
    // The raise is added along the world's Y axis, whatever the reference's rotation: a point at
    // height 2 puts the player's car at 3.5 and a bot's at 2.75.
    spawnPosition = reference.position() + Vector3(0.0f, raise, 0.0f);
    GameObject* object = carResources->Instantiate(std::string(CarObjectResources::kPathPrefix) + carId, scene(),
                                                   spawnPosition, reference.rotation());
    if (object == nullptr) return nullptr;  // logged by the resources
    currentCar = object;
    carController = object->GetComponent<VDK_CarControllerV3>();
    if (carController == nullptr) {
        Log::Errorf("Spawner: the car '{}' has no car controller", carId);
        return nullptr;
    }
    if (carController->tuningController != nullptr)
        carController->tuningController->TuningStageLoad(record, setup, true);
    // Comes after the controller check because it hands carController on to the path controller.
    FitPathController(*object);
    carController->IsAiCar = isAi;
    carController->SetCanControl(true);
    carController->KillOrStartEngine();
    carController->ActivateLights(enableCarLights, -1.0f);
    // Set ahead of StartCarPlacing; an initialVelocity of 108 km/h becomes 30.
    carController->SpawnVelocity = initialVelocity / kKmhPerMs;  // the placing speed is in m/s
    carController->StartCarPlacing();
    return carController;
}

void Spawner::FitPathController(GameObject& car) {
    auto& path = car.AddComponent<AStarPathController>();
    path.carController = carController;
    path.aiSettings = pathControllerAiSettings;
    path.handlingModeSettings = botHandlingModeSettings;
    // The ray points are looked up by name, so these strings must match the transforms in the car
    // object.
    path.RaycastStartPosition = Child(car, "RaycastStartPosition");
    path.FLRay = Child(car, "FLRay");
    path.FRRay = Child(car, "FRRay");
    path.RLRay = Child(car, "RLRay");
    path.RRRay = Child(car, "RRRay");
    path.SetEnabled(false);  // the session enables it once it has the road
}

}  // namespace sr
