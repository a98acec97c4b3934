/*
 * Builds the opponents' presets from the car specs and draws from them by weight.
 * UpdateAllCarStages sorts each model and stage pair by rating and lays them end to end on a line,
 * each taking a length equal to its weight. A draw turns a rating window into a stretch of that
 * line, picks a coordinate, finds the preset covering it and moves to a neighbour if the model is
 * already used. Adding specs empties the presets, so UpdateAllCarStages must run again before the
 * next draw.
 */
#include "car/CarList.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace sr {

void CarList::AddCarSpecs(CarSpecs specs) {
    // push_back can relocate the specs, which would leave the presets' raw pointers dangling.
    presets_.clear();
    auto found = indexById_.find(specs.CarId);
    if (found != indexById_.end()) {
        specs_[found->second] = std::move(specs);
        return;
    }
    indexById_.emplace(specs.CarId, specs_.size());
    specs_.push_back(std::move(specs));
}

const CarSpecs* CarList::FindCarSpecs(std::string_view carId) const {
    auto found = indexById_.find(std::string(carId));
    return found == indexById_.end() ? nullptr : &specs_[found->second];
}

bool CarList::IsCarPremium(std::string_view carId) const {
    const CarSpecs* specs = FindCarSpecs(carId);
    return specs != nullptr && specs->IsPremium();
}

void CarList::UpdateAllCarStages() {
    presets_.clear();
    presets_.reserve(specs_.size() * StageIndexCount);
    for (const CarSpecs& specs : specs_) {
        for (int stage = 0; stage < StageIndexCount; ++stage) presets_.emplace_back(specs, stage);
    }
    // Stable, so equal ratings keep catalogue order and every run is the same.
    std::stable_sort(presets_.begin(), presets_.end(),
                     [](const CarPerformancePresetWrapper& a, const CarPerformancePresetWrapper& b) {
                         return a.PerformanceRating < b.PerformanceRating;
                     });
    // Each preset starts where the one before it ended: weights of 4 and 3 would cover [0, 4) and
    // [4, 7).
    int coordinate = 0;
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        presets_[i].SetPresetIndex(static_cast<int>(i));
        coordinate = presets_[i].SetWeightCoordinate(coordinate);
    }
}

std::optional<CarList::WeightRange> CarList::FindWeightRange(int minPR, int maxPR) const {
    if (presets_.empty()) return std::nullopt;
    const int low = presets_.front().PerformanceRating;
    const int high = presets_.back().PerformanceRating;
    // A window outside the catalogue shrinks onto its nearest rating: with ratings 200 to 900, a
    // request for 950..1000 becomes 900..900 and finds the top presets.
    const int clampedMin = std::clamp(minPR, low, high);
    const int clampedMax = std::clamp(maxPR, low, high);

    // Lower bound: the first preset rated at least the minimum. Upper bound: the
    // end of the last preset before the first one rated above the maximum. The
    // two walks are separate, so a window between two adjacent ratings meets at
    // the start of the preset just above the minimum.
    std::optional<int> lower;
    for (const CarPerformancePresetWrapper& preset : presets_) {
        if (preset.PerformanceRating >= clampedMin) {
            lower = preset.GetWeightCoordinateStart();
            break;
        }
    }
    std::optional<int> upper;
    for (const CarPerformancePresetWrapper& preset : presets_) {
        if (preset.PerformanceRating > clampedMax) break;
        upper = preset.WeightCoordinateEnd;
    }
    // Equal bounds pass. With neighbouring ratings 300 and 400, a window of 320..380 has the start
    // of the 400 preset as lower and the end of the 300 preset as upper, which are the same
    // coordinate.
    if (!lower || !upper || *upper < *lower) return std::nullopt;
    return WeightRange{*lower, *upper};
}

int CarList::PresetIndexAtCoordinate(int coordinate) const {
    // The search relies on the ends rising along the list. A coordinate equal to a preset's end
    // belongs to the next one, in keeping with half-open stretches.
    auto found = std::upper_bound(presets_.begin(), presets_.end(), coordinate,
                                  [](int value, const CarPerformancePresetWrapper& preset) {
                                      return value < preset.WeightCoordinateEnd;
                                  });
    // A coordinate past the line goes to the last preset; an empty catalogue gives -1.
    if (found == presets_.end()) return static_cast<int>(presets_.size()) - 1;
    return static_cast<int>(found - presets_.begin());
}

// Models are compared by the address of their specs, so all stages of one car count as the same
// model. Positions in used that are out of range are ignored, but index itself must be valid.
bool CarList::ListContainsCarModel(const std::vector<int>& used, int index) const {
    const CarSpecs* model = presets_[static_cast<std::size_t>(index)].CarSpecs;
    const int count = static_cast<int>(presets_.size());
    return std::any_of(used.begin(), used.end(), [&](int position) {
        return position >= 0 && position < count &&
               presets_[static_cast<std::size_t>(position)].CarSpecs == model;
    });
}

int CarList::FindNearestUniquePreset(int index, const std::vector<int>& used, int lower, int upper) const {
    if (used.empty()) return index;
    const int count = static_cast<int>(presets_.size());

    // In a list of 12 with the models at 5, 6 and 7 used, a draw of 5 walks up to 8 if that model
    // is free and starts before upper.
    int t = index;
    while (ListContainsCarModel(used, t)) {
        // The upward search never steps onto the last preset.
        if (t >= count - 2) break;
        if (presets_[static_cast<std::size_t>(t + 1)].GetWeightCoordinateStart() >= upper) break;
        ++t;
    }
    // The walk may also have stopped at a limit on a used model, so the result is tested again.
    if (!ListContainsCarModel(used, t)) return t;

    // The downward walk starts over from the drawn position, not from where the upward one
    // stopped.
    t = index;
    while (ListContainsCarModel(used, t) && t > 0) {
        // The downward search never steps onto the first preset of the range.
        if (presets_[static_cast<std::size_t>(t - 1)].GetWeightCoordinateStart() <= lower) break;
        --t;
    }
    // With no free model found either way the drawn preset stands, so a model may repeat but the
    // rating window is kept.
    return ListContainsCarModel(used, t) ? index : t;
}

const CarPerformancePresetWrapper* CarList::GetPresetInRange(int minPR, int maxPR,
                                                             const std::vector<int>& poolIndexes,
                                                             Random& random) const {
    return GetPresetInRange(minPR, maxPR, poolIndexes,
                            [&random](int lower, int upper) { return random.Range(lower, upper); });
}

const CarPerformancePresetWrapper* CarList::GetPresetInRange(int minPR, int maxPR,
                                                             const std::vector<int>& poolIndexes,
                                                             const DrawInt& draw) const {
    const std::optional<WeightRange> range = FindWeightRange(minPR, maxPR);
    if (!range) {
        Log::Error("CarList GetPresetInRange Wrong Range");
        return nullptr;
    }
    // A half-open draw needs lower below upper, so equal bounds skip it and use their single
    // coordinate.
    const int coordinate = range->lower == range->upper ? range->lower : draw(range->lower, range->upper);
    const int drawn = PresetIndexAtCoordinate(coordinate);
    const int chosen = FindNearestUniquePreset(drawn, poolIndexes, range->lower, range->upper);
    // Points into presets_, so the next AddCarSpecs or UpdateAllCarStages call invalidates it.
    return &presets_[static_cast<std::size_t>(chosen)];
}

}  // namespace sr
