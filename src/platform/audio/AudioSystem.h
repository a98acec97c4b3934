#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/IEngineSystem.h"

namespace sr {

struct AudioOptions {
    /// Open SDL's audio device; false (or no device) mixes into nothing, which
    /// still advances every source (headless runs, tests).
    bool openDevice = true;
    int sampleRate = 48000;
    /// Most audio waiting at the device; a mix that would queue more is dropped
    /// rather than letting the sound lag behind the picture.
    float maxQueuedSeconds = 0.15f;
};

/// The game's sound: at the end of each frame it mixes exactly the frame's
/// real time worth of audio from the active and kept scenes and queues it to
/// the device. Time comes from the engine's clock, not the sound card, so a
/// headless run hears (and advances) the same sources as a windowed one.
class AudioSystem : public IEngineSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void OnFrameEnd(Engine& engine) override;
    /// Mixes the scenes' sound up to `unscaledTimeMicros` on the engine's real-time
    /// clock (what OnFrameEnd does each frame); the sound's clock never drifts from it.
    /// `frameMicros` is the length of the frame that ends there (the first call
    /// mixes just that frame, however long the engine ran before).
    void AdvanceTo(const Scene& scene, const Scene* extra, std::int64_t unscaledTimeMicros,
                   std::int64_t frameMicros);
    /// Mixes `frames` frames of sound now.
    void MixFrames(const Scene& scene, const Scene* extra, std::int64_t frames);

    AudioMixer& mixer() { return mixer_; }
    bool hasDevice() const { return device_ != 0; }
    float masterVolume() const { return mixer_.masterVolume(); }
    void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }
    bool paused() const { return mixer_.paused(); }
    void SetPaused(bool paused) { mixer_.SetPaused(paused); }

    /// Frames mixed since start (for tests and diagnostics).
    std::int64_t framesMixed() const { return framesMixed_; }
    /// Mixes dropped because the device was behind.
    int droppedMixes() const { return droppedMixes_; }

private:
    AudioOptions options_;
    AudioMixer mixer_;
    std::vector<float> buffer_;
    std::int64_t clockStartMicros_ = -1;  ///< engine time at the first mix
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    std::int64_t framesMixed_ = 0;
    int droppedMixes_ = 0;
};

}  // namespace sr
