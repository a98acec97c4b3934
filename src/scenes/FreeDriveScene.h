#pragma once

#include <functional>
#include <string>

#include "scenes/RaceAds.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class TrackMilestoneManager;

class CarObjectResources;
class PlayerCarList;
class PrefStore;
class Scene;
class CarTuningExperinceManager;
class TestDriveManager;
class TrafficDensityConfigManager;
class WalletData;
class WinrateDifficultyManager;
struct BuiltRoad;
struct HandlingModeSettings;
struct PathControllerAiSettings;

/// The long-lived assets and the reward hooks a free-drive scene refers to.
struct FreeDriveSceneAssets {
    PlayerCarList* playerCarList = nullptr;
    const CarObjectResources* carResources = nullptr;
    WinrateDifficultyManager* winrateDifficultyManager = nullptr;
    TrafficDensityConfigManager* trafficDensity = nullptr;
    const PathControllerAiSettings* pathControllerAiSettings = nullptr;
    HandlingModeSettings* botHandlingModeSettings = nullptr;
    ArchitectureTools::Events::VoidEvent* raceInitialized = nullptr;
    WalletData* credits = nullptr;
    PrefStore* store = nullptr;  ///< a run's results are stored as one write group
    /// The score multipliers of the rewards configuration.
    float CloseCallScoreMult = 1.0f;
    float DistanceDrivenScoreMult = 3.0f;
    float FreeDriveScoreXpMult = 1.0f;
    /// The track's milestone ring (adds the points, returns the cash of the milestones passed).
    std::function<int(int playerScore, int playerHpUsed, float raceDistance)> milestoneCashReward;
    /// The same ring, for the results' milestone bar; none: the bar stays empty.
    TrackMilestoneManager* milestoneRing = nullptr;
    /// Analytics: the run's user-flow counts, its restart as a race start and
    /// what it paid (cash, experience); each may be unset.
    std::function<void(const std::string&)> recordUserFlow;
    std::function<void()> anyRaceStarted;
    std::function<void(int cash, int xp)> reportReward;
    /// Pays experience to the current car.
    std::function<int(int xp)> addExperienceToCurrentCar;
    /// The current car's research points, for the balance on the results; null: no balance shown.
    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    bool testDriveInProgress = false;
    /// The test drive in progress when the scene is built: its car is spawned, and it earns no
    /// experience and leaves the garage's records alone. May be null.
    const TestDriveManager* testDriveManager = nullptr;
    /// The post-run interstitial and the doubled reward's video; empty: no ads.
    RaceAdServices ads;
    /// The car drives itself for the whole run and stays solid (headless runs).
    bool playerSelfDrives = false;
};

/// Builds the free-drive scene of a track: its road with colliders, navigation
/// points and free-ride traffic, the player's spawn point and the spawner, the
/// session with its match rules, scoring and overlay logic, the results and the
/// screen shutter. The scene's physics world must exist (one per engine).
class FreeDriveScene {
public:
    static constexpr const char* kSessionObject = "FreeDriveSession";

    static void Build(Scene& scene, const BuiltRoad& road, const FreeDriveSceneAssets& assets);
};

}  // namespace sr
