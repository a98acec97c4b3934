#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace sr {

class AudioSystem;
class PrefStore;
class Slider;
class Text;

/// The sound volume slider (0 to 100). It shows the square root of the
/// stored volume, so the middle of the slider is a quarter of full volume: a
/// move to v stores round(v x v / 100) under "Volume" (halves to the even
/// int), turns the master volume to (v / 100)^2 at once and logs "Volume is "
/// with it. Below 10 the slider snaps to 0 and the sound is muted.
class VolumeSlider : public Component {
public:
    static constexpr float kMuteBelow = 10.0f;  ///< slider values below this mute
    static constexpr float kSilent = 0.01f;     ///< volumes below this pause the sound

    Slider* thisSlider = nullptr;  ///< its own object's slider when unset
    PrefStore* store = nullptr;
    AudioSystem* audio = nullptr;  ///< the engine's audio system when unset (none headless)
    Text* valueText = nullptr;     ///< optional: shows the slider's value
    float valueV = 1.0f;           ///< the volume, 0..1
    /// Told the new volume (0..1), for what keeps the full volume for later fades.
    std::function<void(float)> onVolumeChanged;

    /// Bound to the slider: applies and stores its value.
    void valChanged();

    void OnEnable() override;

private:
    void ShowValue();
};

}  // namespace sr
