/*
 * Turns the cups asset into a list of TournamentCupData, checking it strictly on the way. Text is
 * loaded, parsed and read cup by cup into a local list, and the first problem ends the loop. The
 * caller's list is replaced only when the whole file passed, so a failed load leaves it as it was.
 */
#include "tournament/TournamentCupsLoader.h"

#include <optional>
#include <set>

#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

namespace {
constexpr int kMaxClassIndex = 8;
constexpr int kMaxAmount = 100000000;
constexpr int kMaxRating = 10000;
}  // namespace

bool TournamentCupsLoader::Load(const ResourceLoader& resources, std::vector<TournamentCupData>& out,
                                std::string& error) {
    std::string readError;
    const std::optional<std::string> text = resources.LoadText(kAssetFile, readError);
    if (!text) {
        error = std::string(kAssetFile) + ": " + readError;
        return false;
    }
    AssetJsonReader reader(kAssetFile, *text);
    std::vector<TournamentCupData> cups;
    std::set<std::string> ids;
    const OrderedJson* list = reader.Array(reader.root(), "cups", "");
    // An empty array counts as an error; a null list skips this check and the loop.
    if (list != nullptr && list->empty()) reader.Fail("cups", "no cup");
    for (std::size_t i = 0; list != nullptr && i < list->size() && reader.ok(); ++i) {
        const OrderedJson& item = (*list)[i];
        const std::string path = AssetJsonReader::Element("cups", i);
        reader.OnlyKeys(item, path,
                        {"cupId", "title", "cashBet", "currentCashReward", "currentDiamondReward", "minPR", "maxPR",
                         "minClassIndex", "maxClassIndex"});
        TournamentCupData cup;
        reader.String(item, "cupId", path, cup.cupId);
        reader.String(item, "title", path, cup.title);
        reader.Int(item, "cashBet", path, cup.cashBet, 0, kMaxAmount);
        reader.Int(item, "currentCashReward", path, cup.currentCashReward, 0, kMaxAmount);
        reader.Int(item, "currentDiamondReward", path, cup.currentDiamondReward, 0, kMaxAmount);
        reader.Int(item, "minPR", path, cup.minPR, 0, kMaxRating);
        reader.Int(item, "maxPR", path, cup.maxPR, 0, kMaxRating);
        reader.Int(item, "minClassIndex", path, cup.minClassIndex, 0, kMaxClassIndex);
        reader.Int(item, "maxClassIndex", path, cup.maxClassIndex, 0, kMaxClassIndex);
        // Leaves before the checks below, which compare fields with each other and mean something
        // only once each field was read.
        if (!reader.ok()) break;
        if (cup.cupId.empty()) reader.Fail(AssetJsonReader::Field(path, "cupId"), "empty id");
        // insert reports false in second when the id is already in the set, so the second of two
        // cups sharing an id is refused.
        if (!ids.insert(cup.cupId).second)
            reader.Fail(AssetJsonReader::Field(path, "cupId"), "duplicate id " + cup.cupId);
        // Equal bounds pass, giving a cup with a single rating; 500 to 400 is refused.
        if (cup.maxPR < cup.minPR) reader.Fail(AssetJsonReader::Field(path, "maxPR"), "below minPR");
        if (cup.maxClassIndex < cup.minClassIndex)
            reader.Fail(AssetJsonReader::Field(path, "maxClassIndex"), "below minClassIndex");
        // Reached even after one of the checks above failed; the loop then stops and the local
        // list is dropped.
        cups.push_back(std::move(cup));
    }
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    out = std::move(cups);
    return true;
}

}  // namespace sr
