/*
 * Turns a rating into a class letter, a number and a badge colour, keeps these as its own values
 * and then pushes them to whichever widgets are set. The letter's colour is chosen last, because
 * it depends on the badge colour.
 */
#include "car/PerformanceRatingDisplayController.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "car/CarBalanceCalculationTools.h"
#include "car/PerformanceRatingColorList.h"

namespace sr {

namespace {
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kNearBlack{0.06f, 0.065f, 0.08f, 1.0f};

// The weights apply to linear light, hence the conversion first; they sum to 1, so white gives 1
// and black 0.
float RelativeLuminance(const Color& c) {
    const Color linear = c.ToLinear();
    return 0.2126f * linear.r + 0.7152f * linear.g + 0.0722f * linear.b;
}
}  // namespace

float PerformanceRatingDisplayController::ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color PerformanceRatingDisplayController::LetterColourOn(const Color& badge) {
    return ContrastRatio(kWhite, badge) >= 3.0f ? kWhite : kNearBlack;
}

void PerformanceRatingDisplayController::UpdatePerformanceRating(int performanceRating) {
    const int classIndex = CarBalanceCalculationTools::CalculatePerformanceIndex(performanceRating);
    performanceRank_ =
        std::string(CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(performanceRating));
    performanceIndex_ = std::to_string(performanceRating);
    // Without a colour list the previous badge colour stays, white at first. The index has to be
    // within 0 to 8.
    if (performanceRatingColorList != nullptr)
        performanceRankBg_ =
            performanceRatingColorList->PerformanceLevelColors[static_cast<std::size_t>(classIndex)];
    if (performanceRankText != nullptr) performanceRankText->text = performanceRank_;
    if (performanceIndexText != nullptr) performanceIndexText->text = performanceIndex_;
    if (performanceRankBgImage != nullptr) {
        performanceRankBgImage->color =
            Vector4(performanceRankBg_.r, performanceRankBg_.g, performanceRankBg_.b, performanceRankBg_.a);
        if (performanceRankText != nullptr) {
            const Color letter = LetterColourOn(performanceRankBg_);
            // Only the hue is replaced; the label keeps its own alpha.
            performanceRankText->color = Vector4(letter.r, letter.g, letter.b, performanceRankText->color.w);
        }
    }
}

}  // namespace sr
