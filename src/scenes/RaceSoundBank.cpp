/*
 * Synthesizes the race sounds once in the constructor and hands out shared clips by a linear
 * search over their names.
 */
#include "scenes/RaceSoundBank.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSynth.h"

namespace sr {

RaceSoundBank::RaceSoundBank() {
    for (std::uint32_t i = 1; i <= 3; ++i) {
        // The second argument rises with the number: 1.05, 1.2, then 1.35.
        clips_.emplace_back("crash_" + std::to_string(i),
                            AudioSynth::CrashBurst(i, 0.9f + 0.15f * static_cast<float>(i)));
    }
    clips_.emplace_back("engine_start", AudioSynth::EngineStart());
    clips_.emplace_back(kTurboClip, AudioSynth::TurboWhistle());
}

std::shared_ptr<AudioClip> RaceSoundBank::Find(std::string_view name) const {
    for (const auto& [clipName, clip] : clips_) {
        if (clipName == name) return clip;
    }
    return nullptr;
}

}  // namespace sr
