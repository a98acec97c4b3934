/*
 * Turns one quality level into the limits the renderer works with: the level indexes small tables,
 * and the clamp in SetLevel keeps that index within their three entries.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace sr {

void QualitySettings::SetLevel(int level, bool applyExpensiveChanges) {
    level_ = std::clamp(level, kHigh, kLow);
    // Runs after level_ is stored, so a listener that asks for the limits gets the new ones.
    levelChanged.Invoke(level_, applyExpensiveChanges);
}

int QualitySettings::maxLights() const {
    static constexpr int kLights[3] = {8, 6, 3};
    return kLights[level_];
}

int QualitySettings::antiAliasingSamples() const {
    static constexpr int kSamples[3] = {4, 2, 1};
    return kSamples[level_];
}

int QualitySettings::shadowMapSize() const {
    static constexpr int kSizes[3] = {2048, 1024, 0};
    return kSizes[level_];
}

}  // namespace sr
