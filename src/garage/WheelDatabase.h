#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>


namespace sr {

class ResourceLoader;

/// The rim catalogue: rim ids in the order the rims menu browses them (a
/// rim's index is its position) and each rim's cash price per axle. Authored
/// in "cars/rims.json".
struct WheelDatabase {
    static constexpr const char* kAssetFile = "cars/rims.json";
    /// Price `InitDictionary` gives every rim.
    static constexpr int kDefaultPrice = 2500;

    std::vector<std::string> rimNames;
    std::map<std::string, int, std::less<>> rimPrices;  ///< rim id -> cash per axle

    /// The id at a catalogue index; empty (with an error line) outside the catalogue.
    std::string GetRimsNameByIndex(int index) const;
    /// The catalogue index of an id; -1 when it is not in the catalogue.
    int GetRimsIndexByName(std::string_view rimName) const;
    /// Price per axle of the rim at an index; 0 (with an error line) for an unpriced or unknown rim.
    int GetRimsPriceByIndex(int index) const;
    int size() const { return static_cast<int>(rimNames.size()); }

    /// Authoring aid: every catalogue rim without a price gets `kDefaultPrice`.
    void InitDictionary();

    /// Reads the catalogue; false with `error` ("cars/rims.json: rims[2].price: ...") when it is malformed.
    static bool Load(const ResourceLoader& resources, WheelDatabase& out, std::string& error);
};

}  // namespace sr
