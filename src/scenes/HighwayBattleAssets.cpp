/*
 * Keeps the objects that battle and free drive scenes share, and gives each scene a struct of
 * pointers to them as it loads. The constructor reads the tracks, and RegisterScenes then adds two
 * scene builders per track. When one runs, it fetches the track's road, built on first use, and
 * fills a new struct. Builders and scenes point back into this object, so it must stay in place
 * and outlive them.
 */
#include "scenes/HighwayBattleAssets.h"

#include "ai/SceneNavigationPointsController.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "tournament/TournamentManager.h"

namespace sr {

HighwayBattleAssets::HighwayBattleAssets(const CarList& cars, const ResourceLoader& resources,
                                         PrefStore& store, Random& random, PlayerCarList& playerCarList,
                                         WinrateDifficultyManager& winrateDifficultyManager)
    : trafficDensity(&winrateDifficultyManager),
      meetupManager(meetupConfig, cars, store, random),
      matchMaker(meetupConfig, cars, random, &winrateDifficultyManager),
      carResources(cars),
      tracks(TrackLoader::LoadFolder(resources.Root() / TrackLoader::TracksFolderName)),
      playerCarList_(playerCarList),
      winrateDifficultyManager_(winrateDifficultyManager) {
    meetupManager.ActivePlayerCarList = &playerCarList;
    matchMaker.ActivePlayerCarList = &playerCarList;
    // One empty slot per track: roads_ and tracks share their indices, so tracks must not be
    // resized or reordered afterwards.
    roads_.resize(tracks.size());
}

// Filled anew for each load, so a manager or service set after construction reaches the next
// scene. The tournament flag is likewise read at that moment, and is false without a manager.
HighwayBattleSceneAssets HighwayBattleAssets::SceneAssets() {
    HighwayBattleSceneAssets a;
    a.playerCarList = &playerCarList_;
    a.carResources = &carResources;
    a.meetupManager = &meetupManager;
    a.matchMaker = &matchMaker;
    a.winrateDifficultyManager = &winrateDifficultyManager_;
    a.botAiConfig = &botAiConfig;
    a.trafficDensity = &trafficDensity;
    a.pathControllerAiSettings = &pathControllerAiSettings;
    a.botHandlingModeSettings = &botHandlingModeSettings;
    a.raceInitialized = &raceInitialized;
    a.tournamentManager = tournamentManager;
    // A battle loaded while a cup run is in progress is that run's next battle.
    a.tournamentActive = tournamentManager != nullptr && tournamentManager->isTournamentRace();
    a.rewards = rewards;
    a.ads = adServices;
    return a;
}

FreeDriveSceneAssets HighwayBattleAssets::FreeDriveAssets(std::size_t index) {
    FreeDriveSceneAssets a;
    a.playerCarList = &playerCarList_;
    a.carResources = &carResources;
    a.winrateDifficultyManager = &winrateDifficultyManager_;
    a.trafficDensity = &trafficDensity;
    a.pathControllerAiSettings = &pathControllerAiSettings;
    a.botHandlingModeSettings = &botHandlingModeSettings;
    a.raceInitialized = &raceInitialized;
    a.credits = credits;
    a.testDriveManager = testDriveManager;
    a.ads = adServices;
    // The hook runs last, so it sees the filled struct and can replace what was set above. Left
    // unset, it is skipped.
    if (freeDriveRewards) freeDriveRewards(index, a);
    return a;
}

// The index must be below tracks.size(). The first call for a track builds its road and later
// calls return the same one. Each road is held by pointer, so its address stays valid for the
// scenes using it.
const BuiltRoad& HighwayBattleAssets::Road(std::size_t index) {
    auto& road = roads_[index];
    if (!road) {
        road = std::make_unique<BuiltRoad>(RoadBuilder::Build(tracks[index]));
        // The navigation points depend on the road alone: authored once here rather than
        // by every battle on it. A road whose points fall short is left to each scene,
        // which authors and reports it as before.
        SceneNavigationPointsController navigation;
        navigation.trafficSceneData = &road->sceneData;
        navigation.trafficRoadPath = &road->roadPath;
        if (navigation.AuthorFromTraffic()) road->navigation = navigation.Authored();
    }
    return *road;
}

// Matches any of a track's three names exactly and returns the first hit in track order, so the
// third track's battle scene name gives 2. Check for -1 before using the result as an index.
int HighwayBattleAssets::FindTrack(std::string_view name) const {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].TrackName == name || tracks[i].BattleSceneName == name ||
            tracks[i].FreeDriveSceneName == name)
            return static_cast<int>(i);
    }
    return -1;
}

void HighwayBattleAssets::RegisterScenes(SceneManager& scenes) {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // The index is captured by value, because the loop variable is gone when the scene loads.
        // Road(i) runs only then, so registering builds no roads, and a track's battle and free
        // drive share one.
        scenes.RegisterScene(tracks[i].BattleSceneName, [this, i](Scene& scene) {
            HighwayBattleScene::Build(scene, Road(i), SceneAssets());
        });
        scenes.RegisterScene(tracks[i].FreeDriveSceneName, [this, i](Scene& scene) {
            FreeDriveScene::Build(scene, Road(i), FreeDriveAssets(i));
        });
    }
}

}  // namespace sr
