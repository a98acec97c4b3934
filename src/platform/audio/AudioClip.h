/*
 * Holds a named block of mono samples, taken over at construction, and gives read access to it
 * along with its rate and length.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sr {

/// A mono sound in memory: float samples in -1..1 at `sampleRate`.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frameCount() const { return samples_.size(); }
    /// Length in seconds.
    float length() const {
        // A rate of zero or less yields length 0 instead of a division by zero; 22050 samples at
        // 44100 give 0.5.
        return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_) : 0.0f;
    }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace sr
