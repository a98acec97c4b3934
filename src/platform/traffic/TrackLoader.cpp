/*
 * Reads track definitions from JSON, refusing a document at its first fault rather than repairing
 * it. Parse hands one FieldReader through the section readers, which fill the definition; the
 * reader holds the fault, and Parse checks it once at the end. The road section is read before
 * speeds, corners and spawns, because their checks depend on the lane count and the road's width.
 * LoadFile adds file access and logging, and LoadFolder gathers the good tracks of a folder, drops
 * repeated names and sorts them.
 */
#include "platform/traffic/TrackLoader.h"

#include "platform/resources/RegularFile.h"
#include "platform/resources/ResourceLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include "platform/core/Log.h"
#include "platform/traffic/RingLayout.h"

namespace sr {
namespace {

using nlohmann::json;

/// Reads fields of a track document, keeping the first fault it meets (the
/// field's full name and what is wrong). After a fault every read returns its
/// fallback, so parsing runs to the end without special cases.
class FieldReader {
public:
    // An empty field name stands for "no fault", which is why Fail replaces an empty name with
    // "(document)".
    bool ok() const { return field_.empty(); }
    const std::string& field() const { return field_; }
    const std::string& message() const { return message_; }

    void Fail(const std::string& field, std::string message) {
        // Later faults are dropped, since they may only follow from the first one.
        if (!ok()) return;
        field_ = field.empty() ? "(document)" : field;
        message_ = std::move(message);
    }

    // An optional string that is absent and one that is present but empty both come back empty,
    // without a fault.
    std::string String(const json& object, const std::string& parent, const std::string& key, bool required) {
        const json* v = Find(object, parent, key, required);
        if (v == nullptr) return {};
        // Fail returns nothing; the comma operator runs it first and then returns the value on its
        // right. The readers below use the same form.
        if (!v->is_string()) return Fail(Join(parent, key), "expected a string"), std::string{};
        std::string s = v->get<std::string>();
        if (required && s.empty()) Fail(Join(parent, key), "must not be empty");
        return s;
    }

    // The fallback serves an absent optional field and any fault. A value outside min .. max, both
    // ends allowed, is a fault and is not clamped.
    float Number(const json& object, const std::string& parent, const std::string& key, bool required,
                 float fallback, float min, float max) {
        const json* v = Find(object, parent, key, required);
        if (v == nullptr) return fallback;
        if (!v->is_number()) return Fail(Join(parent, key), "expected a number"), fallback;
        return CheckedNumber(v->get<double>(), Join(parent, key), fallback, min, max);
    }

    float CheckedNumber(double d, const std::string& field, float fallback, float min, float max) {
        // The range is tested on the double, before narrowing: 1e300 is reported as outside the
        // range and never reaches the cast to float.
        if (!std::isfinite(d) || d < min || d > max) {
            Fail(field, fmt::format("{} is outside {} .. {}", d, min, max));
            return fallback;
        }
        return static_cast<float>(d);
    }

    int Int(const json& object, const std::string& parent, const std::string& key, bool required, int fallback,
            int min, int max) {
        const json* v = Find(object, parent, key, required);
        if (v == nullptr) return fallback;
        // The JSON library stores a number written with a fraction or exponent as floating point,
        // so 4.0 is refused here although its value is whole.
        if (!v->is_number_integer()) return Fail(Join(parent, key), "expected a whole number"), fallback;
        const long long i = v->get<long long>();
        if (i < min || i > max) return Fail(Join(parent, key), fmt::format("{} is outside {} .. {}", i, min, max)), fallback;
        return static_cast<int>(i);
    }

    bool Bool(const json& object, const std::string& parent, const std::string& key) {
        // There is no optional form: a missing flag is a fault.
        const json* v = Find(object, parent, key, true);
        if (v == nullptr) return false;
        if (!v->is_boolean()) return Fail(Join(parent, key), "expected true or false"), false;
        return v->get<bool>();
    }

    /// The object under `key`, or an empty object after a fault.
    const json& Object(const json& object, const std::string& parent, const std::string& key) {
        const json* v = Find(object, parent, key, true);
        if (v != nullptr && !v->is_object()) Fail(Join(parent, key), "expected an object");
        // The reference points into the document or to a shared static object, so the document
        // must outlive its use.
        return v != nullptr && v->is_object() ? *v : Empty();
    }

    /// The list under `key`, or an empty list when it is missing or after a fault.
    const json& Array(const json& object, const std::string& key, bool required) {
        const json* v = Find(object, "", key, required);
        if (v != nullptr && !v->is_array()) Fail(key, "expected a list");
        // Static because a reference to it is returned. An absent optional list thus simply gives
        // its caller's loop nothing to do.
        static const json kEmptyList = json::array();
        return v != nullptr && v->is_array() ? *v : kEmptyList;
    }

    // The index must be within the array; the callers loop up to its size.
    const json& ItemObject(const json& array, const std::string& key, std::size_t i) {
        if (!array[i].is_object()) return Fail(Item(key, i), "expected an object"), Empty();
        return array[i];
    }

    static std::string Item(const std::string& key, std::size_t i) { return fmt::format("{}[{}]", key, i); }

private:
    // Builds the name shown in messages: "corners[3]" and "radius" give "corners[3].radius", while
    // an empty parent leaves a top-level key as it is.
    static std::string Join(std::string_view parent, std::string_view key) {
        return parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
    }
    static const json& Empty() {
        static const json kEmptyObject = json::object();
        return kEmptyObject;
    }
    const json* Find(const json& object, const std::string& parent, const std::string& key, bool required) {
        // This check is what silences reading after a fault: every keyed read goes through here,
        // gets null and returns its fallback.
        if (!ok() || !object.is_object()) return nullptr;
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(Join(parent, key), "missing");
            return nullptr;
        }
        // A key whose value is JSON null counts as present, so it then fails the caller's type
        // check even when the field is optional.
        return &*it;
    }

    std::string field_;
    std::string message_;
};

TrackDefinition::RoadProfile ReadRoad(FieldReader& in, const json& doc) {
    TrackDefinition::RoadProfile road;
    const json& r = in.Object(doc, "", "road");
    // The defaults of RoadProfile serve as fallbacks. After a fault the lane count is therefore
    // still 4, and the ranges derived from it later stay valid.
    road.laneCount = in.Int(r, "road", "laneCount", true, road.laneCount, 1, 8);
    road.laneWidth = in.Number(r, "road", "laneWidth", false, road.laneWidth, 2.5f, 5.0f);
    road.shoulderWidth = in.Number(r, "road", "shoulderWidth", false, road.shoulderWidth, 0.0f, 10.0f);
    road.barrierHeight = in.Number(r, "road", "barrierHeight", false, road.barrierHeight, 0.3f, 5.0f);
    road.barrierThickness = in.Number(r, "road", "barrierThickness", false, road.barrierThickness, 0.1f, 3.0f);
    return road;
}

// An absent colour leaves the default in `out`. A fault may leave it partly overwritten, which
// does not matter because Parse then discards the whole track.
void ReadColour(FieldReader& in, const json& look, const char* key, float (&out)[3]) {
    const auto it = look.find(key);
    if (it == look.end() || !in.ok()) return;
    const std::string name = std::string("look.") + key;
    if (!it->is_array() || it->size() != 3) return in.Fail(name, "expected a list of three numbers (red, green, blue)");
    for (std::size_t i = 0; i < 3 && in.ok(); ++i) {
        if (!(*it)[i].is_number()) return in.Fail(FieldReader::Item(name, i), "expected a number");
        out[i] = in.CheckedNumber((*it)[i].get<double>(), FieldReader::Item(name, i), out[i], 0.0f, 1.0f);
    }
}

/// The optional "look": scenery by name, colours, haze and surface detail; each field may be left out.
TrackDefinition::Look ReadLook(FieldReader& in, const json& doc, bool night) {
    TrackDefinition::Look look;
    if (night) look.fogDensity = 0.004f;  // a night's thicker murk
    // Looked up here first because Object treats a missing key as a fault, while the look as a
    // whole is optional.
    const auto it = doc.find("look");
    if (it == doc.end()) return look;
    const json& l = in.Object(doc, "", "look");
    if (!in.ok()) return look;
    // An empty result, from an absent or an empty name, keeps the default Highway scenery.
    const std::string scenery = in.String(l, "look", "scenery", false);
    if (scenery == "harbour") {
        look.scenery = TrackDefinition::Scenery::Harbour;
    } else if (scenery == "canyon") {
        look.scenery = TrackDefinition::Scenery::Canyon;
    } else if (!scenery.empty() && scenery != "highway") {
        in.Fail("look.scenery", "'" + scenery + "' is not one of highway, harbour, canyon");
    }
    ReadColour(in, l, "asphalt", look.asphalt);
    ReadColour(in, l, "verge", look.verge);
    ReadColour(in, l, "ground", look.ground);
    ReadColour(in, l, "barrier", look.barrier);
    // The fallback is the value chosen above, so a night track that gives no density keeps 0.004.
    look.fogDensity = in.Number(l, "look", "fogDensity", false, look.fogDensity, 0.0f, 0.05f);
    look.surfaceDetail = in.Number(l, "look", "surfaceDetail", false, look.surfaceDetail, 0.0f, 2.0f);
    return look;
}

TrackDefinition::Spawn ReadSpawn(FieldReader& in, const json& doc, const std::string& key, int laneCount) {
    TrackDefinition::Spawn spawn;
    const json& s = in.Object(doc, "", key);
    // The upper limit is not tied to the ring's length, which is not known here; RoadBuilder wraps
    // the distance when it places the spawn.
    spawn.distance = in.Number(s, key, "distance", true, 0.0f, 0.0f, 1.0e6f);
    spawn.lane = in.Int(s, key, "lane", true, 0, 0, laneCount - 1);
    return spawn;
}

void ReadLaneSpeeds(FieldReader& in, const json& doc, TrackDefinition& track) {
    const json& speeds = in.Array(doc, "laneSpeedsKmh", true);
    if (!in.ok()) return;
    // There must be exactly one speed per lane, because RoadBuilder indexes this list by lane
    // number.
    if (static_cast<int>(speeds.size()) != track.road.laneCount) {
        in.Fail("laneSpeedsKmh", fmt::format("has {} speeds for {} lanes", speeds.size(), track.road.laneCount));
        return;
    }
    for (std::size_t i = 0; i < speeds.size() && in.ok(); ++i) {
        const std::string name = FieldReader::Item("laneSpeedsKmh", i);
        if (!speeds[i].is_number()) {
            in.Fail(name, "expected a number");
            return;
        }
        track.laneSpeedsKmh.push_back(in.CheckedNumber(speeds[i].get<double>(), name, 0.0f, 10.0f, 250.0f));
    }
}

void ReadCorners(FieldReader& in, const json& doc, TrackDefinition& track) {
    const json& corners = in.Array(doc, "corners", true);
    for (std::size_t i = 0; i < corners.size() && in.ok(); ++i) {
        const std::string name = FieldReader::Item("corners", i);
        const json& c = in.ItemObject(corners, "corners", i);
        TrackDefinition::Corner corner;
        corner.x = in.Number(c, name, "x", true, 0.0f, -1.0e5f, 1.0e5f);
        corner.z = in.Number(c, name, "z", true, 0.0f, -1.0e5f, 1.0e5f);
        // Only the coarse range is checked here, and zero passes it. The smallest radius the road
        // allows is checked by Validate below, once the list is complete.
        corner.radius = in.Number(c, name, "radius", true, 0.0f, 0.0f, 1.0e5f);
        track.corners.push_back(corner);
    }
    // A list cut short by a fault must not reach the shape check.
    if (!in.ok()) return;
    std::string error;
    if (!RingLayout::Validate(track.corners, TrackLoader::MinimumCornerRadius(track.road), error)) {
        // The layout names the field itself ("corners[3].radius: ...").
        const auto colon = error.find(": ");
        // Splits at the first ": " into field and message, so faults of the shape read like those
        // found here. This relies on Validate writing its errors in that form.
        in.Fail(error.substr(0, colon), error.substr(colon + 2));
    }
}

void ReadElevation(FieldReader& in, const json& doc, TrackDefinition& track) {
    const json& keys = in.Array(doc, "elevation", false);
    for (std::size_t i = 0; i < keys.size() && in.ok(); ++i) {
        const std::string name = FieldReader::Item("elevation", i);
        const json& k = in.ItemObject(keys, "elevation", i);
        TrackDefinition::ElevationKey key;
        // The upper limit stays just below 1, since fraction 1 is the same place on the ring as
        // fraction 0.
        key.at = in.Number(k, name, "at", true, 0.0f, 0.0f, 0.999999f);
        key.height = in.Number(k, name, "height", true, 0.0f, -500.0f, 500.0f);
        // Equal fractions are refused as well as falling ones: HeightAt scans the keys in order
        // for the first one beyond its fraction.
        if (in.ok() && !track.elevation.empty() && key.at <= track.elevation.back().at) {
            in.Fail(name + ".at", "must be larger than the previous key's");
        }
        track.elevation.push_back(key);
    }
}

TrackDefinition ReadTrack(FieldReader& in, const json& doc) {
    TrackDefinition track;
    if (!doc.is_object()) {
        in.Fail("(document)", "expected an object");
        return track;
    }
    track.TrackName = in.String(doc, "", "TrackName", true);
    track.PreBattleSceneName = in.String(doc, "", "PreBattleSceneName", true);
    track.BattleSceneName = in.String(doc, "", "BattleSceneName", true);
    track.FreeDriveSceneName = in.String(doc, "", "FreeDriveSceneName", true);
    track.PreviewAddress = in.String(doc, "", "PreviewAddress", false);
    track.Price = in.Int(doc, "", "Price", true, 0, 0, 100000000);
    track.SortingOrder = in.Int(doc, "", "SortingOrder", true, 0, -100000, 100000);
    // Must be read before the look, whose default haze depends on it.
    track.night = in.Bool(doc, "", "night");
    track.road = ReadRoad(in, doc);
    track.look = ReadLook(in, doc, track.night);
    ReadLaneSpeeds(in, doc, track);
    ReadCorners(in, doc, track);
    ReadElevation(in, doc, track);
    track.playerSpawn = ReadSpawn(in, doc, "playerSpawn", track.road.laneCount);
    track.botSpawn = ReadSpawn(in, doc, "botSpawn", track.road.laneCount);
    // Both spacings are optional and keep the defaults of TrackDefinition, 2.5 m and 2 m. The
    // lower limit of 0.5 m bounds the number of points and rules out a division by zero in
    // RoadBuilder.
    track.waypointSpacing = in.Number(doc, "", "waypointSpacing", false, track.waypointSpacing, 0.5f, 10.0f);
    track.pathSpacing = in.Number(doc, "", "pathSpacing", false, track.pathSpacing, 0.5f, 10.0f);
    return track;
}

}  // namespace

std::filesystem::path TrackLoader::DefaultTracksFolder() {
    // Inside the assets folder in use, so an assets override brings its own tracks.
    return ResourceLoader::DefaultRoot() / TracksFolderName;
}

float TrackLoader::MinimumCornerRadius(const TrackDefinition::RoadProfile& road) {
    // Half the full width, barrier included. The default road gives 7.2 + 3 + 0.6 = 10.8 m, and
    // four times that is 43.2 m, so the floor of 50 m applies. Eight lanes of 5 m with the same
    // edges give 23.6 m and a minimum of 94.4 m. The factor keeps the inner edge of a bend at
    // three half widths or more from the arc's centre.
    const float halfWidth = 0.5f * road.laneCount * road.laneWidth + road.shoulderWidth + road.barrierThickness;
    return std::max(50.0f, 4.0f * halfWidth);
}

// Returns a complete track or none; `error` is written only on failure and begins with the source
// name.
std::optional<TrackDefinition> TrackLoader::Parse(std::string_view text, const std::string& sourceName,
                                                  std::string& error) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // This handler has to come before the one for json::exception, the base class, which would
        // otherwise catch parse errors too and lose the byte position.
        error = fmt::format("{}: not valid JSON (byte {})", sourceName, e.byte);
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number beyond what a double holds ("1e999") is refused by the parser this way.
        error = fmt::format("{}: not valid JSON ({})", sourceName, e.what());
        return std::nullopt;
    }
    FieldReader in;
    TrackDefinition track = ReadTrack(in, doc);
    // Reading has run to the end even after a fault, so this one check decides whether the filled
    // definition may be used.
    if (!in.ok()) {
        error = fmt::format("{}: {}: {}", sourceName, in.field(), in.message());
        return std::nullopt;
    }
    track.sourceFile = sourceName;
    return track;
}

// Failures of reading and of parsing are both logged here, so a caller only needs to skip an empty
// result.
std::optional<TrackDefinition> TrackLoader::LoadFile(const std::filesystem::path& file) {
    std::string readError;
    const std::optional<std::string> text = RegularFile::ReadAll(file, readError);
    if (!text) {
        Log::Errorf("Track file {} {}", file.string(), readError);
        return std::nullopt;
    }
    std::string error;
    auto track = Parse(*text, file.string(), error);
    if (!track) Log::Errorf("Track file {}", error);
    return track;
}

std::vector<TrackDefinition> TrackLoader::LoadFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code overload a folder that cannot be opened gives an empty range instead of
    // an exception; the error is logged below and the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The extension is compared exactly, so a file ending in ".JSON" is passed over.
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) Log::Errorf("Track folder {} cannot be listed: {}", folder.string(), ec.message());
    // The order also decides which of two files with the same TrackName is kept: the first by
    // path.
    std::sort(files.begin(), files.end());  // directory order is not stable across machines
    std::vector<TrackDefinition> tracks;
    std::set<std::string> names;
    for (const auto& file : files) {
        auto track = LoadFile(file);
        // One bad file costs only its own track; LoadFile has already logged why.
        if (!track) continue;
        if (!names.insert(track->TrackName).second) {
            Log::Errorf("Track file {}: TrackName: \"{}\" is already used by another track; file left out",
                        file.string(), track->TrackName);
            continue;
        }
        tracks.push_back(std::move(*track));
    }
    // Names are unique by now, so tracks sharing a SortingOrder are still put in one definite
    // order.
    std::stable_sort(tracks.begin(), tracks.end(), [](const TrackDefinition& a, const TrackDefinition& b) {
        return a.SortingOrder != b.SortingOrder ? a.SortingOrder < b.SortingOrder : a.TrackName < b.TrackName;
    });
    return tracks;
}

}  // namespace sr
