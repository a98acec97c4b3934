#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class Cars;
class GameObject;
class ShutterController;

/// Starts the garage scene: normal time, the current car placed on the
/// turntable one physics step after the start, the garage's main menu shown,
/// the rate-prompt counter bumped and the shutter opened 0.1 s later.
/// Returning from a test drive lands in the shop on the car just tried.
class General : public Component {
public:
    int _counterId = 0;  ///< id of the rate-prompt counter
    GameObject* GeneralMenu = nullptr;
    Cars* cars = nullptr;
    ShutterController* shutterController = nullptr;
    bool testDriveActive = false;
    std::string testCarId;
    /// Bumps a rate-prompt counter by id (the rate-prompt package decides about asking); may be unset.
    std::function<void(int)> rateCounter;
    /// The test drive in progress, if any (its car id), and ending it; may be unset.
    std::function<std::string()> testDriveInProgress;
    std::function<void()> endTestDrive;
    /// Opens the car shop (returning from a test drive); may be unset.
    std::function<void()> openShop;
    /// The test car stands in the shop again (its card follows); may be unset.
    std::function<void()> onTestCarPlaced;

    /// Places the current car again.
    void CarPlacingRaise();
    void CounterCall();

    void Start() override;

private:
    Routine PlaceAfterPhysicsStep(bool fromPlayersData, std::string carId);
    Routine ReturnFromTestDrive();
};

}  // namespace sr
