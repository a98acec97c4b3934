/*
 * Builds two looping sources on its own object, then steers them from the stored rpm and load on
 * every Update. Both loops share rpm, cylinder count and pitch, so they have equal length and stay
 * in step while cross-fading.
 */
#include "platform/audio/EngineSoundSource.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"

namespace sr {

void EngineSoundSource::Awake() {
    auto make = [this](float load) {
        AudioSource& s = gameObject().AddComponent<AudioSource>();
        s.clip = AudioSynth::EngineLoop(referenceRpm, load, cylinders);
        s.loop = true;
        s.spatialBlend = spatialBlend;
        s.minDistance = 5.0f;
        s.maxDistance = 60.0f;
        return &s;
    };
    onLoad_ = make(1.0f);
    offLoad_ = make(0.0f);
    // Sets pitch and volume at once, so the sources don't begin with their defaults.
    Apply();
}

void EngineSoundSource::OnEnable() {
    // Play rewinds to the start, so a loop already running is left alone.
    if (onLoad_ != nullptr && !onLoad_->isPlaying()) onLoad_->Play();
    if (offLoad_ != nullptr && !offLoad_->isPlaying()) offLoad_->Play();
}

void EngineSoundSource::OnDisable() {
    if (onLoad_ != nullptr) onLoad_->Stop();
    if (offLoad_ != nullptr) offLoad_->Stop();
}

void EngineSoundSource::Update() { Apply(); }

void EngineSoundSource::Apply() {
    if (onLoad_ == nullptr || offLoad_ == nullptr) return;
    const float pitch = std::clamp(rpm_ / referenceRpm, 0.1f, 4.0f);
    const float load = std::clamp(load_, 0.0f, 1.0f);
    // Louder with engine speed; the loaded loop takes over as the throttle opens.
    const float speed = 0.55f + 0.45f * std::clamp(rpm_ / maxRpm, 0.0f, 1.0f);
    onLoad_->pitch = pitch;
    offLoad_->pitch = pitch;
    onLoad_->volume = volume * speed * load;
    // At full speed with volume 0.8 and load 0.25, the loaded loop gets 0.2 and this one 0.42.
    offLoad_->volume = volume * speed * (1.0f - load) * 0.7f;
}

}  // namespace sr
