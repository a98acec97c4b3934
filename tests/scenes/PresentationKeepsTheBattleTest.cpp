#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/RunningBattle.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/TrafficVisuals.h"
#include "support/AllocationCounter.h"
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

/// A new game's battle on a track, with or without everything shown and heard.
std::unique_ptr<RunningBattle> StartBattle(BattleRunner& runner, const char* track, std::uint64_t seed,
                                           bool presented, AudioSystem* audio = nullptr) {
    BattleRequest request;
    request.seed = seed;
    std::string error;
    EXPECT_TRUE(runner.ResolveTrack(track, request.track, error)) << error;
    HighwayBattlePresentationOptions shown;
    shown.sounds = &runner.game().sounds();
    BattleStage stage;
    if (presented) stage.presentation = &shown;
    if (audio != nullptr) stage.systems.push_back(audio);
    auto battle = runner.Start(request, stage, error);
    EXPECT_NE(battle, nullptr) << error;
    return battle;
}

/// Boots a new game and runs a battle for `seconds`, with or without everything shown and heard.
Snapshot RunBattle(bool presented, float seconds) {
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    EXPECT_NE(runner, nullptr) << error;
    if (!runner) return {};
    auto battle = StartBattle(*runner, "Canyon Ring", 7, presented);
    if (!battle) return {};
    battle->engine().RunFrames(static_cast<int>(seconds / 0.02f));
    Snapshot s;
    const HighwayBattleSessionController& session = battle->session();
    s.player = session.playersCar->transform().position();
    s.bot = session.botCar->transform().position();
    s.dressed = session.playersCar->GetComponent<CarVisuals>() != nullptr &&
                session.botCar->GetComponent<CarVisuals>() != nullptr;
    s.playerHP = battle->match().PlayerHP;
    s.opponentHP = battle->match().OpponentHP;
    if (const auto* traffic = battle->scene().FindObjectOfType<TrafficVisuals>())
        s.trafficDressed = traffic->dressedCount();
    return s;
}

TEST(BattlePresentation, WhatIsShownAndHeardDoesNotChangeTheBattle) {
    const Snapshot bare = RunBattle(false, 12.0f);
    const Snapshot shown = RunBattle(true, 12.0f);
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
std::size_t AllocationsInSteadyPlay(bool presented) {
    AudioSystem audio(AudioOptions{.openDevice = false});
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    EXPECT_NE(runner, nullptr) << error;
    if (!runner) return 0;
    auto battle = StartBattle(*runner, "Midday Highway", 3, presented, &audio);
    if (!battle) return 0;
    battle->engine().RunFrames(8 * 50);
    const std::size_t before = testing::AllocationCount();
    battle->engine().RunFrames(100);
    return testing::AllocationCount() - before;
}

TEST(BattlePresentation, ShowingTheBattleAllocatesNothingInSteadyPlay) {
    // The battle itself may allocate now and then (a gear change starts a routine); drawing it,
    // the HUD, the camera and the sound add nothing to that.
    const std::size_t bare = AllocationsInSteadyPlay(false);
    const std::size_t shown = AllocationsInSteadyPlay(true);
    EXPECT_EQ(shown, bare);
}

}  // namespace
}  // namespace sr
