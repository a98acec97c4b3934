/*
 * Checks how TrackLoader turns track JSON into TrackDefinition values and how it refuses bad
 * input. Shipped tracks are read from their own folder; most other inputs start as the document
 * from ValidTrack, which a test changes and passes to Parse as text or writes to a temporary
 * folder for LoadFolder. Refusals arrive in two ways: Parse fills an error string that starts with
 * the file name, while LoadFolder and LoadFile write to the log, which LogCapture makes readable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/traffic/TrackLoader.h"

namespace sr {
namespace {

using nlohmann::json;

// This baseline must pass every check of the loader, so that a refusal elsewhere comes from that
// test's own change. Its parts agree with each other: three lanes with three speeds, spawn lanes 2
// and 1 within 0 .. 2, and 300 m curves on sides of 2000 m. Adding a shoulder width or a look here
// would break the tests that expect the defaults.
json ValidTrack() {
    return json::parse(R"({
      "TrackName": "Test Ring", "PreBattleSceneName": "T_PreRace", "BattleSceneName": "T_Battle",
      "FreeDriveSceneName": "T_FreeDrive", "Price": 100, "SortingOrder": 3, "night": true,
      "road": {"laneCount": 3, "laneWidth": 3.5},
      "laneSpeedsKmh": [100, 90, 80],
      "corners": [{"x": 0, "z": 0, "radius": 300}, {"x": 0, "z": 2000, "radius": 300},
                  {"x": 2000, "z": 2000, "radius": 300}, {"x": 2000, "z": 0, "radius": 300}],
      "elevation": [{"at": 0, "height": 0}, {"at": 0.5, "height": 10}],
      "playerSpawn": {"distance": 100, "lane": 2}, "botSpawn": {"distance": 100, "lane": 1}
    })");
}

TEST(TrackLoaderTest, ShippedTracksLoadWithTheirRecordFields) {
    LogCapture log;
    const auto tracks = TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Must stop the test here: front() further down needs a list that is not empty.
    ASSERT_GE(tracks.size(), 3u);
    // One set for all tracks and all three kinds of scene, so a name shared by a battle and a free
    // drive scene is a clash too; insert then returns false in second.
    std::set<std::string> scenes;
    bool hasMidday = false, hasNight = false;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto& t = tracks[i];
        SCOPED_TRACE(t.TrackName);
        hasMidday |= t.TrackName == "Midday Highway";
        hasNight |= t.night;
        EXPECT_TRUE(t.road.laneCount == 3 || t.road.laneCount == 4);
        EXPECT_EQ(t.laneSpeedsKmh.size(), static_cast<std::size_t>(t.road.laneCount));
        EXPECT_GT(t.road.barrierHeight, 0.0f);
        EXPECT_NE(t.playerSpawn.lane, t.botSpawn.lane);
        for (const auto* scene : {&t.PreBattleSceneName, &t.BattleSceneName, &t.FreeDriveSceneName}) {
            EXPECT_TRUE(scenes.insert(*scene).second) << "scene name used twice: " << *scene;
        }
        if (i > 0) {
            EXPECT_LE(tracks[i - 1].SortingOrder, t.SortingOrder);
        }
    }
    EXPECT_TRUE(hasMidday);
    EXPECT_TRUE(hasNight);
    EXPECT_EQ(tracks.front().TrackName, "Midday Highway");
    EXPECT_EQ(tracks.front().Price, 0);
}

TEST(TrackLoaderTest, ReadsEveryField) {
    std::string error;
    const auto t = TrackLoader::Parse(ValidTrack().dump(), "test.json", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->TrackName, "Test Ring");
    EXPECT_EQ(t->BattleSceneName, "T_Battle");
    EXPECT_EQ(t->Price, 100);
    EXPECT_EQ(t->SortingOrder, 3);
    EXPECT_TRUE(t->night);
    EXPECT_EQ(t->road.laneCount, 3);
    EXPECT_FLOAT_EQ(t->road.laneWidth, 3.5f);
    EXPECT_FLOAT_EQ(t->road.shoulderWidth, TrackDefinition::RoadProfile{}.shoulderWidth);  // default kept
    EXPECT_EQ(t->corners.size(), 4u);
    EXPECT_FLOAT_EQ(t->elevation[1].height, 10.0f);
    EXPECT_EQ(t->playerSpawn.lane, 2);
    EXPECT_EQ(t->sourceFile, "test.json");
    // No "look": the highway's, with the night's thicker murk.
    EXPECT_EQ(t->look.scenery, TrackDefinition::Scenery::Highway);
    EXPECT_FLOAT_EQ(t->look.fogDensity, 0.004f);
}

TEST(TrackLoaderTest, ReadsTheLookAndKeepsTheDefaultsOfWhatItLeavesOut) {
    json doc = ValidTrack();
    // Only three keys are given, so the asphalt colour must still equal that of a default Look.
    // Pairs that start with a string become object members, while the three plain numbers become
    // an array.
    doc["look"] = {{"scenery", "canyon"}, {"verge", {0.5, 0.34, 0.19}}, {"surfaceDetail", 1.5}};
    std::string error;
    const auto t = TrackLoader::Parse(doc.dump(), "test.json", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->look.scenery, TrackDefinition::Scenery::Canyon);
    EXPECT_FLOAT_EQ(t->look.verge[1], 0.34f);
    EXPECT_FLOAT_EQ(t->look.surfaceDetail, 1.5f);
    EXPECT_FLOAT_EQ(t->look.asphalt[0], TrackDefinition::Look{}.asphalt[0]);

    std::map<std::string, TrackDefinition::Scenery> shipped;
    for (const TrackDefinition& track : TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder()))
        shipped[track.TrackName] = track.look.scenery;
    EXPECT_EQ(shipped["Midday Highway"], TrackDefinition::Scenery::Highway);
    EXPECT_EQ(shipped["Harbor Night Run"], TrackDefinition::Scenery::Harbour);
    EXPECT_EQ(shipped["Canyon Ring"], TrackDefinition::Scenery::Canyon);
}

// One way to spoil the valid document. A lambda without captures converts to the plain function
// pointer, so each entry can carry its change inline.
struct BadCase {
    const char* name;
    void (*mutate)(json&);
    const char* expected;  ///< fragment of the error, after the file name
};

// Several entries rest on the baseline's numbers. A right-angled corner uses up its radius along
// each side, so two radii of 1200 m need 2400 m of a 2000 m side. Swapping corners 1 and 2 makes
// the ring cross itself at (1000, 1000). The case with two corners erases index 3 before 2,
// because the other order would leave no index 3 to erase. An elevation point at 0.0 repeats the
// one before it: equal positions are refused too.
const BadCase kBadCases[] = {
    {"missing name", [](json& j) { j.erase("TrackName"); }, "TrackName: missing"},
    {"empty scene", [](json& j) { j["FreeDriveSceneName"] = ""; }, "FreeDriveSceneName: must not be empty"},
    {"price as text", [](json& j) { j["Price"] = "cheap"; }, "Price: expected a whole number"},
    {"negative price", [](json& j) { j["Price"] = -5; }, "Price: -5 is outside"},
    {"night as number", [](json& j) { j["night"] = 1; }, "night: expected true or false"},
    {"no road", [](json& j) { j.erase("road"); }, "road: missing"},
    {"zero lanes", [](json& j) { j["road"]["laneCount"] = 0; }, "road.laneCount: 0 is outside"},
    {"speeds short", [](json& j) { j["laneSpeedsKmh"] = {100, 90}; }, "laneSpeedsKmh: has 2 speeds for 3 lanes"},
    {"speed text", [](json& j) { j["laneSpeedsKmh"][1] = "fast"; }, "laneSpeedsKmh[1]: expected a number"},
    {"corner no radius", [](json& j) { j["corners"][2].erase("radius"); }, "corners[2].radius: missing"},
    {"corner not object", [](json& j) { j["corners"][1] = 5; }, "corners[1]: expected an object"},
    {"two corners", [](json& j) { j["corners"].erase(3); j["corners"].erase(2); }, "corners: a ring needs at least 3"},
    {"radius too tight", [](json& j) { j["corners"][1]["radius"] = 20; }, "corners[1].radius: 20 m is tighter"},
    {"curves overlap", [](json& j) { j["corners"][0]["radius"] = 1200; j["corners"][1]["radius"] = 1200; },
     "corners[0].radius: the curves of corners 0 and 1 overlap"},
    {"figure eight", [](json& j) { std::swap(j["corners"][1], j["corners"][2]); }, "corners: the ring turns"},
    {"elevation order", [](json& j) { j["elevation"][1]["at"] = 0.0; }, "elevation[1].at: must be larger"},
    {"elevation at 1", [](json& j) { j["elevation"][1]["at"] = 1.0; }, "elevation[1].at: 1 is outside"},
    {"spawn lane", [](json& j) { j["botSpawn"]["lane"] = 3; }, "botSpawn.lane: 3 is outside 0 .. 2"},
    {"spawn missing", [](json& j) { j.erase("playerSpawn"); }, "playerSpawn: missing"},
    {"look not object", [](json& j) { j["look"] = "grim"; }, "look: expected an object"},
    {"unknown scenery", [](json& j) { j["look"] = {{"scenery", "jungle"}}; },
     "look.scenery: 'jungle' is not one of highway, harbour, canyon"},
    {"colour of two", [](json& j) { j["look"] = {{"verge", {0.1, 0.2}}}; },
     "look.verge: expected a list of three numbers"},
    {"colour too bright", [](json& j) { j["look"] = {{"asphalt", {0.1, 1.5, 0.1}}}; }, "look.asphalt[1]: 1.5 is outside"},
    {"fog too thick", [](json& j) { j["look"] = {{"fogDensity", 0.5}}; }, "look.fogDensity: 0.5 is outside"},
};

TEST(TrackLoaderTest, MalformedDocumentsNameTheFileAndTheField) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        json doc = ValidTrack();
        c.mutate(doc);
        std::string error;
        EXPECT_FALSE(TrackLoader::Parse(doc.dump(), "bad.json", error));
        // With position 0, rfind can only match at the very start, so the file name must come
        // first and not just appear somewhere.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TrackLoader::Parse("{\"TrackName\": ", "cut.json", error));
    EXPECT_NE(error.find("cut.json: not valid JSON"), std::string::npos) << error;
    // A number beyond a double's range is a refusal too, not an exception out of the loader.
    EXPECT_FALSE(TrackLoader::Parse("{\"TrackName\": -4e444}", "huge.json", error));
    EXPECT_NE(error.find("huge.json: not valid JSON"), std::string::npos) << error;
    // This is valid JSON with the wrong root. There is no field to name, so the error says
    // (document) in its place.
    EXPECT_FALSE(TrackLoader::Parse("[1, 2]", "list.json", error));
    EXPECT_NE(error.find("list.json: (document): expected an object"), std::string::npos) << error;
}

TEST(TrackLoaderTest, FolderSkipsBadAndDuplicateFilesWithAnError) {
    const auto folder = std::filesystem::temp_directory_path() / "sr_track_loader_test";
    // Clears what an earlier run left behind if it stopped at the ASSERT below, before its own
    // clean-up. A folder that does not exist is no error here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary that dies at the end of the statement, so each file is flushed and
    // closed before LoadFolder reads it.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(folder / name) << text; };
    json second = ValidTrack();
    second["TrackName"] = "Second";
    second["SortingOrder"] = 1;
    write("a.json", ValidTrack().dump());
    write("b.json", second.dump());
    write("c.json", ValidTrack().dump());  // same name as a.json
    json broken = ValidTrack();
    broken["corners"][0]["x"] = "west";
    write("d.json", broken.dump());
    write("notes.txt", "not a track");

    LogCapture log;
    const auto tracks = TrackLoader::LoadFolder(folder);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].TrackName, "Second");  // SortingOrder 1 before 3
    EXPECT_EQ(tracks[1].TrackName, "Test Ring");
    // Of the two files with the same track name, a.json keeps its place and c.json is the one
    // reported.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "c.json: TrackName: \"Test Ring\" is already used"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "d.json: corners[0].x: expected a number"));
    EXPECT_FALSE(TrackLoader::LoadFile(folder / "missing.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.json cannot be read"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sr
