/*
 * Advances the scaled, unscaled and physics clocks in whole microseconds. BeginFrame moves the
 * first two, while BeginFixedStep and EndFixedStep bracket each physics step and switch what
 * deltaTime reports.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace sr {

float Time::deltaTime() const {
    if (inFixedStep_) return fixedDeltaTime();
    return static_cast<float>(deltaMicros_) * 1e-6f;
}

void Time::SetFixedDeltaTime(float seconds) {
    const auto micros = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
    // The negated comparison also refuses NaN; steps that round to under 100 microseconds are
    // refused too.
    if (!(seconds > 0.0f) || micros < 100) {
        Log::Warningf("Time: fixed step {} s refused", seconds);
        return;
    }
    fixedStepMicros_ = micros;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::Warningf("Time: time scale {} refused", scale);
        return;
    }
    timeScale_ = scale;
}

std::int64_t Time::BeginFrame(std::int64_t realDeltaMicros) {
    realDeltaMicros = std::max<std::int64_t>(realDeltaMicros, 0);
    ++frameCount_;
    unscaledDeltaMicros_ = realDeltaMicros;
    unscaledTimeMicros_ += realDeltaMicros;
    // Exact scaled total, rounded to whole microseconds, so that tiny time
    // scales (float values like 0.0001 are slightly off) do not drift a frame.
    scaledTotalMicros_ += static_cast<double>(std::min(realDeltaMicros, kMaximumDeltaMicros)) * timeScale_;
    const auto newTime = static_cast<std::int64_t>(std::llround(scaledTotalMicros_));
    // Taking the difference of rounded totals carries the fractions over: 16000 microsecond frames
    // at scale 0.0001 add about 1.6 each, so the totals 2, 3, 5 give deltas of 2, 1, 2.
    deltaMicros_ = newTime - timeMicros_;
    timeMicros_ = newTime;
    return deltaMicros_;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    ++fixedStepCount_;
    fixedTimeMicros_ += fixedStepMicros_;
}

void Time::EndFixedStep() { inFixedStep_ = false; }

}  // namespace sr
