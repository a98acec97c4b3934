#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ArchitectureTools::Events {
class BoolEvent;
}

namespace sr {

class AudioSystem;

/// Freezes a race by ramping the game's time scale and the sound down to
/// nearly nothing, and thaws it by ramping them back up; the end of a race
/// uses the same freeze. The ramps run on real time.
///
/// | state    | entered by            | time scale    | sound               |
/// |----------|-----------------------|---------------|---------------------|
/// | running  | scene start, thaw end | 1             | stored volume       |
/// | freezing | PauseGame, EndRace    | 1 down to 0   | down to 0           |
/// | frozen   | freeze end            | 0.0001        | paused              |
/// | thawing  | ResumeGame            | up to 1       | up to stored volume |
class GamePauseController : public Component {
public:
    static constexpr float kPauseRamp = 0.3f;           ///< s
    static constexpr float kEndRaceRamp = 0.5f;         ///< s
    static constexpr float kFrozenTimeScale = 0.0001f;  ///< not 0: frozen routines and clocks still tick over

    ArchitectureTools::Events::BoolEvent* EnableCameraBlur = nullptr;  ///< true blurs the race camera
    bool isGamePaused = false;
    float storedVolume = 1.0f;     ///< full volume: the stored "Volume" / 100
    AudioSystem* audio = nullptr;  ///< the engine's audio system when not set

    /// The pause button: blur, freeze over 0.3 s.
    void PauseGame();
    /// The resume button: unblur, thaw over 0.3 s.
    void ResumeGame();
    /// The end of a race: blur and freeze over 0.5 s, unless already paused.
    void EndRace();

    /// The freeze ramp over `waitTime` seconds.
    void PauseGame(float waitTime);
    /// The thaw ramp over `waitTime` seconds.
    void UnpauseGame(float waitTime);

    bool ramping() const { return ramping_; }
    float volume() const { return volume_; }
    bool soundPaused() const { return paused_; }

    void Awake() override;

private:
    Routine Freeze(float waitTime);
    Routine Thaw(float waitTime);
    void Blur(bool on);
    void SetVolume(float volume);
    void SetPaused(bool paused);

    bool ramping_ = false;
    float volume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace sr
