#pragma once

#include <array>

#include "car/CarSetupState.h"

namespace sr {

struct CarSpecs;

/// One opponent preset: a car model with every part at one uniform stage,
/// placed on the catalogue's weight line.
class CarPerformancePresetWrapper {
public:
    /// Odds of each uniform stage 0..3 among opponents.
    static constexpr std::array<int, 4> StageIndexRarityWeight = {25, 35, 25, 15};

    CarPerformancePresetWrapper(const struct CarSpecs& specs, int stageIndex);

    /// A new uniform-stage state of the preset's model at its stage.
    CarSetupState GetSetupState() const;

    void SetPresetIndex(int index) { PresetIndex = index; }
    /// Places the preset at `start`; returns its end (start + weight).
    int SetWeightCoordinate(int start);
    int GetWeightCoordinateStart() const { return WeightCoordinateEnd - StageCoordinateWeight; }

    /// Orders by rating; a missing preset orders before any preset.
    static int Compare(const CarPerformancePresetWrapper* a, const CarPerformancePresetWrapper* b);

    const struct CarSpecs* CarSpecs = nullptr;  ///< the model; owned by the catalogue
    int PerformanceRating = 0;
    int PresetIndex = 0;
    int StageIndex = 0;
    int StageCoordinateWeight = 0;
    int WeightCoordinateEnd = 0;
};

}  // namespace sr
