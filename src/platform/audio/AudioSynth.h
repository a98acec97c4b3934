#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace sr {

/// The game's sounds, made from numbers (nothing is loaded from files).
/// Every clip is the same on every run.
class AudioSynth {
public:
    static constexpr int kSampleRate = 48000;

    /// A pure tone (tests, UI beeps).
    static std::shared_ptr<AudioClip> Sine(float frequency, float seconds, float amplitude = 0.5f);

    /// A seamless loop of an engine turning at `rpm` under `load` (0 coasting
    /// .. 1 full throttle): the firing frequency rpm / 60 * cylinders / 2 and
    /// its harmonics, richer and rougher under load, with the crank's rumble
    /// below. Played with pitch = new rpm / `rpm` it follows the engine.
    static std::shared_ptr<AudioClip> EngineLoop(float rpm, float load, int cylinders = 4,
                                                 float seconds = 0.5f);
    /// A seamless loop of a turbocharger's whistle and hiss; pitch it with boost.
    static std::shared_ptr<AudioClip> TurboWhistle(float frequency = 3200.0f, float seconds = 1.0f);
    /// A crash: a burst of noise with a thump and a metallic ring, dying away.
    static std::shared_ptr<AudioClip> CrashBurst(std::uint32_t seed = 1, float seconds = 1.2f);
    /// An engine start: the starter cranking, the engine catching, flaring and settling to idle.
    static std::shared_ptr<AudioClip> EngineStart(int cylinders = 4, float idleRpm = 850.0f);
};

}  // namespace sr
