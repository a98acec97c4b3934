#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdFrequencyManager.h"
#include "ads/TestDriveManager.h"
#include "analytics/AnalyticsReporter.h"
#include "analytics/UserFlowManager.h"
#include "boot/InitializationMode.h"
#include "boot/PreLoader.h"
#include "boot/StoredPlayerSettings.h"
#include "camera/CameraModeSettings.h"
#include "car/CarCatalogue.h"
#include "car/PlayerCarList.h"
#include "config/SocialFeaturesConfigManager.h"
#include "config/QualitySwitchSettings.h"
#include "events/VoidEvent.h"
#include "garage/CarPictureCache.h"
#include "garage/PaintMaterialDatabase.h"
#include "garage/WheelDatabase.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Notification.h"
#include "platform/render/QualitySettings.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/services/NoAndroidRuntime.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalAppServices.h"
#include "platform/services/LocalAttributionService.h"
#include "platform/services/LocalConsentService.h"
#include "platform/services/LocalDeviceInfo.h"
#include "platform/services/HttpRemoteConfigService.h"
#include "platform/services/SdlUrlOpener.h"
#include "platform/services/ServiceSettings.h"
#include "platform/store/PrefStore.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerDiamondsData.h"
#include "progression/DefaultTracksList.h"
#include "progression/PlayerTournamentTicketsData.h"
#include "progression/PlayersTrackInventory.h"
#include "progression/RacerLevelBalance.h"
#include "progression/RewardsConfigHolder.h"
#include "progression/TrackDatabase.h"
#include "progression/TrackMilestoneList.h"
#include "progression/WinStreakData.h"
#include "scenes/GarageScene.h"
#include "scenes/WheelPartMeshes.h"
#include "tournament/TournamentManager.h"
#include "tuning/CarTuningExperinceManager.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {

class AdsController;
class AnalyticsController;
class Engine;
class Renderer;
class HighwayBattleAssets;
struct FreeDriveSceneAssets;

/// How the game's long-lived data is found.
struct GameAssetsOptions {
    std::filesystem::path dataDir;          ///< the save folder
    std::filesystem::path assetsRoot;       ///< authored data; empty = the default assets folder
    std::string deviceProfile = "desktop";  ///< "desktop" or "phone"
    /// The remote configuration's address for this run (`--remote-config`); none: the settings' one.
    std::optional<std::string> remoteConfigUrl;
};

/// What the last boot did, for the command line and the scenes after it.
struct BootOutcome {
    bool finished = false;
    InitializationMode mode = InitializationMode::CreateNewSave;
};

/// The data assets that live for the whole run (wallets, garage, catalogues,
/// managers, settings assets) and the outside services, created once at
/// start-up and handed by reference to every scene builder.
class GameAssets {
public:
    /// Opens the store and loads the authored data; null with `error` set
    /// ("cars/car_specs.json: cars[2].MaxWeight: ...") when an asset is malformed.
    static std::unique_ptr<GameAssets> Create(Engine& engine, const GameAssetsOptions& options,
                                              std::string& error);

    ~GameAssets();
    GameAssets(const GameAssets&) = delete;
    GameAssets& operator=(const GameAssets&) = delete;

    const std::filesystem::path dataDir;
    PrefStore store;
    ResourceLoader resources;
    ServiceSettings serviceSettings;
    CarCatalogue cars;

    PlayerCarList playerCarList;
    CarTuningExperinceManager carTuningExperince{playerCarList};  ///< research points of the garage's cars
    CarPictureCache carPictures;  ///< the car list's pictures, made once per look
    PaintMaterialDatabase paintMaterials = PaintMaterialDatabase::Authored();  ///< the four paint finishes
    WheelDatabase wheelDatabase;  ///< the rim catalogue and its prices
    WheelPartMeshes wheelParts;   ///< rims, tyres, brake discs and calipers as drawn
    /// The window's renderer while there is one (pictures drawn offscreen); null headless.
    Renderer* renderer = nullptr;
    PlayerCreditsData playerCredits;
    PlayerDiamondsData playerDiamonds;
    PlayerTournamentTicketsData playerTournamentTickets;
    WinrateDifficultyManager winrateDifficultyManager;
    RewardsConfigHolder rewardsConfigHolder;
    RacerLevelBalance racerLevelBalance{rewardsConfigHolder};
    WinStreakData winStreakData{store};
    TrackDatabase trackDatabase;  ///< every track, from the authored track files
    DefaultTracksList defaultTracksList;
    PlayersTrackInventory tracksInventory{store, defaultTracksList};
    TrackMilestoneList trackMilestoneList{store};  ///< one ring per track
    TournamentManager tournamentManager;  ///< the cups, their counters and the run in progress
    InputSettingsManager inputSettingsManager;
    CameraModeSettings cameraModeSettings;
    QualitySettings qualitySettings;  ///< the run's graphics quality level, followed by the renderer
    /// Thresholds of the automatic quality switch (settings/quality_switch.json; the remote "quality" record).
    QualitySwitchSettings qualitySwitchSettings;
    AdFrequencyManager adFrequencyManager;  ///< when interstitials show, what a rewarded video pays
    TestDriveManager testDriveManager{store};  ///< the granted test drive and the one in progress

    LocalAppServices appServices;
    LocalConsentService consentService;
    LocalAttributionService attributionService;
    LocalAdMediationService adMediationService;
    LocalAnalyticsService analyticsService;
    LocalDeviceInfo device;
    /// The remote configuration: fetched once at start-up, its last good document cached in the data folder.
    HttpRemoteConfigService remoteConfigService;
    /// Raised after each applied remote configuration fetch.
    ArchitectureTools::Events::VoidEvent remoteConfigsInitialized;
    /// The community link (the "socialfeatures" record replaces it) and how links are opened.
    SocialFeaturesConfigManager socialFeaturesConfig{SocialFeaturesConfig::DefaultDiscordServerURL};
    SdlUrlOpener urlOpener;
    NoAndroidRuntime androidRuntime;
    /// The user-flow counters and where every part of the game reports to analytics.
    UserFlowManager userFlow{store, analyticsService, attributionService};
    AnalyticsReporter analytics{userFlow};

    /// The run can ask the privacy question in its window (the windowed game); others never ask.
    bool askConsent = false;
    /// The stored settings the boot applied (the master volume waits here for the mixer).
    StoredPlayerSettings appliedSettings;
    BootOutcome bootOutcome;
    /// Raised when the boot has initialized the save, just before the garage is asked for
    /// (after the privacy question when the window asks it).
    Notification<> BootFinished;
    /// The boot's calls into stores built elsewhere (test drives, track
    /// milestones, tournaments, track inventory), set where those stores are made.
    PreLoader::SaveHooks bootSaveHooks;
    /// Raised when the garage's current car changes (the rating displays follow).
    ArchitectureTools::Events::VoidEvent updatePerformanceRating;
    /// The top bar's layout channels, raised by the menus (the track selection and the car menu).
    ArchitectureTools::Events::VoidEvent activateNoBackMenu;
    ArchitectureTools::Events::VoidEvent activateFullMenu;
    ArchitectureTools::Events::VoidEvent activateCarSelectMenu;
    /// The input and the ways out of the garage, set by whoever runs the game before it loads the garage.
    GarageSceneOptions garageOptions;
    /// The ads controller the boot started (kept across scene loads); null before the boot or after the run.
    AdsController* ads() const;
    /// The analytics controller the boot built (kept across scene loads); null before the boot.
    AnalyticsController* analyticsController() const;
    /// The player's privacy answer given to every outside service at once: the
    /// ads controller and its SDK, analytics and attribution.
    void ApplyConsent(bool given);

    /// Matchmaking, battle tuning, tracks and roads of the highway battles (made once the catalogue is loaded).
    std::unique_ptr<HighwayBattleAssets> highwayBattles;

    /// The name of the remote configuration's cache in the data folder.
    static constexpr const char* RemoteConfigCacheFile = "remote_config.json";

private:
    /// Points the remote configuration at its address, time-out, size limit and cache.
    void ConfigureRemoteConfig(const GameAssetsOptions& options);
    /// Tracks, milestones and rewards once the tracks are loaded; the boot's store hooks.
    void ConnectProgression();
    /// The garage, tuning, matchmaking, cups and races report to `analytics`.
    void ConnectAnalytics();

public:
    /// Posts the analytics log to `serviceSettings.analyticsUploadUrl` from now on (none when empty).
    void SetUpAnalyticsUpload();

private:
    GameAssets(Engine& engine, const GameAssetsOptions& options, const std::filesystem::path& assetsRoot);
    /// Loads the cups and joins the tournament to the boot, the wallets and the matchmaker.
    bool LinkTournaments(std::string& error);
    /// How a free drive pays its experience and milestone cash.
    void LinkFreeDriveRewards(std::size_t track, FreeDriveSceneAssets& scene);

    /// The engine whose scenes reference these assets: they are unloaded before the assets go.
    Engine& engine_;
};

}  // namespace sr
