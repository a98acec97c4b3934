/*
 * Loads the rim catalogue from JSON and answers lookups between a rim's index, id and price. Load
 * builds and checks a complete catalogue before handing it over, and the lookups then rely on
 * rimNames for order and rimPrices for cost.
 */
#include "garage/WheelDatabase.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

std::string WheelDatabase::GetRimsNameByIndex(int index) const {
    if (index < 0 || index >= size()) {
        Log::Errorf("WheelDatabase: no rim at index {}", index);
        return {};
    }
    return rimNames[static_cast<std::size_t>(index)];
}

int WheelDatabase::GetRimsIndexByName(std::string_view rimName) const {
    for (std::size_t i = 0; i < rimNames.size(); ++i) {
        if (rimNames[i] == rimName) return static_cast<int>(i);
    }
    return -1;
}

int WheelDatabase::GetRimsPriceByIndex(int index) const {
    // The price is keyed by id, so the index is first turned into a name. An index outside the
    // catalogue yields an empty name that was already logged, which is why the error below is
    // skipped for it.
    const std::string name = GetRimsNameByIndex(index);
    const auto it = rimPrices.find(name);
    if (it == rimPrices.end()) {
        if (!name.empty()) Log::Errorf("WheelDatabase: the rim '{}' has no price", name);
        return 0;
    }
    return it->second;
}

void WheelDatabase::InitDictionary() {
    // try_emplace leaves a price that is already there untouched.
    for (const std::string& name : rimNames) rimPrices.try_emplace(name, kDefaultPrice);
}

bool WheelDatabase::Load(const ResourceLoader& resources, WheelDatabase& out, std::string& error) {
    std::string readError;
    const auto text = resources.LoadText(kAssetFile, readError);
    if (!text) {
        error = std::string(kAssetFile) + ": " + readError;
        return false;
    }
    AssetJsonReader reader(kAssetFile, *text);
    reader.OnlyKeys(reader.root(), "", {"rims"});
    // Filled separately and moved into the result only at the end, so a malformed file leaves the
    // caller's catalogue unchanged.
    WheelDatabase db;
    const OrderedJson* rims = reader.Array(reader.root(), "rims", "");
    if (rims != nullptr && rims->empty()) reader.Fail("rims", "the catalogue needs at least one rim");
    std::set<std::string, std::less<>> seen;
    // Stops at the first failure, so the reported error belongs to the earliest bad entry.
    for (std::size_t i = 0; rims != nullptr && i < rims->size() && reader.ok(); ++i) {
        const std::string path = AssetJsonReader::Element("rims", i);
        reader.OnlyKeys((*rims)[i], path, {"id", "price"});
        std::string id;
        int price = 0;
        reader.String((*rims)[i], "id", path, id);
        reader.Int((*rims)[i], "price", path, price, 0, 1000000);
        if (!reader.ok()) break;
        // WheelsTuningMenu keeps the bought rims as one comma-separated text, so an id containing
        // a comma would split into two rims there.
        if (id.empty() || id.find(',') != std::string::npos)
            reader.Fail(AssetJsonReader::Field(path, "id"), "a rim id is a non-empty text without \",\"");
        // Ids must be unique because lookup by name returns the first match and prices are keyed
        // by id.
        if (!seen.insert(id).second) reader.Fail(AssetJsonReader::Field(path, "id"), "duplicate rim " + id);
        db.rimNames.push_back(id);
        db.rimPrices[id] = price;
    }
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    out = std::move(db);
    return true;
}

}  // namespace sr
