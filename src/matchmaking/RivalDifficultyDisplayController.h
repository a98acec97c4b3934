#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;
class Text;

/// How hard the selected rival is: "LOW", "MEDIUM" or "HIGH", with as many bars
/// lit, in that difficulty's colour.
class RivalDifficultyDisplayController : public Component {
public:
    static constexpr int LevelCount = 3;

    Text* DifficultyText = nullptr;
    std::array<Image*, LevelCount> DifficultyBars{};
    std::array<std::string, LevelCount> DifficultyTextOptions{"LOW", "MEDIUM", "HIGH"};
    std::array<Vector4, LevelCount> DifficultyBarColors{Vector4(0.45f, 0.85f, 0.35f, 1.0f),
                                                        Vector4(1.0f, 0.62f, 0.1f, 1.0f),
                                                        Vector4(1.0f, 0.32f, 0.18f, 1.0f)};
    std::array<Vector4, LevelCount> DifficultyTextColors = DifficultyBarColors;

    /// Shows difficulty `index` (0..2); an index outside is logged and taken as the nearest end.
    void SetDifficulty(int index);
    int shownIndex = 0;
};

}  // namespace sr
