/*
 * Turns the milestone file into rings and hands them to the track managers in two stages. Parse
 * first reads and checks the whole text into local rings, collecting problems in the reader, and
 * writes to the managers only once the reader reports none. Tracks must therefore be in the list
 * before loading, since their entries are matched by name. Load only adds fetching the text.
 */
#include "progression/TrackMilestonesLoader.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"
#include "progression/TrackMilestoneList.h"
#include "progression/TrackMilestoneManager.h"

namespace sr {

namespace {
// Together with the limit of 20 milestones this keeps a ring's sum at 2000000000 or less, which
// still fits the int that GetTotalMilestonePoints returns.
constexpr int kMaxPoints = 100000000;
constexpr int kMaxCash = 100000000;
constexpr std::size_t kMaxMilestones = 20;

struct Ring {
    std::vector<int> milestones;
    std::vector<int> rewards;
};

/// One integer array of `object`, every value within min..max; false (and a problem) otherwise.
bool ReadInts(AssetJsonReader& reader, const OrderedJson& object, const char* key, const std::string& path, int min,
              int max, std::vector<int>& out) {
    const OrderedJson* list = reader.Array(object, key, path);
    if (list == nullptr) return false;
    const std::string field = AssetJsonReader::Field(path, key);
    if (list->empty() || list->size() > kMaxMilestones) {
        reader.Fail(field, "expected 1 to " + std::to_string(kMaxMilestones) + " values");
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        const OrderedJson& value = (*list)[i];
        const std::string element = AssetJsonReader::Element(field, i);
        // A value such as 5.5 is refused rather than cut to 5.
        if (!value.is_number_integer()) {
            reader.Fail(element, "expected an integer");
            return false;
        }
        // Read wider than an int so that the range check comes before the narrowing; 3000000000 is
        // reported instead of wrapping.
        const long long number = value.get<long long>();
        if (number < min || number > max) {
            reader.Fail(element, "outside " + std::to_string(min) + ".." + std::to_string(max));
            return false;
        }
        out.push_back(static_cast<int>(number));
    }
    return true;
}

/// A ring: points above 0 for each milestone and a cash reward for each, as many of one as of the other.
bool ReadRing(AssetJsonReader& reader, const OrderedJson& object, const std::string& path, Ring& ring) {
    // The minimum of 1 matters: the payout loop subtracts milestones until the points fall short,
    // and a milestone of 0 would keep it going for ever. A reward may be 0.
    if (!ReadInts(reader, object, "milestones", path, 1, kMaxPoints, ring.milestones)) return false;
    if (!ReadInts(reader, object, "milestoneRewards", path, 0, kMaxCash, ring.rewards)) return false;
    // The managers pair points and rewards by index, so the two arrays must match in length.
    if (ring.rewards.size() != ring.milestones.size()) {
        reader.Fail(AssetJsonReader::Field(path, "milestoneRewards"), "expected one reward a milestone");
        return false;
    }
    return true;
}
}  // namespace

bool TrackMilestonesLoader::Load(const ResourceLoader& resources, TrackMilestoneList& list, std::string& error) {
    std::string readError;
    const std::optional<std::string> text = resources.LoadText(kAssetFile, readError);
    if (!text) {
        error = std::string(kAssetFile) + ": " + readError;
        return false;
    }
    return Parse(kAssetFile, *text, list, error);
}

bool TrackMilestonesLoader::Parse(const std::string& file, const std::string& text, TrackMilestoneList& list,
                                  std::string& error) {
    AssetJsonReader reader(file, text);
    reader.OnlyKeys(reader.root(), "", {"default", "tracks"});
    Ring fallback;
    if (const OrderedJson* ring = reader.Object(reader.root(), "default", "")) {
        reader.OnlyKeys(*ring, "default", {"milestones", "milestoneRewards"});
        // The result can be dropped because a failure is recorded in the reader, which is checked
        // before anything is applied.
        ReadRing(reader, *ring, "default", fallback);
    }
    // Held aside so that a problem in a later entry leaves the managers as they were.
    std::vector<std::pair<TrackMilestoneManager*, Ring>> own;
    std::set<std::string> named;
    // The key may be absent, and then every track gets the default ring.
    const OrderedJson* tracks = reader.root().contains("tracks") ? reader.Array(reader.root(), "tracks", "") : nullptr;
    for (std::size_t i = 0; tracks != nullptr && i < tracks->size() && reader.ok(); ++i) {
        const OrderedJson& item = (*tracks)[i];
        const std::string path = AssetJsonReader::Element("tracks", i);
        reader.OnlyKeys(item, path, {"TrackName", "milestones", "milestoneRewards"});
        std::string name;
        Ring ring;
        if (!reader.String(item, "TrackName", path, name) || !ReadRing(reader, item, path, ring)) break;
        const std::string field = AssetJsonReader::Field(path, "TrackName");
        TrackMilestoneManager* manager = list.Find(name);
        if (manager == nullptr) {
            reader.Fail(field, "no track is named " + name);
        } else if (!named.insert(name).second) {
            reader.Fail(field, "a second ring for " + name);
        } else {
            own.emplace_back(manager, std::move(ring));
        }
    }
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    // The default goes to every manager first, and the tracks' own rings then overwrite it; the
    // other order would lose them.
    for (auto& manager : list.MilestoneList) {
        manager->milestones = fallback.milestones;
        manager->milestoneRewards = fallback.rewards;
    }
    for (auto& [manager, ring] : own) {
        manager->milestones = std::move(ring.milestones);
        manager->milestoneRewards = std::move(ring.rewards);
    }
    return true;
}

}  // namespace sr
