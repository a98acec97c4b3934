#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {
namespace {

constexpr double kTwoPi = 6.283185307179586;

/// Repeatable white noise in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

/// Scales the samples so the loudest reaches `peak`.
void Normalize(std::vector<float>& samples, float peak) {
    float high = 0.0f;
    for (float s : samples) high = std::max(high, std::abs(s));
    if (high <= 0.0f) return;
    const float k = peak / high;
    for (float& s : samples) s *= k;
}

/// One sample of an engine voice at crank phase `crank` (in turns), given
/// per-cycle roughness values.
float EngineSample(double crank, int cylinders, float load, const std::vector<float>& roughness) {
    const double firing = crank * cylinders * 0.5;  // firing pulses per crank turn
    const int harmonics = 6 + static_cast<int>(load * 18.0f);
    const float tilt = 1.6f - 0.9f * load;  // more load, brighter
    float s = 0.0f;
    for (int k = 1; k <= harmonics; ++k) {
        const float amplitude = 1.0f / std::pow(static_cast<float>(k), tilt);
        // Odd harmonics a little stronger: the rasp of an exhaust.
        const float odd = (k % 2 == 1) ? 1.0f : 0.7f;
        s += amplitude * odd * static_cast<float>(std::sin(kTwoPi * firing * k + 0.3 * k));
    }
    s += 0.35f * static_cast<float>(std::sin(kTwoPi * crank));             // crank rumble
    s += 0.2f * static_cast<float>(std::sin(kTwoPi * crank * 0.5 + 1.0));  // cam order
    // Each firing pulse differs a little in strength, more so under load.
    const auto cycle = static_cast<std::size_t>(std::floor(firing)) % roughness.size();
    return s * (1.0f + roughness[cycle] * (0.08f + 0.25f * load));
}

}  // namespace

std::shared_ptr<AudioClip> AudioSynth::Sine(float frequency, float seconds, float amplitude) {
    const auto n = static_cast<std::size_t>(std::max(seconds, 0.0f) * kSampleRate);
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = amplitude *
                     static_cast<float>(std::sin(kTwoPi * frequency * static_cast<double>(i) / kSampleRate));
    }
    return std::make_shared<AudioClip>("Sine", kSampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::EngineLoop(float rpm, float load, int cylinders, float seconds) {
    rpm = std::max(rpm, 100.0f);
    load = std::clamp(load, 0.0f, 1.0f);
    cylinders = std::clamp(cylinders, 1, 16);
    // A whole, even number of crank turns makes the loop seamless for any cylinder count.
    const double turnsPerSecond = rpm / 60.0;
    int turns = std::max(2, static_cast<int>(std::round(seconds * turnsPerSecond / 2.0)) * 2);
    const auto n = static_cast<std::size_t>(std::round(turns / turnsPerSecond * kSampleRate));
    const double turnsPerSample = static_cast<double>(turns) / static_cast<double>(n);
    Noise noise(static_cast<std::uint32_t>(cylinders * 7919 + static_cast<int>(load * 100.0f)));
    // One roughness value per firing pulse of the loop (turns is even, so the count is whole).
    std::vector<float> roughness(static_cast<std::size_t>(turns * cylinders / 2));
    for (float& r : roughness) r = noise.Next();
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = EngineSample(turnsPerSample * static_cast<double>(i), cylinders, load, roughness);
    }
    Normalize(samples, 0.35f + 0.35f * load);
    return std::make_shared<AudioClip>("EngineLoop", kSampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::TurboWhistle(float frequency, float seconds) {
    const auto n = static_cast<std::size_t>(std::max(seconds, 0.05f) * kSampleRate);
    // Whole cycles in the clip, so it loops without a click.
    const double cycles = std::max(1.0, std::round(frequency * static_cast<double>(n) / kSampleRate));
    const double vibratoCycles = std::max(1.0, std::round(6.0 * static_cast<double>(n) / kSampleRate));
    Noise noise(77u);
    std::vector<float> samples(n);
    float hiss = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double phase =
            cycles * t + 0.002 * std::sin(kTwoPi * vibratoCycles * t) * cycles / vibratoCycles;
        hiss = 0.85f * hiss + 0.15f * noise.Next();  // a soft, airy noise
        samples[i] = 0.6f * static_cast<float>(std::sin(kTwoPi * phase)) +
                     0.15f * static_cast<float>(std::sin(kTwoPi * phase * 2.0)) + 0.25f * hiss;
    }
    Normalize(samples, 0.4f);
    return std::make_shared<AudioClip>("TurboWhistle", kSampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::CrashBurst(std::uint32_t seed, float seconds) {
    const auto n = static_cast<std::size_t>(std::max(seconds, 0.1f) * kSampleRate);
    Noise noise(seed);
    std::vector<float> samples(n);
    float low = 0.0f;
    // Inharmonic partials of bent steel panels.
    const float partials[4] = {410.0f, 1130.0f, 1870.0f, 2950.0f};
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float white = noise.Next();
        low = 0.9f * low + 0.1f * white;  // crunch: low-passed noise
        float ring = 0.0f;
        for (int k = 0; k < 4; ++k)
            ring += std::sin(static_cast<float>(kTwoPi) * partials[k] * t) / (1.0f + k);
        const float thump = std::sin(static_cast<float>(kTwoPi) * 55.0f * t) * std::exp(-t * 18.0f);
        samples[i] = (0.55f * white + 0.9f * low) * std::exp(-t * 4.5f) + 0.25f * ring * std::exp(-t * 3.0f) +
                     0.9f * thump;
    }
    Normalize(samples, 0.9f);
    return std::make_shared<AudioClip>("CrashBurst", kSampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::EngineStart(int cylinders, float idleRpm) {
    constexpr float kCrank = 0.8f;  // seconds of starter motor
    constexpr float kTotal = 1.9f;
    const auto n = static_cast<std::size_t>(kTotal * kSampleRate);
    Noise noise(4242u);
    std::vector<float> roughness(64);
    for (float& r : roughness) r = noise.Next();
    std::vector<float> samples(n);
    double crank = 0.0;
    double starter = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float s = 0.0f;
        if (t < kCrank) {
            // The starter whines while compression strokes slow it in beats.
            const float rpm = 250.0f;
            crank += rpm / 60.0 / kSampleRate;
            starter += 170.0 / kSampleRate;
            const float beats =
                0.55f + 0.45f * static_cast<float>(std::cos(kTwoPi * crank * cylinders * 0.5));
            s = 0.5f * beats * static_cast<float>(std::sin(kTwoPi * starter)) + 0.1f * noise.Next() * beats;
        } else {
            // Caught: a flare above idle that settles.
            const float since = t - kCrank;
            const float rpm = idleRpm * (1.0f + 1.2f * since * std::exp(-since * 3.0f) * 3.0f);
            crank += rpm / 60.0 / kSampleRate;
            const float fadeIn = std::min(1.0f, since * 20.0f);
            s = fadeIn * EngineSample(crank, cylinders, 0.6f * std::exp(-since * 2.0f), roughness);
        }
        samples[i] = s;
    }
    Normalize(samples, 0.7f);
    return std::make_shared<AudioClip>("EngineStart", kSampleRate, std::move(samples));
}

}  // namespace sr
