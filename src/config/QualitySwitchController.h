#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class PrefStore;
class Scene;
class QualitySettings;
struct QualitySwitchSettings;

/// Lowers the graphics quality by itself on a slow machine. It measures the
/// unscaled frame time in blocks of `SampleCapacity` frames while a scene is
/// played; when another scene becomes active it classifies the average block
/// time into a performance index (0 smooth .. 7 very slow) and, from the
/// settings' limits on, moves the stored "Graphics" level one step down or
/// straight to the lowest. It only ever lowers the quality. Any change of the
/// quality level (the settings menu included) restarts the measurement.
///
/// Lives across scenes; made only where frames run at real time (the game in
/// its window), since a fixed headless frame time says nothing about the machine.
class QualitySwitchController : public Component {
public:
    static constexpr float kIgnoredFrame = 0.2f;  ///< s: longer frames are loading hitches, not counted
    static constexpr float kLongestCounted = 0.1f;  ///< s: a counted frame adds at most this much
    static constexpr int kLowestLevel = 2;
    static constexpr const char* kTriggeredFlow = "UserFlow:QualitySwitcherTriggered:Index_";

    QualitySwitchSettings* configSettings = nullptr;
    QualitySettings* quality = nullptr;  ///< the engine's quality level and target frame rate
    PrefStore* store = nullptr;          ///< "Graphics" lives here
    /// Counts a user-flow event (the analytics controller's); unset: not reported.
    std::function<void(const std::string&)> recordUserFlow;

    // Measurement state.
    float finalDeltaTime = 0.0f;       ///< sum of the finished blocks' averages (s)
    int finalIndex = 0;                ///< finished blocks
    float cumulativeDeltaTime = 0.0f;  ///< sum of the current block (s)
    std::uint16_t m_indexSample = 0;   ///< frames in the current block

    /// A controller on an object of its own kept across scene loads, listening at once.
    static QualitySwitchController& CreatePersistent(Scene& scene, QualitySwitchSettings& settings,
                                                     QualitySettings& engineQuality, PrefStore& prefs);

    /// Sets the references and, when already active, listens to them at once.
    void Configure(QualitySwitchSettings* settings, QualitySettings* engineQuality, PrefStore* prefs);

    /// The performance index of the average `sum / blocks` (0 when `blocks` is 0 or less).
    static int GetPerformanceIndex(float sum, int blocks);

    /// One frame of `unscaledDeltaTime` seconds measured (what `Update` does).
    void Measure(float unscaledDeltaTime);
    /// The judgement at a scene change (what the active-scene notification does).
    void Decide();
    /// All measurement state back to 0 (what a quality change does).
    void ResetMeasurement();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void Unsubscribe();

    std::uint64_t sceneSubscription_ = 0;
    std::uint64_t qualitySubscription_ = 0;
    QualitySettings* subscribedQuality_ = nullptr;
};

}  // namespace sr
