#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "app/BattleSetup.h"
#include "platform/audio/AudioSystem.h"
#include "support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/CarVisuals.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/TrafficVisuals.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

struct Snapshot {
    Vector3 player{0.0f};
    Vector3 bot{0.0f};
    float playerHP = 0.0f;
    float opponentHP = 0.0f;
    bool dressed = false;
    int trafficDressed = 0;
};

/// Boots a new game and runs a battle for `seconds`, with or without everything shown and heard.
Snapshot RunBattle(const std::filesystem::path& dataDir, bool presented, float seconds) {
    Engine engine(EngineOptions{.seed = 7});
    PhysicsWorld physics(engine);
    std::string error;
    auto setup = BattleSetup::Boot(engine, dataDir, "desktop", error);
    EXPECT_NE(setup, nullptr) << error;
    if (!setup) return {};
    std::string name;
    if (presented) {
        HighwayBattlePresentationOptions shown;
        shown.sounds = &setup->sounds();
        name = setup->RegisterBattle(setup->TrackIndex("Canyon Ring"), shown, true, error);
    } else {
        // The game's own battle scene, logic only, with the same rival drawn.
        HighwayBattleAssets& battles = *setup->game().highwayBattles;
        battles.meetupManager.RefreshPlayerData();
        battles.meetupManager.UpdateOpponentsList();
        const int index = setup->TrackIndex("Canyon Ring");
        HighwayBattleSceneAssets assets = battles.SceneAssets();
        assets.playerSelfDrives = true;
        name = battles.tracks[static_cast<std::size_t>(index)].BattleSceneName;
        engine.scenes().RegisterScene(name, [&battles, assets, index](Scene& scene) {
            HighwayBattleScene::Build(scene, battles.Road(static_cast<std::size_t>(index)), assets);
        });
    }
    EXPECT_FALSE(name.empty()) << error;
    engine.scenes().LoadScene(name);
    engine.RunFrames(static_cast<int>(seconds / 0.02f));
    Snapshot s;
    Scene& scene = engine.scenes().activeScene();
    const auto* session = scene.FindObjectOfType<HighwayBattleSessionController>();
    const auto* match = scene.FindObjectOfType<HighwayBattleMatchController>();
    if (session != nullptr && session->playersCar != nullptr && session->botCar != nullptr) {
        s.player = session->playersCar->transform().position();
        s.bot = session->botCar->transform().position();
        s.dressed = session->playersCar->GetComponent<CarVisuals>() != nullptr &&
                    session->botCar->GetComponent<CarVisuals>() != nullptr;
    }
    if (match != nullptr) {
        s.playerHP = match->PlayerHP;
        s.opponentHP = match->OpponentHP;
    }
    if (const auto* traffic = scene.FindObjectOfType<TrafficVisuals>()) s.trafficDressed = traffic->dressedCount();
    engine.scenes().UnloadAll();
    return s;
}

TEST(BattlePresentation, WhatIsShownAndHeardDoesNotChangeTheBattle) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("sr_presentation_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const Snapshot bare = RunBattle(root / "bare", false, 12.0f);
    const Snapshot shown = RunBattle(root / "shown", true, 12.0f);
    std::filesystem::remove_all(root);
    EXPECT_FALSE(bare.dressed);
    EXPECT_TRUE(shown.dressed);
    EXPECT_GT(shown.trafficDressed, 0);
    // Bit for bit: no collider, no draw on the random source, no change to any car.
    EXPECT_EQ(bare.player, shown.player);
    EXPECT_EQ(bare.bot, shown.bot);
    EXPECT_EQ(bare.playerHP, shown.playerHP);
    EXPECT_EQ(bare.opponentHP, shown.opponentHP);
    EXPECT_LT(shown.opponentHP + shown.playerHP, 2000.0f) << "the battle was on";
}

/// Heap allocations over two seconds of a battle under way (8 s to 10 s), with or without its presentation.
std::size_t AllocationsInSteadyPlay(const std::filesystem::path& dataDir, bool presented) {
    AudioSystem audio(AudioOptions{.openDevice = false});
    Engine engine(EngineOptions{.seed = 3});
    PhysicsWorld physics(engine);
    engine.AddSystem(audio);
    std::string error;
    auto setup = BattleSetup::Boot(engine, dataDir, "desktop", error);
    EXPECT_NE(setup, nullptr) << error;
    if (!setup) return 0;
    const int track = setup->TrackIndex("Midday Highway");
    std::string name;
    if (presented) {
        HighwayBattlePresentationOptions shown;
        shown.sounds = &setup->sounds();
        name = setup->RegisterBattle(track, shown, true, error);
    } else {
        HighwayBattleAssets& battles = *setup->game().highwayBattles;
        battles.meetupManager.RefreshPlayerData();
        battles.meetupManager.UpdateOpponentsList();
        HighwayBattleSceneAssets assets = battles.SceneAssets();
        assets.playerSelfDrives = true;
        name = battles.tracks[static_cast<std::size_t>(track)].BattleSceneName;
        engine.scenes().RegisterScene(name, [&battles, assets, track](Scene& scene) {
            HighwayBattleScene::Build(scene, battles.Road(static_cast<std::size_t>(track)), assets);
        });
    }
    engine.scenes().LoadScene(name);
    engine.RunFrames(8 * 50);
    const std::size_t before = testing::AllocationCount();
    engine.RunFrames(100);
    const std::size_t made = testing::AllocationCount() - before;
    engine.scenes().UnloadAll();
    return made;
}

TEST(BattlePresentation, ShowingTheBattleAllocatesNothingInSteadyPlay) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("sr_steady_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    // The battle itself may allocate now and then (a gear change starts a routine); drawing it,
    // the HUD, the camera and the sound add nothing to that.
    const std::size_t bare = AllocationsInSteadyPlay(root / "bare", false);
    const std::size_t shown = AllocationsInSteadyPlay(root / "shown", true);
    EXPECT_EQ(shown, bare);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace sr
