#pragma once

#include <span>

#include "platform/core/MathTypes.h"

namespace sr {

class AudioSource;
class Scene;

/// Mixes the playing sources of the scenes into interleaved stereo floats.
/// Master volume and pause are what the settings, the shutter and the pause
/// menu turn: paused, sources stand still (except those that ignore the pause)
/// and the output is silent. Allocates nothing.
class AudioMixer {
public:
    static constexpr int kChannels = 2;

    explicit AudioMixer(int sampleRate = 48000) : sampleRate_(sampleRate) {}

    int sampleRate() const { return sampleRate_; }
    float masterVolume() const { return masterVolume_; }
    /// 0..1 (values outside are clamped).
    void SetMasterVolume(float volume);
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    /// Mixes `out.size() / 2` frames and advances the sources by as much time.
    void Mix(const Scene& scene, const Scene* extra, std::span<float> out);

    /// Loudest sample of the last mix (after the master volume), 0..1.
    float lastPeak() const { return lastPeak_; }
    /// Sources that made sound in the last mix.
    int lastSourceCount() const { return lastSourceCount_; }

private:
    struct Listener {
        bool present = false;
        Vector3 position{0.0f};
        Vector3 right{1.0f, 0.0f, 0.0f};
    };
    void MixSource(AudioSource& source, const Listener& listener, std::span<float> out);

    int sampleRate_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    float lastPeak_ = 0.0f;
    int lastSourceCount_ = 0;
};

}  // namespace sr
