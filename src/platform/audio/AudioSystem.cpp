/*
 * Turns the engine's unscaled clock into a count of audio frames and mixes that many, in chunks,
 * through one reused buffer. OnFrameEnd passes the time to AdvanceTo, which works out how many
 * frames are due, and MixFrames mixes them and queues them to SDL when a device is open. A failure
 * to open sound is logged and leaves device_ at 0, and mixing carries on without output.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sr {
namespace {
constexpr int kChunkFrames = 4096;  ///< frames mixed per pass; longer frames take several passes
}

AudioSystem::AudioSystem(AudioOptions options) : options_(options), mixer_(options.sampleRate) {
    buffer_.resize(static_cast<std::size_t>(kChunkFrames) * AudioMixer::kChannels);
    if (!options_.openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("No sound: {}", SDL_GetError());
        return;
    }
    // Set before the device is opened, so the destructor shuts the subsystem down even if opening
    // fails.
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = options_.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread: no audio-thread callback to guard
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts if the hardware differs, so the mixer's
    // rate and layout stay valid.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warningf("No sound device: {}", SDL_GetError());
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Infof("Sound on {} at {} Hz", driver != nullptr ? driver : "?", have.freq);
    // SDL opens devices paused, so queued audio would not play without this.
    SDL_PauseAudioDevice(device_, 0);
}

AudioSystem::~AudioSystem() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::OnFrameEnd(Engine& engine) {
    const auto frameMicros = static_cast<std::int64_t>(std::llround(engine.time().unscaledDeltaTime() * 1e6));
    AdvanceTo(engine.scenes().activeScene(), &engine.scenes().persistentScene(),
              engine.time().unscaledTimeMicros(), frameMicros);
}

void AudioSystem::AdvanceTo(const Scene& scene, const Scene* extra, std::int64_t unscaledTimeMicros,
                            std::int64_t frameMicros) {
    // A negative start means no mix has happened yet. Starting one frame back makes the first call
    // mix just that frame.
    if (clockStartMicros_ < 0)
        clockStartMicros_ = unscaledTimeMicros - std::max<std::int64_t>(frameMicros, 0);
    const std::int64_t elapsed = std::max<std::int64_t>(unscaledTimeMicros - clockStartMicros_, 0);
    // Whole frames due by now, in integers, so rounding never accumulates.
    const std::int64_t due = elapsed * options_.sampleRate / 1000000;
    // Subtracting the running total carries remainders forward: three frames of 16666 microseconds
    // at 48000 Hz make 2399 due, where truncating each alone would give 3 * 799 = 2397.
    MixFrames(scene, extra, due - framesMixed_);
}

void AudioSystem::MixFrames(const Scene& scene, const Scene* extra, std::int64_t frames) {
    if (frames <= 0) return;
    const std::uint32_t bytesPerFrame = AudioMixer::kChannels * sizeof(float);
    // With the defaults, 0.15 s is 7200 frames of 8 bytes, or 57600 bytes.
    const auto maxQueued =
        static_cast<std::uint32_t>(options_.maxQueuedSeconds * options_.sampleRate) * bytesPerFrame;
    // Decided once per call from what is already waiting, so a long frame split into chunks is
    // queued or dropped whole.
    bool dropping = device_ != 0 && SDL_GetQueuedAudioSize(device_) > maxQueued;
    if (dropping) ++droppedMixes_;
    while (frames > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(frames, kChunkFrames));
        std::span<float> chunk(buffer_.data(), n * AudioMixer::kChannels);
        // Runs even when the result is dropped or there is no device, because mixing is what
        // advances the sources.
        mixer_.Mix(scene, extra, chunk);
        if (device_ != 0 && !dropping) {
            SDL_QueueAudio(device_, chunk.data(), static_cast<std::uint32_t>(chunk.size_bytes()));
        }
        framesMixed_ += static_cast<std::int64_t>(n);
        frames -= static_cast<std::int64_t>(n);
    }
}

}  // namespace sr
