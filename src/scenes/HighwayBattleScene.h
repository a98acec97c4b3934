#pragma once

#include <string>

#include "race/RaceRewardAssets.h"
#include "scenes/RaceAds.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class BotAiConfigManager;
class CarSetupState;
class CarResources;
class MatchMaker;
class MeetupManager;
class PlayerCarList;
class Scene;
class TrafficDensityConfigManager;
class TournamentManager;
class WinrateDifficultyManager;
struct BuiltRoad;
struct HandlingModeSettings;
struct PathControllerAiSettings;

/// The long-lived assets a highway battle scene refers to.
struct HighwayBattleSceneAssets {
    PlayerCarList* playerCarList = nullptr;
    const CarResources* carResources = nullptr;
    MeetupManager* meetupManager = nullptr;
    MatchMaker* matchMaker = nullptr;
    WinrateDifficultyManager* winrateDifficultyManager = nullptr;
    BotAiConfigManager* botAiConfig = nullptr;
    TrafficDensityConfigManager* trafficDensity = nullptr;
    const PathControllerAiSettings* pathControllerAiSettings = nullptr;
    HandlingModeSettings* botHandlingModeSettings = nullptr;
    ArchitectureTools::Events::VoidEvent* raceInitialized = nullptr;
    /// What the results pay into; empty: the outcome is recorded, nothing is paid.
    RaceRewardAssets rewards;
    bool tournamentActive = false;
    TournamentManager* tournamentManager = nullptr;  ///< settles a tournament battle's result
    /// The player's car drives itself for the whole battle (headless battles).
    bool playerSelfDrives = false;
    /// An opponent chosen outside the rival list (headless battles); null: the rival or tournament opponent.
    const CarSetupState* opponentOverride = nullptr;
    /// The post-race interstitial and the doubled reward's video; empty: no ads.
    RaceAdServices ads;
};

/// Builds the highway battle scene of a track: its road with colliders,
/// navigation points and traffic, the spawn points, the spawner, the session
/// with its match rules, balancing, scoring, countdown and overlay logic, and
/// the result controller. The scene's physics world must exist (one per engine).
class HighwayBattleScene {
public:
    /// Names of the scene's objects, for tests and tools.
    static constexpr const char* kSessionObject = "HighwayBattleSession";
    static constexpr const char* kRoadObject = "Road";

    static void Build(Scene& scene, const BuiltRoad& road, const HighwayBattleSceneAssets& assets);
};

}  // namespace sr
