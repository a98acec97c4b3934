#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace sr {

class AudioSystem;
class CanvasGroup;
class CountdownController;

/// The screen shutter: a full-screen black layer that fades out when a scene
/// has started and in before one is left, with the game's sound fading along.
/// In race scenes its opening also starts the 3-2-1 countdown.
///
/// When it starts the layer is fully opaque and the sound silent and paused.
/// The fades run on real time, so they work while the game is frozen. The
/// sound is the audio system's master volume and pause (none headless: the
/// shutter then keeps the values for itself).
class ShutterController : public Component {
public:
    static constexpr float kSilent = 0.01f;  ///< volumes below this pause the sound

    CanvasGroup* canvasGroup = nullptr;                  ///< the black layer; its alpha is the shutter
    CountdownController* countdownController = nullptr;  ///< optional: started when the shutter opens
    float animationDuration = 0.2f;                      ///< s
    float storedVolume = 1.0f;                           ///< full volume: the stored "Volume" / 100
    AudioSystem* audio = nullptr;                        ///< the engine's audio system when not set

    /// Fades the layer from its current opacity to clear over `delay` seconds,
    /// the sound from 0 to the stored volume.
    void ShutterOpen(float delay);
    /// Fades the layer to black over `delay` seconds, the sound from its current volume to 0.
    void ShutterClose(float delay);
    /// The race scenes' hook on the race-initialized channel: opens and starts the countdown.
    void OnShutterOpen();

    float opacity() const { return opacity_; }
    float volume() const { return volume_; }
    bool soundPaused() const { return paused_; }
    bool fading() const { return fading_; }

    void Awake() override;
    void Start() override;

private:
    Routine Fade(float fromOpacity, float toOpacity, float fromVolume, float toVolume, float duration);
    void SetOpacity(float opacity);
    void SetVolume(float volume);
    void SetPaused(bool paused);

    float opacity_ = 1.0f;
    float volume_ = 0.0f;
    bool paused_ = true;
    bool fading_ = false;
};

}  // namespace sr
