#pragma once

#include "platform/core/MathTypes.h"
#include "race/GarageRaceHooks.h"

namespace sr {

class GameAssets;
class GameObject;
class General;
class InterstitialShowController;
class Scene;
struct GarageSceneParts;
struct GarageSceneOptions;

/// The garage's ad pieces: the interstitial step before a race, the way back
/// from a test drive, and the car shop's test-drive panel.
class GarageAds {
public:
    /// Names of the test-drive panel's faces, for tests and the scripted player.
    static constexpr const char* kTestDrivePanel = "TestDrive";
    static constexpr const char* kLoadingFace = "TestDriveLoading";
    static constexpr const char* kRetryFace = "TestDriveRetry";
    static constexpr const char* kWatchFace = "TestDriveWatch";
    static constexpr const char* kStartFace = "TestDriveStart";

    /// The pre-race interstitial step on `host` (its shutter is set once the garage's exists).
    static InterstitialShowController& BuildPreRaceStep(GameObject& host, GameAssets& assets);
    /// `hooks` with the interstitial step filled in (where the game has not set its own).
    static GarageRaceHooks WithPreRaceStep(GarageRaceHooks hooks, InterstitialShowController& step);
    /// Once the race loader exists: the step loads the chosen race after it, and the test drive
    /// picks its track and loads through the same selection and loader.
    static void ConnectRaceLoading(GarageSceneParts& parts, InterstitialShowController& step);
    /// The garage starter comes back from a test drive to the shop on the car just tried.
    static void ConnectTestDriveReturn(General& starter, GameAssets& assets);
    /// The test-drive panel in the shop's menu, anchored bottom right at `position`.
    static GameObject& BuildTestDrivePanel(GarageSceneParts& parts, GameObject& menu, const Vector2& position,
                                           const Vector2& size);
};

}  // namespace sr
