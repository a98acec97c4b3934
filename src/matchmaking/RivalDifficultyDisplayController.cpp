/*
 * Turns a difficulty index into a text, a colour and a row of lit bars, skipping widgets that are
 * not set.
 */
#include "matchmaking/RivalDifficultyDisplayController.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

void RivalDifficultyDisplayController::SetDifficulty(int index) {
    if (index < 0 || index >= LevelCount) {
        Log::Warning("RivalDifficultyDisplayController SetDifficulty INDEX OUT OF RANGE");
        index = std::clamp(index, 0, LevelCount - 1);
    }
    shownIndex = index;
    const auto i = static_cast<std::size_t>(index);
    if (DifficultyText != nullptr) {
        DifficultyText->text = DifficultyTextOptions[i];
        DifficultyText->color = DifficultyTextColors[i];
    }
    for (int bar = 0; bar < LevelCount; ++bar) {
        Image* image = DifficultyBars[static_cast<std::size_t>(bar)];
        if (image == nullptr) continue;
        // Bars light cumulatively: index 1 keeps bars 0 and 1 active and hides bar 2. The colour
        // comes from the level, so the lit bars match.
        image->gameObject().SetActive(bar <= index);
        image->color = DifficultyBarColors[i];
    }
}

}  // namespace sr
