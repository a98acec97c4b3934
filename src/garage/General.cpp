/*
 * Sets up the garage scene through short routines. Start places the player's car after a physics
 * step, then either bumps the counter and opens the shutter or, when a test drive is in progress,
 * leaves the rest to ReturnFromTestDrive, which opens the shop and has the test car placed.
 */
#include "garage/General.h"

#include "garage/Cars.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "race/ShutterController.h"

namespace sr {

void General::Start() {
    engine().time().SetTimeScale(1.0f);
    testCarId = testDriveInProgress ? testDriveInProgress() : std::string();
    testDriveActive = !testCarId.empty();
    if (GeneralMenu != nullptr) GeneralMenu->SetActive(true);
    StartRoutine(PlaceAfterPhysicsStep(true, {}));
    if (!testDriveActive) {
        CounterCall();
        if (shutterController != nullptr) shutterController->ShutterOpen(0.1f);
        return;
    }
    StartRoutine(ReturnFromTestDrive());
}

Routine General::PlaceAfterPhysicsStep(bool fromPlayersData, std::string carId) {
    co_await WaitPhysicsStep();
    if (cars != nullptr) cars->carPlacer(fromPlayersData, carId);
    // This branch belongs to the test car's placement, so testDriveActive stays true until that
    // car is placed.
    if (!fromPlayersData) {
        testDriveActive = false;
        if (onTestCarPlaced) onTestCarPlaced();
    }
}

// The waits add up to 0.5 s before endTestDrive; Start has stored testCarId by then, so the id is
// still at hand after that call.
Routine General::ReturnFromTestDrive() {
    co_await WaitSeconds(0.3f);
    if (shutterController != nullptr) shutterController->ShutterOpen(0.1f);
    co_await WaitSeconds(0.2f);
    if (endTestDrive) endTestDrive();
    if (GeneralMenu != nullptr) GeneralMenu->SetActive(false);
    if (openShop) openShop();
    StartRoutine(PlaceAfterPhysicsStep(false, testCarId));
}

void General::CarPlacingRaise() { StartRoutine(PlaceAfterPhysicsStep(true, {})); }

void General::CounterCall() {
    if (rateCounter) rateCounter(_counterId);
}

}  // namespace sr
