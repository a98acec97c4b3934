/*
 * Pairs one car model with one stage, taking its rating from the specs and its weight from a table
 * by stage, and records where the pair ends on a weight line that the caller lays out.
 */
#include "car/CarPerformancePresetWrapper.h"

#include <algorithm>

#include "car/CarSpecs.h"

namespace sr {

// Keeps the address of specs, which must outlive the preset. The clamp covers the weight lookup
// only; StageIndex and the rating use stageIndex as given.
CarPerformancePresetWrapper::CarPerformancePresetWrapper(const struct CarSpecs& specs, int stageIndex)
    : CarSpecs(&specs),
      PerformanceRating(specs.GetStagePerformanceRating(stageIndex)),
      StageIndex(stageIndex),
      StageCoordinateWeight(StageIndexRarityWeight[static_cast<std::size_t>(
          std::clamp(stageIndex, 0, static_cast<int>(StageIndexRarityWeight.size()) - 1))]) {}

CarSetupState CarPerformancePresetWrapper::GetSetupState() const {
    return CarSetupState(*CarSpecs, StageIndex);
}

int CarPerformancePresetWrapper::SetWeightCoordinate(int start) {
    WeightCoordinateEnd = start + StageCoordinateWeight;
    // The end is returned to serve as the next start: 10 with a weight of 5 gives 15.
    return WeightCoordinateEnd;
}

int CarPerformancePresetWrapper::Compare(const CarPerformancePresetWrapper* a,
                                         const CarPerformancePresetWrapper* b) {
    // Null orders before non-null, and two nulls are equal.
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    return (a->PerformanceRating > b->PerformanceRating) - (a->PerformanceRating < b->PerformanceRating);
}

}  // namespace sr
