/*
 * Renders a block of interleaved stereo from the playing sources of one or two scenes. Mix clears
 * the block, picks a listener, lets MixSource add each source on top, and only then applies the
 * master volume and soft clip, so the curve acts on the whole sum. Mixing also moves each source's
 * play position forward, so mixing a block twice would skip sound.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace sr {
namespace {

/// Linear up to 0.8, then a smooth knee that never passes 1: loud crashes
/// over a loud engine squash instead of clicking.
float SoftClip(float x) {
    const float a = std::abs(x);
    if (a <= 0.8f) return x;
    // The knee leaves 0.8 with the same slope as the straight part, so there is no audible corner.
    // An input of 1.0 comes out near 0.95.
    return std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
}

}  // namespace

void AudioMixer::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioMixer::MixSource(AudioSource& source, const Listener& listener, std::span<float> out) {
    const AudioClip& clip = *source.clip;
    const auto& samples = clip.samples();
    const double length = static_cast<double>(samples.size());
    // An empty clip has no sample to read and would make the fmod below divide by zero.
    if (length < 1.0) {
        source.Finish();
        return;
    }
    float gain = std::clamp(source.volume, 0.0f, 1.0f);
    float pan = 0.0f;
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (listener.present && blend > 0.0f) {
        const Vector3 offset = source.transform().position() - listener.position;
        const float distance = glm::length(offset);
        const float minD = std::max(source.minDistance, 0.01f);
        const float maxD = std::max(source.maxDistance, minD);
        // With distances 5 and 60, a source at 20 gets 0.25. Past 60 this term stays at 1/12 and
        // the next line takes it to zero at 120, so at 90 it is halved.
        float fade = minD / std::clamp(distance, minD, maxD);
        if (distance > maxD) fade *= std::clamp(2.0f - distance / maxD, 0.0f, 1.0f);
        // A source at the listener's own position has no direction, so it stays centred instead of
        // dividing by zero.
        const float side = distance > 1e-4f ? glm::dot(offset / distance, listener.right) : 0.0f;
        // Blends between no fading and full fading: fade 0.2 at blend 0.5 gives a factor of 0.6.
        gain *= 1.0f + (fade - 1.0f) * blend;
        pan = side * blend;
    }
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and a centred source
    // keeps full gain on both.
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    // Clip frames per output frame: a 24000 Hz clip at pitch 2 into 48000 Hz steps by 1. Negative
    // pitch counts as zero, so the source holds its place.
    const double step = static_cast<double>(clip.sampleRate()) / sampleRate_ * std::max(source.pitch, 0.0f);
    double position = source.position();
    // An inaudible source skips the sample work but still advances, so unmuting resumes where it
    // would have been.
    const bool audible = !source.mute && (left > 0.0f || right > 0.0f);
    const std::size_t frames = out.size() / kChannels;
    for (std::size_t f = 0; f < frames; ++f) {
        if (position >= length) {
            if (!source.loop) {
                source.Finish();
                return;
            }
            // The remainder keeps the fractional position, and copes with a step longer than the
            // clip.
            position = std::fmod(position, length);
        }
        if (audible) {
            const auto i = static_cast<std::size_t>(position);
            const float frac = static_cast<float>(position - static_cast<double>(i));
            // At the last sample a loop interpolates towards sample 0 to keep the seam smooth,
            // while a one-shot holds its last value.
            const std::size_t next = i + 1 < samples.size() ? i + 1 : (source.loop ? 0 : i);
            const float s = samples[i] + (samples[next] - samples[i]) * frac;
            out[f * 2] += s * left;
            out[f * 2 + 1] += s * right;
        }
        position += step;
    }
    // Catches a clip that ends exactly with the block, so it finishes now and not in the next mix.
    if (!source.loop && position >= length) {
        source.Finish();
        return;
    }
    source.SetPosition(source.loop ? std::fmod(position, length) : position);
}

void AudioMixer::Mix(const Scene& scene, const Scene* extra, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    Listener listener;
    auto findListener = [&listener](AudioListener& l) {
        // The first listener visited wins, and `scene` is searched before `extra`.
        if (listener.present) return;
        listener.present = true;
        listener.position = l.transform().position();
        listener.right = l.transform().right();
    };
    scene.ForEachObjectOfType<AudioListener>(findListener);
    if (extra != nullptr) extra->ForEachObjectOfType<AudioListener>(findListener);

    int count = 0;
    auto mix = [&](AudioSource& source) {
        if (!source.isPlaying() || !source.clip) return;
        if (paused_ && !source.ignoreListenerPause) return;  // paused sources keep their place
        MixSource(source, listener, out);
        ++count;
    };
    scene.ForEachObjectOfType<AudioSource>(mix);
    if (extra != nullptr) extra->ForEachObjectOfType<AudioSource>(mix);
    lastSourceCount_ = count;

    float peak = 0.0f;
    for (float& s : out) {
        s = SoftClip(s * masterVolume_);
        peak = std::max(peak, std::abs(s));
    }
    lastPeak_ = peak;
}

}  // namespace sr
