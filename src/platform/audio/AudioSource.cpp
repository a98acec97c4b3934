#include "platform/audio/AudioSource.h"

namespace sr {

void AudioSource::Start() {
    // At Start rather than at Awake: the clip is set after the component is added.
    if (playOnAwake && clip && !playing_) Play();
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
}

void AudioSource::Pause() { paused_ = playing_; }

void AudioSource::UnPause() { paused_ = false; }

float AudioSource::time() const {
    return clip && clip->sampleRate() > 0 ? static_cast<float>(position_ / clip->sampleRate()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (clip) position_ = static_cast<double>(seconds) * clip->sampleRate();
}

void AudioSource::Finish() {
    Stop();
    if (destroyObjectWhenFinished) GameObject::Destroy(gameObject());
}

}  // namespace sr
