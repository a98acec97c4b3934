#pragma once

#include "platform/core/Component.h"

namespace sr {

class FreeDriveSessionController;
class HighwayBattleSessionController;
class RaceSoundBank;
class VDK_CarControllerV3;

/// Binds the race cars of a session to their looks and sounds as they are
/// spawned: each car gets its `CarVisuals` (body, wheels, paint of its
/// record) and its `CarAudio` (engine note, turbo, crash and start sounds).
/// It runs after the frame's updates, so a car spawned in a frame is drawn
/// dressed in that same frame. The player's car also shows its speed streaks.
class RaceVisualsBinder : public Component {
public:
    const HighwayBattleSessionController* session = nullptr;
    const FreeDriveSessionController* freeDriveSession = nullptr;  ///< a free drive's one car, instead
    const RaceSoundBank* sounds = nullptr;  ///< none: silent cars
    float playerEngineVolume = 0.8f;
    float botEngineVolume = 0.55f;

    /// Dresses a car (once) and gives it its sound.
    void Bind(VDK_CarControllerV3& car, float engineVolume);
    /// Switches on the player's speed streaks (the car's speed particles).
    static void ShowSpeedStreaks(VDK_CarControllerV3& car);

    void LateUpdate() override;

private:
    const VDK_CarControllerV3* player_ = nullptr;
    const VDK_CarControllerV3* bot_ = nullptr;
};

}  // namespace sr
