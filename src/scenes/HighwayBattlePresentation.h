#pragma once

#include <functional>

#include "platform/core/MathTypes.h"

namespace sr {

class DashboardInputs;
class GameObject;
class InputSystem;
class MobileInputControls;
class PrefStore;
class RaceSoundBank;
class Scene;
struct BuiltRoad;
struct CameraModeSettings;

/// What the battle's presentation is built with.
struct HighwayBattlePresentationOptions {
    const RaceSoundBank* sounds = nullptr;               ///< none: the cars make no sound
    PrefStore* store = nullptr;                          ///< "CameraMode" lives here; none: the default mode
    const CameraModeSettings* cameraSettings = nullptr;  ///< none: the built-in camera values
    InputSystem* input = nullptr;  ///< pause, camera switch and touch controls; none: a show without a player
    bool phoneProfile = false;     ///< the on-screen driving controls instead of keyboard and pad
    float storedVolume = 1.0f;     ///< full volume, the stored "Volume" / 100, when there is no `store`
    /// The screen the overlay is laid out for when there is no input system (offscreen pictures).
    Vector2 screenSize{1280.0f, 720.0f};
    /// The end card's actions; unset: the card offers none.
    std::function<void()> onRaceAgain;
    std::function<void()> onQuit;

    /// The full volume the shutter and the pause fade to: the store's "Volume" / 100 as it
    /// stands when the scene is built (the settings menu may have changed it), else `storedVolume`.
    float FullVolume() const;
};

/// Makes a highway battle scene (built by `HighwayBattleScene`) something a
/// person can watch and play: the road scenery, sky and lights of the track;
/// the race cars and the traffic dressed for the eye and the ear as they
/// appear; the chase camera with an audio listener; the race HUD (dashboard
/// with the tachometer, hit-point bars and clock, countdown, opponent marker,
/// points, distance, health and event messages); the pause button and pause
/// screen, the end card and the screen shutter; and the on-screen touch
/// controls of the phone profile. The session is handed the camera, the
/// dashboard feed and the touch controls; the logic itself is not changed,
/// and nothing here draws on the game's random source.
class HighwayBattlePresentation {
public:
    static constexpr const char* kCameraObject = "Main Camera";
    static constexpr const char* kHudCanvas = "RaceHud";
    static constexpr const char* kTouchCanvas = "TouchControls";
    static constexpr const char* kMenuCanvas = "RaceMenus";
    static constexpr const char* kShutterCanvas = "Shutter";

    /// Builds it into `scene`, after `HighwayBattleScene::Build` has built the logic.
    static void Build(Scene& scene, const BuiltRoad& road, const HighwayBattlePresentationOptions& options);

    /// The race HUD's tachometer and speed readout fed by `feed` (shared with the free drive's HUD).
    static GameObject& BuildDashboard(Scene& scene, GameObject& hud, DashboardInputs& feed, bool phone);
    /// The phone profile's on-screen driving controls (shared with the free drive).
    static MobileInputControls& BuildTouchControls(Scene& scene, InputSystem* input, bool phone,
                                                   const Vector2& screenSize);
};

}  // namespace sr
