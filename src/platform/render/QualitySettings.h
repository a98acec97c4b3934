#pragma once

#include "platform/core/Notification.h"

namespace sr {

/// The graphics quality level (0 high, 1 medium, 2 low, as the settings menu
/// and the automatic switch use them) and the target frame rate. One instance
/// lives for the whole run; the renderer follows it.
class QualitySettings {
public:
    static constexpr int kHigh = 0;
    static constexpr int kMedium = 1;
    static constexpr int kLow = 2;

    int level() const { return level_; }
    /// Sets the level (clamped to 0..2) and notifies, even when it is unchanged,
    /// since a re-applied level restarts measurements that listen to it.
    /// `applyExpensiveChanges` is passed on to listeners (anti-aliasing changes).
    void SetLevel(int level, bool applyExpensiveChanges = true);

    /// Frames per second the loop aims at when vsync does not pace it; 0 or less: as fast as possible.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Point and spot lights a frame may use at this level.
    int maxLights() const;
    /// Multisampling for offscreen pictures at this level.
    int antiAliasingSamples() const;
    /// Side of the sun's shadow map at this level; 0 is no sun shadows.
    int shadowMapSize() const;

    /// Raised with the new level and the expensive-changes flag.
    Notification<int, bool> levelChanged;

private:
    int level_ = kMedium;
    int targetFrameRate_ = 60;
};

}  // namespace sr
