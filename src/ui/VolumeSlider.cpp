/*
 * Converts between a slider position and a volume that is its square. OnEnable reads the stored
 * percentage and shows its square root without writing anything back, while valChanged squares the
 * slider value, stores it, applies it to the audio and then tells the callback.
 */
#include "ui/VolumeSlider.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sr {

void VolumeSlider::OnEnable() {
    if (thisSlider == nullptr) thisSlider = GetComponent<Slider>();
    if (audio == nullptr) audio = engine().FindSystem<AudioSystem>();
    if (thisSlider == nullptr) return;
    const int stored = store != nullptr ? store->GetInt("Volume", 100) : 100;
    // A stored 25 becomes 0.25, whose root puts the slider at 50; valChanged turns 50 back into
    // 0.25 and stores 25.
    valueV = static_cast<float>(stored) / 100.0f;
    // Opening the menu shows the stored volume; only a move of the slider writes.
    thisSlider->SetValueWithoutNotify(std::sqrt(valueV) * 100.0f);
    ShowValue();
}

void VolumeSlider::valChanged() {
    if (thisSlider == nullptr) return;
    const float v = thisSlider->value() / 100.0f;
    float volume = v * v;
    if (thisSlider->value() < kMuteBelow) {
        // Set without notifying, so the snap to 0 does not call back into this method.
        thisSlider->SetValueWithoutNotify(0.0f);
        volume = 0.0f;
    }
    valueV = volume;
    // nearbyint rounds halves to the even int in the default rounding mode.
    if (store != nullptr) store->SetInt("Volume", static_cast<int>(std::nearbyint(volume * 100.0f)));
    if (audio != nullptr) {
        audio->SetMasterVolume(volume);
        // Runs on every change, so raising the slider out of the muted range also lifts the pause.
        audio->SetPaused(volume < kSilent);
    }
    const float master = audio != nullptr ? audio->masterVolume() : volume;
    Log::Infof("Volume is {}", master);
    if (onVolumeChanged) onVolumeChanged(volume);
    ShowValue();
}

void VolumeSlider::ShowValue() {
    if (valueText != nullptr && thisSlider != nullptr)
        valueText->text = std::to_string(static_cast<int>(std::lround(thisSlider->value())));
}

}  // namespace sr
