#include "car/PerformanceRatingDisplayController.h"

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
}

}  // namespace sr
