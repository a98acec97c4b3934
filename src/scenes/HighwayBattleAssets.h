#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ai/BotAiConfigManager.h"
#include "ai/PathControllerAiSettings.h"
#include "events/VoidEvent.h"
#include "freedrive/TrafficDensityConfigManager.h"
#include "matchmaking/MatchMaker.h"
#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/MeetupManager.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/CarResources.h"
#include "scenes/FreeDriveScene.h"
#include "scenes/HighwayBattleScene.h"
#include "vehicle/HandlingModeSettings.h"

namespace sr {

class CarList;
class PlayerCarList;
class PrefStore;
class Random;
class ResourceLoader;
class SceneManager;
class TestDriveManager;
class TournamentManager;
class WalletData;
class WinrateDifficultyManager;

/// The long-lived data assets of highway battles: matchmaking, the battle and
/// bot tuning, traffic density, the self-driving cars' settings and handling,
/// the car resources and the tracks with their roads (built when first raced).
class HighwayBattleAssets {
public:
    HighwayBattleAssets(const CarList& cars, const ResourceLoader& resources, PrefStore& store,
                        Random& random, PlayerCarList& playerCarList,
                        WinrateDifficultyManager& winrateDifficultyManager);

    /// The references a battle scene is built with.
    HighwayBattleSceneAssets SceneAssets();
    /// The references the free-drive scene of track `index` is built with.
    FreeDriveSceneAssets FreeDriveAssets(std::size_t index);
    /// The road of track `index`, built on first use.
    const BuiltRoad& Road(std::size_t index);
    /// Index of the track with that name, battle or free-drive scene name; -1 when there is none.
    int FindTrack(std::string_view name) const;
    /// Registers the highway battle and free-drive scenes of every track under their names.
    void RegisterScenes(SceneManager& scenes);

    MeetupConfigManager meetupConfig;
    BotAiConfigManager botAiConfig;
    TrafficDensityConfigManager trafficDensity;
    MeetupManager meetupManager;
    MatchMaker matchMaker;
    /// The self-driving cars' tuning; `GameAssets::Create` fills it from assets/ai.
    PathControllerAiSettings pathControllerAiSettings;
    HandlingModeSettings botHandlingModeSettings;
    /// The handling of the player's car in headless battles, where it drives itself.
    HandlingModeSettings playerHandlingModeSettings;
    CarResources carResources;
    ArchitectureTools::Events::VoidEvent raceInitialized;
    /// The tournament whose run decides a battle's opponent source (set by the game's assets; may be null).
    TournamentManager* tournamentManager = nullptr;
    /// What battle results pay into, set by the game's assets once they exist.
    RaceRewardAssets rewards;
    WalletData* credits = nullptr;   ///< the cash wallet battle results pay into (set by the game's assets)
    WalletData* diamonds = nullptr;  ///< the gem wallet
    /// How a free drive on track `index` pays: the rewards' multipliers and the
    /// track's milestone ring and the car's experience (set by the game's assets).
    std::function<void(std::size_t index, FreeDriveSceneAssets&)> freeDriveRewards;
    std::vector<TrackDefinition> tracks;
    /// The ads around races (set by the game's assets; empty: none).
    RaceAdServices adServices;
    /// The test drives the free-drive scenes serve (set by the game's assets; may be null).
    const TestDriveManager* testDriveManager = nullptr;

private:
    PlayerCarList& playerCarList_;
    WinrateDifficultyManager& winrateDifficultyManager_;
    std::vector<std::unique_ptr<BuiltRoad>> roads_;
};

}  // namespace sr
