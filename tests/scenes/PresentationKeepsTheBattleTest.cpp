#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/BattleSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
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

/// Runs a battle for `seconds` with or without everything that is shown and heard.
Snapshot RunBattle(BattleSetup& setup, bool presented, float seconds) {
    Engine engine(EngineOptions{.seed = 7});
    PhysicsWorld physics(engine);
    HighwayBattlePresentationOptions shown;
    shown.sounds = &setup.sounds();
    std::string error;
    const std::string name = setup.Register(engine, setup.TrackIndex("Canyon Ring"), presented ? &shown : nullptr,
                                            true, error);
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
    std::string error;
    auto setup = BattleSetup::Create(BattleSetup::Options{}, error);
    ASSERT_NE(setup, nullptr) << error;
    const Snapshot bare = RunBattle(*setup, false, 12.0f);
    const Snapshot shown = RunBattle(*setup, true, 12.0f);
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

}  // namespace
}  // namespace sr
