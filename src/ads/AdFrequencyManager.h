#pragma once

#include <functional>

namespace sr {

struct AdFrequencyManagerConfig;

/// Decides when an interstitial may be shown: each of the four placements
/// (before and after a highway battle, before and after a free drive) shows
/// one every so many opportunities, and all of them share one minimum interval
/// of real time. Also holds what a rewarded video pays. A data asset kept for
/// the whole run; the counters start at 0 each run and are not stored.
class AdFrequencyManager {
public:
    int cashRewardForVideoAd = 5000;
    int gemsRewardForVideoAd = 10;
    float minInterval = 30.0f;     ///< s of real time between two interstitials
    float lastTimeShown = -30.0f;  ///< real time (s since start-up) of the last interstitial
    /// Every how many opportunities a placement shows an interstitial; 0 never.
    int preHBInterFreq = 3;
    int postHBInterFreq = 3;
    int preFDInterFreq = 3;
    int postFDInterFreq = 3;
    /// Opportunities counted since that placement last showed one.
    int preHBInterCount = 0;
    int postHBInterCount = 0;
    int preFDInterCount = 0;
    int postFDInterCount = 0;

    /// Real seconds since start-up (the engine's unscaled clock); unset reads 0.
    std::function<float()> realtimeSinceStartup;

    /// Takes the remote "admanager" record's amounts, interval (whole seconds) and frequencies.
    void InitializeFromConfig(const AdFrequencyManagerConfig& config);

    /// One opportunity of a placement: true when an interstitial is due there now.
    bool ShowInterPreHB() { return Decide(preHBInterFreq, preHBInterCount); }
    bool ShowInterPostHB() { return Decide(postHBInterFreq, postHBInterCount); }
    bool ShowInterPreFD() { return Decide(preFDInterFreq, preFDInterCount); }
    bool ShowInterPostFD() { return Decide(postFDInterFreq, postFDInterCount); }
    /// An interstitial of that placement was shown: its counter restarts and the interval with it.
    void InterPreHBShown() { Shown(preHBInterCount); }
    void InterPostHBShown() { Shown(postHBInterCount); }
    void InterPreFDShown() { Shown(preFDInterCount); }
    void InterPostFDShown() { Shown(postFDInterCount); }

    /// More than `minInterval` seconds have passed since the last interstitial.
    bool IntervalDone() const { return minInterval < Now() - lastTimeShown; }
    void UpdateLastTimeShown() { lastTimeShown = Now(); }
    /// The next interstitial is not held back by the interval.
    void ResetLastTimeShown() { lastTimeShown = -minInterval; }
    int GetCashRewardForVideoAd() const { return cashRewardForVideoAd; }
    int GetGemsRewardForVideoAd() const { return gemsRewardForVideoAd; }

private:
    bool Decide(int frequency, int& counter) const;
    void Shown(int& counter);
    float Now() const { return realtimeSinceStartup ? realtimeSinceStartup() : 0.0f; }
};

}  // namespace sr
