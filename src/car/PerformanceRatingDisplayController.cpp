#include "car/PerformanceRatingDisplayController.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "car/CarBalanceCalculationTools.h"
#include "car/PerformanceRatingColorList.h"

namespace sr {

void PerformanceRatingDisplayController::UpdatePerformanceRating(int performanceRating) {
    const int classIndex = CarBalanceCalculationTools::CalculatePerformanceIndex(performanceRating);
    performanceRank_ =
        std::string(CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(performanceRating));
    performanceIndex_ = std::to_string(performanceRating);
    if (performanceRatingColorList != nullptr)
        performanceRankBg_ =
            performanceRatingColorList->PerformanceLevelColors[static_cast<std::size_t>(classIndex)];
    if (performanceRankText != nullptr) performanceRankText->text = performanceRank_;
    if (performanceIndexText != nullptr) performanceIndexText->text = performanceIndex_;
    if (performanceRankBgImage != nullptr)
        performanceRankBgImage->color =
            Vector4(performanceRankBg_.r, performanceRankBg_.g, performanceRankBg_.b, performanceRankBg_.a);
}

}  // namespace sr
