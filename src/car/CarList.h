#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "car/CarPerformancePresetWrapper.h"
#include "car/CarSpecs.h"

namespace sr {

class Random;

/// The car specification catalogue and the opponents' preset catalogue (every
/// model at every uniform stage, sorted by rating).
///
/// A long-lived data asset. Presets point at the catalogue's own specs, so the
/// catalogue can be moved but not copied.
class CarList {
public:
    static constexpr int StageIndexCount = 4;

    /// Weight-line bounds of a rating range: [lower, upper).
    struct WeightRange {
        int lower = 0;
        int upper = 0;
    };
    /// Draws an integer uniformly from [minInclusive, maxExclusive).
    using DrawInt = std::function<int(int minInclusive, int maxExclusive)>;

    CarList() = default;
    CarList(const CarList&) = delete;
    CarList& operator=(const CarList&) = delete;
    CarList(CarList&&) = default;
    CarList& operator=(CarList&&) = default;

    /// Adds a model (or replaces the one with the same id, keeping its place).
    /// Clears the preset catalogue, which points at the specs.
    void AddCarSpecs(CarSpecs specs);
    /// The models in catalogue order.
    const std::vector<CarSpecs>& AllCarsSpecs() const { return specs_; }
    /// The model with `carId`, null when the catalogue has none.
    const CarSpecs* FindCarSpecs(std::string_view carId) const;
    bool Contains(std::string_view carId) const { return FindCarSpecs(carId) != nullptr; }
    /// True when the model's CarType is 1 (priced in gems); false for an unknown id.
    bool IsCarPremium(std::string_view carId) const;

    /// Rebuilds the preset catalogue: every model at stages 0..3, sorted by
    /// rating, laid end to end on the weight line.
    void UpdateAllCarStages();
    const std::vector<CarPerformancePresetWrapper>& AllCarStages() const { return presets_; }

    /// A preset drawn by stage weight from those rated within [minPR, maxPR]
    /// (clamped to the catalogue), moved to the nearest preset of a model not
    /// already among `poolIndexes` where one lies in the range. Null (and an
    /// error line) when the range holds no preset.
    const CarPerformancePresetWrapper* GetPresetInRange(int minPR, int maxPR,
                                                        const std::vector<int>& poolIndexes,
                                                        Random& random) const;
    /// The same with the draw on the weight line supplied by the caller.
    const CarPerformancePresetWrapper* GetPresetInRange(int minPR, int maxPR,
                                                        const std::vector<int>& poolIndexes,
                                                        const DrawInt& draw) const;

    /// The weight-line bounds of a rating range; none when the range is empty or inverted.
    std::optional<WeightRange> FindWeightRange(int minPR, int maxPR) const;
    /// Position of the preset whose [start, end) holds `coordinate`.
    int PresetIndexAtCoordinate(int coordinate) const;
    /// The nearest position to `index` whose model is not among `used`, searching
    /// up then down inside the weight bounds; `index` itself when there is none.
    int FindNearestUniquePreset(int index, const std::vector<int>& used, int lower, int upper) const;
    /// True when the model of the preset at `index` equals the model of any preset at a position in `used`.
    bool ListContainsCarModel(const std::vector<int>& used, int index) const;

private:
    std::vector<CarSpecs> specs_;
    std::unordered_map<std::string, std::size_t> indexById_;
    std::vector<CarPerformancePresetWrapper> presets_;
};

}  // namespace sr
