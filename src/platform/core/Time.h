#pragma once

#include <cstdint>

namespace sr {

/// Frame and physics timing, advanced by the engine loop from a clock the caller
/// drives (a real clock in a window, a fixed frame time headless and in tests).
/// All clocks count integer microseconds; the float getters are views of them.
class Time {
public:
    static constexpr std::int64_t kDefaultFixedStepMicros = 20000;  ///< 0.02 s, 50 Hz

    /// Scaled time of the current frame; inside a physics step, the fixed step.
    float deltaTime() const;
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaMicros_) * 1e-6f; }
    float fixedDeltaTime() const { return static_cast<float>(fixedStepMicros_) * 1e-6f; }
    void SetFixedDeltaTime(float seconds);

    /// 1 is normal speed, 0 freezes game time and physics; negative values are refused.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);

    /// Scaled seconds since start (at the start of the current frame).
    float time() const { return static_cast<float>(static_cast<double>(timeMicros_) * 1e-6); }
    float unscaledTime() const { return static_cast<float>(static_cast<double>(unscaledTimeMicros_) * 1e-6); }
    float realtimeSinceStartup() const { return unscaledTime(); }
    /// Scaled seconds of simulated physics.
    float fixedTime() const { return static_cast<float>(static_cast<double>(fixedTimeMicros_) * 1e-6); }

    std::int64_t timeMicros() const { return timeMicros_; }
    std::int64_t unscaledTimeMicros() const { return unscaledTimeMicros_; }
    std::int64_t fixedStepMicros() const { return fixedStepMicros_; }
    std::int64_t frameCount() const { return frameCount_; }
    std::int64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    /// Longest scaled frame the loop simulates; slower frames are cut to this.
    static constexpr std::int64_t kMaximumDeltaMicros = 333333;

    // --- driven by the engine loop ---
    /// Starts a frame that took `realDeltaMicros` of real time; returns the scaled
    /// microseconds the physics accumulator should receive.
    std::int64_t BeginFrame(std::int64_t realDeltaMicros);
    void BeginFixedStep();
    void EndFixedStep();

private:
    float timeScale_ = 1.0f;
    std::int64_t fixedStepMicros_ = kDefaultFixedStepMicros;
    std::int64_t deltaMicros_ = 0;
    std::int64_t unscaledDeltaMicros_ = 0;
    std::int64_t timeMicros_ = 0;
    std::int64_t unscaledTimeMicros_ = 0;
    std::int64_t fixedTimeMicros_ = 0;
    std::int64_t frameCount_ = 0;
    std::int64_t fixedStepCount_ = 0;
    double scaledTotalMicros_ = 0.0;  ///< scaled time before rounding
    bool inFixedStep_ = false;
};

}  // namespace sr
