/*
 * Watches how long frames take and lowers the graphics level at a scene change when they take too
 * long. Update feeds Measure, which turns frames into block averages; Decide, run by the
 * active-scene notification, judges their mean and writes the new level to the store and the
 * engine. The two subscriptions follow the component's enabled state, and Configure renews them
 * when the references change. A level change from elsewhere clears the measurement, so frames
 * drawn at different levels are not mixed.
 */
#include "config/QualitySwitchController.h"

#include <algorithm>

#include "config/QualitySwitchSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"

namespace sr {

int QualitySwitchController::GetPerformanceIndex(float sum, int blocks) {
    if (blocks <= 0) return 0;
    // Upper bounds of the average frame time (s) of each index; above the last: 7.
    static constexpr float kBelow[] = {0.0173f, 0.0185f, 0.02f, 0.0225f, 0.025f, 0.0285f, 0.034f};
    const float average = sum / static_cast<float>(blocks);
    int index = 0;
    for (const float bound : kBelow) {
        // The comparison is strict, so an average equal to a bound moves on to the next index.
        // Example: a sum of 0.063 over 3 blocks averages 0.021, which passes the first three
        // bounds, is below 0.0225 and gives 3.
        if (average < bound) return index;
        ++index;
    }
    return index;
}

QualitySwitchController& QualitySwitchController::CreatePersistent(Scene& scene, QualitySwitchSettings& settings,
                                                                   QualitySettings& engineQuality, PrefStore& prefs) {
    GameObject& holder = scene.CreateGameObject("QualitySwitch");
    GameObject::DontDestroyOnLoad(holder);
    auto& controller = holder.AddComponent<QualitySwitchController>();
    controller.Configure(&settings, &engineQuality, &prefs);
    return controller;
}

void QualitySwitchController::Configure(QualitySwitchSettings* settings, QualitySettings* engineQuality,
                                        PrefStore* prefs) {
    // Must come before Subscribe, which keeps an existing subscription and would go on listening
    // to the old quality object.
    Unsubscribe();
    configSettings = settings;
    quality = engineQuality;
    store = prefs;
    if (isActiveAndEnabled()) Subscribe();
}

void QualitySwitchController::OnEnable() { Subscribe(); }

void QualitySwitchController::OnDisable() { Unsubscribe(); }

void QualitySwitchController::Subscribe() {
    // A zero id means not subscribed, so calling this again while listening adds no second
    // subscription.
    if (sceneSubscription_ == 0)
        sceneSubscription_ = engine().scenes().activeSceneChanged.Subscribe(
            [this](const std::string&, const std::string&) { Decide(); });
    if (quality != nullptr && subscribedQuality_ == nullptr) {
        subscribedQuality_ = quality;
        qualitySubscription_ = quality->levelChanged.Subscribe([this](int, bool) { ResetMeasurement(); });
    }
    if (quality != nullptr && configSettings != nullptr) quality->SetTargetFrameRate(configSettings->FPSLimit);
}

void QualitySwitchController::Unsubscribe() {
    if (sceneSubscription_ != 0) engine().scenes().activeSceneChanged.Unsubscribe(sceneSubscription_);
    sceneSubscription_ = 0;
    // Uses the remembered object, not the public quality field, which may point elsewhere by now.
    if (subscribedQuality_ != nullptr) subscribedQuality_->levelChanged.Unsubscribe(qualitySubscription_);
    subscribedQuality_ = nullptr;
    qualitySubscription_ = 0;
}

void QualitySwitchController::Update() { Measure(engine().time().unscaledDeltaTime()); }

void QualitySwitchController::Measure(float unscaledDeltaTime) {
    if (unscaledDeltaTime > kIgnoredFrame) return;
    // A frame of 0.15 s adds 0.1 s, while one of 0.25 s has already been left out of both the sum
    // and the frame count.
    cumulativeDeltaTime += std::min(unscaledDeltaTime, kLongestCounted);
    ++m_indexSample;
    const int capacity = configSettings != nullptr ? configSettings->SampleCapacity : 64;
    if (m_indexSample >= capacity) {
        finalDeltaTime += cumulativeDeltaTime / static_cast<float>(m_indexSample);
        ++finalIndex;
        cumulativeDeltaTime = 0.0f;
        m_indexSample = 0;
    }
}

void QualitySwitchController::ResetMeasurement() {
    finalDeltaTime = 0.0f;
    finalIndex = 0;
    cumulativeDeltaTime = 0.0f;
    m_indexSample = 0;
}

void QualitySwitchController::Decide() {
    // The index is taken before any state is cleared; frames of an unfinished block are then
    // dropped without influencing it.
    const int index = GetPerformanceIndex(finalDeltaTime, finalIndex);
    cumulativeDeltaTime = 0.0f;
    m_indexSample = 0;
    if (configSettings == nullptr || store == nullptr) {
        ResetMeasurement();
        return;
    }
    const QualitySwitchSettings& settings = *configSettings;
    if (!settings.IsQualitySwitchActive) {
        Log::Infof("!configSettings.IsQualitySwitchActive {}", settings.IsQualitySwitchActive);
    } else if (finalIndex >= settings.MinSampleCount) {
        finalDeltaTime = 0.0f;
        finalIndex = 0;
        int level = 0;
        // The limit for the lowest level is tested first, since an index that reaches it normally
        // passes the one-step limit too. With limits 4 and 6, index 5 drops one step and index 6
        // goes straight to the lowest level.
        if (index >= settings.ZeroQualityIndexLimit) {
            level = kLowestLevel;
        } else if (index >= settings.DownscaleQualityIndexLimit) {
            // One step down, never below the lowest level (a stored value out of range counts as its nearest level).
            const int stored = std::clamp(store->GetInt("Graphics", 1), 0, kLowestLevel);
            // A higher number means lower quality: 0 becomes 1, 1 becomes 2, and 2 stays.
            level = stored < kLowestLevel ? stored + 1 : stored;
        } else {
            return;
        }
        store->SetInt("Graphics", level);
        if (quality != nullptr) quality->SetLevel(level, /*applyExpensiveChanges=*/true);
        if (recordUserFlow) recordUserFlow(kTriggeredFlow + std::to_string(level));
        Log::Infof("Quality switched to level {} (performance index {})", level, index);
        return;
    }
    // Reached when the switch is off or too few blocks were finished. The blocks are discarded
    // either way, so with a minimum of 3, two blocks in one scene and two in the next do not lead
    // to a decision.
    if (finalIndex < settings.MinSampleCount)
        Log::Infof("finalIndex < configSettings.MinSampleCount {}, {}", finalIndex, settings.MinSampleCount);
    finalDeltaTime = 0.0f;
    finalIndex = 0;
}

}  // namespace sr
