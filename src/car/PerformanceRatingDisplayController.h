#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;
struct PerformanceRatingColorList;

/// Shows a rating: its class letter, the number, and the class colour behind
/// the letter. The texts and the colour are what the labels and the badge show;
/// the letter is white on the darker class colours and near black on the light
/// ones, so it reads on every badge.
class PerformanceRatingDisplayController : public Component {
public:
    const PerformanceRatingColorList* performanceRatingColorList = nullptr;
    /// The labels and badge on screen that show the values (each may be null).
    Text* performanceRankText = nullptr;
    Text* performanceIndexText = nullptr;
    Image* performanceRankBgImage = nullptr;

    void UpdatePerformanceRating(int performanceRating);

    /// The letter's colour on a badge of colour `badge`: white where white stands out at 3:1 or
    /// more (the least for large bold text), near black on the lighter badges.
    static Color LetterColourOn(const Color& badge);
    /// The contrast ratio of two colours, 1 (none) to 21 (black on white).
    static float ContrastRatio(const Color& a, const Color& b);

    const std::string& performanceRank() const { return performanceRank_; }    ///< class letter
    const std::string& performanceIndex() const { return performanceIndex_; }  ///< rating, decimal
    const Color& performanceRankBg() const { return performanceRankBg_; }      ///< class colour

private:
    std::string performanceRank_;
    std::string performanceIndex_;
    Color performanceRankBg_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace sr
