/*
 * Builds the data and services that last for the whole run and joins them to each other. Create is
 * the way in: it constructs the object, reads the service settings, loads the catalogues, makes
 * the battle assets, then links tournaments, progression and analytics, giving up with null at the
 * first load that fails. Later stages read what earlier ones filled, so their order matters. Most
 * links are raw pointers or callbacks into this one object, which therefore has to stay at its
 * address and outlive the scenes using it. The ads and analytics controllers are made later by the
 * start-up scene, so they are looked up at the moment of use.
 */
#include "scenes/GameAssets.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "analytics/AnalyticsController.h"
#include "ai/PathControllerAiSettingsLoader.h"
#include "car/CarCatalogueLoader.h"
#include "config/RemoteConfigController.h"
#include "progression/TrackMilestoneManager.h"
#include "progression/TrackMilestonesLoader.h"
#include "scenes/FreeDriveScene.h"
#include "scenes/HighwayBattleAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpUrl.h"
#include "platform/services/HttpUploadTransport.h"
#include "platform/services/ServiceSettingsLoader.h"
#include "tournament/TournamentCupsLoader.h"

namespace sr {

// Members are initialised in the order the class declares them, not the order written here, and
// the default initialisers in the header run in that same sequence. The store and the car
// catalogue are declared ahead of the members built from them, and userFlow comes after the two
// services it takes. Moving a declaration can hand a constructor an object that does not exist
// yet. Nothing is loaded at this point: serviceSettings and cars are filled afterwards by Create.
GameAssets::GameAssets(Engine& engine, const GameAssetsOptions& options,
                       const std::filesystem::path& assetsRoot)
    : dataDir(options.dataDir),
      store(PrefStore::FileIn(options.dataDir)),
      resources(assetsRoot),
      playerCarList(store, cars.carList),
      playerCredits(store),
      playerDiamonds(store),
      playerTournamentTickets(store),
      winrateDifficultyManager(store),
      tournamentManager(store),
      appServices(engine.mainThread()),
      consentService(engine.mainThread(), serviceSettings, store),
      attributionService(options.dataDir / "attribution.jsonl"),
      adMediationService(engine.mainThread(), engine.time()),
      analyticsService(engine.mainThread(), options.dataDir / "analytics.jsonl"),
      device(options.deviceProfile),
      remoteConfigService(engine.mainThread(), {}),
      engine_(engine) {
    // The interval between interstitials is real time since start-up.
    adFrequencyManager.realtimeSinceStartup = [&engine] { return engine.time().realtimeSinceStartup(); };
    // These hooks capture this and run only when the boot calls them, so nothing is loaded or
    // saved during construction.
    bootSaveHooks.testDriveCreateNewSave = [this] { testDriveManager.CreateNewSave(); };
    bootSaveHooks.testDriveLoad = [this] { testDriveManager.Load(); };
}

// Searches the persistent scene on each call instead of keeping a pointer, so a controller that
// has not been made yet, or is already gone, gives null. Callers have to check for that.
AdsController* GameAssets::ads() const { return engine_.scenes().persistentScene().FindObjectOfType<AdsController>(); }

AnalyticsController* GameAssets::analyticsController() const {
    return engine_.scenes().persistentScene().FindObjectOfType<AnalyticsController>();
}

void GameAssets::ApplyConsent(bool given) {
    // The controllers hand the answer to their SDKs; without them (a run that
    // never booted its services) the services still learn it.
    if (AnalyticsController* analyticsCtl = analyticsController()) {
        analyticsCtl->SetConsentGiven(given);
    } else {
        analyticsService.SetConsent(given);
    }
    // Attribution is told directly in both cases, as no controller stands in front of it here.
    attributionService.SetConsent(given);
    if (AdsController* adsCtl = ads()) {
        adsCtl->SetConsentGiven(given);
    } else {
        adMediationService.SetHasUserConsent(given);
    }
    Log::Infof("Privacy answer now {}: ads, analytics and attribution told", given ? "agreed" : "declined");
}

// The scenes' components hold references to these assets (event channels, wallets,
// the garage) and let go of them as they are destroyed, so the scenes go first.
GameAssets::~GameAssets() { engine_.scenes().UnloadAll(); }

// Needs serviceSettings to be loaded, so Create calls it after the settings loader. The address
// from the options wins whenever it is present, even as an empty string; only an absent one falls
// back to the settings.
void GameAssets::ConfigureRemoteConfig(const GameAssetsOptions& options) {
    HttpRemoteConfigService::Settings remote;
    remote.url = options.remoteConfigUrl.value_or(serviceSettings.remoteConfigUrl);
    remote.http.timeout = std::chrono::milliseconds(serviceSettings.remoteConfigTimeoutMs);
    remote.http.maxResponseBytes = static_cast<std::size_t>(serviceSettings.remoteConfigMaxBytes);
    remote.http.userAgent = std::string("StreetRacer/") + SR_VERSION;
    remote.cacheFile = dataDir / RemoteConfigCacheFile;
    remoteConfigService.Configure(std::move(remote));
    remoteConfigService.SetDocumentCheck(&RemoteConfigController::CheckDocument);
}

// Needs highwayBattles with its tracks in place. It stores pointers to members declared before
// highwayBattles, which are destroyed after it, so they stay valid for its whole life.
void GameAssets::ConnectProgression() {
    trackDatabase = TrackDatabase::FromDefinitions(highwayBattles->tracks);
    // Each ring is registered under its track's name, and LinkFreeDriveRewards finds it again by
    // that name. This has to happen before Create passes the list to the milestones loader.
    for (const TrackData& track : trackDatabase.TracksList) trackMilestoneList.AddTrack(track.TrackName);
    bootSaveHooks.initializeTrackStates = [this] { trackMilestoneList.InitializeTrackStates(); };
    bootSaveHooks.loadTrackInventory = [this] { tracksInventory.LoadFromSave(); };

    highwayBattles->testDriveManager = &testDriveManager;
    // A callback, not a pointer, because the ads controller does not exist until the start-up
    // scene is built.
    highwayBattles->adServices.adsController = [this] { return ads(); };
    highwayBattles->adServices.frequency = &adFrequencyManager;
    highwayBattles->adServices.recordUserFlow = [this](const std::string& name) { analytics.UserFlow(name); };

    RaceRewardAssets& rewards = highwayBattles->rewards;
    rewards.store = &store;
    rewards.creditsData = &playerCredits;
    rewards.diamondsData = &playerDiamonds;
    rewards.winStreakData = &winStreakData;
    rewards.carTuningExperienceManager = &carTuningExperince;
    rewards.racerLevelBalance = &racerLevelBalance;
    rewards.rewardsConfigHolder = &rewardsConfigHolder;
}

// Can be called again after the settings change: each path sets the upload, so a transport from an
// earlier call never stays in place by accident. An empty address or another scheme sets an empty
// one.
void GameAssets::SetUpAnalyticsUpload() {
    const std::string& url = serviceSettings.analyticsUploadUrl;
    if (url.empty()) {
        analyticsService.SetUpload({});
        return;
    }
    const std::string scheme = HttpUrl::SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        Log::Errorf("Analytics upload address is not http or https; the events stay in the data folder");
        analyticsService.SetUpload({});
        return;
    }
    // Keeps the time-out between 1 and 60 seconds: a setting of 0 becomes 1 and 300 becomes 60.
    const auto timeout = std::chrono::seconds(std::clamp(serviceSettings.analyticsUploadTimeoutSeconds, 1, 60));
    analyticsService.SetUpload(MakeHttpUploadTransport(url, timeout));
    Log::Info("Analytics batches are posted to the configured collector");
}

// Runs last in Create, since it reads the loaded settings and subscribes to objects the earlier
// stages have set up. It adds subscriptions without removing old ones, so a second call would
// report each event twice.
void GameAssets::ConnectAnalytics() {
    SetUpAnalyticsUpload();
    // A later answer (from the settings) reaches the services at once; the
    // boot hands them the first one itself.
    consentService.AnswerChanged.Subscribe([this](bool given) {
        if (bootOutcome.finished) ApplyConsent(given);
    });
    // Both limits are at least 1, so a setting of 0 gives one file of 1024 bytes. The size is
    // widened before the multiplication: 3000000 KiB becomes 3072000000 bytes, which would not fit
    // a 32-bit int.
    analyticsService.log().SetLimits(EventLogLimits{
        static_cast<std::uintmax_t>(std::max(serviceSettings.analyticsFileKiB, 1)) * 1024,
        std::max(serviceSettings.analyticsFiles, 1)});
    playerCarList.SetReporter(&analytics);
    carTuningExperince.SetReporter(&analytics);
    winrateDifficultyManager.BattleWon.Subscribe(
        [this](int wins, int races) { analytics.BattleWin(wins, races); });
    winrateDifficultyManager.OpponentDifficultyGained.Subscribe([this](float now, float before, int races) {
        analytics.OpponentDifficultyGain(now, before, races);
    });
    tournamentManager.TournamentBetPlaced.Subscribe(
        [this](int cash, const std::string& cupId) { analytics.TournamentBetPlaced(cash, cupId); });
    tournamentManager.TournamentWin.Subscribe([this](int wins, int bets, const std::string& cupId) {
        analytics.TournamentWin(wins, bets, cupId);
    });
    RaceRewardAssets& rewards = highwayBattles->rewards;
    rewards.reportReward = [this](bool tournament, int cash, int xp, int gems) {
        tournament ? analytics.TournamentReward(cash, xp, gems) : analytics.HighwayBattleReward(cash, xp, gems);
    };
    rewards.recordUserFlow = [this](const std::string& name) { analytics.UserFlow(name); };
    rewards.anyRaceStarted = [this] { analytics.AnyRaceStarted(); };
}

// Every early return destroys the half-built object, and its destructor unloads the engine's
// scenes even then. The loader that failed has been given error to fill in.
std::unique_ptr<GameAssets> GameAssets::Create(Engine& engine, const GameAssetsOptions& options,
                                               std::string& error) {
    const std::filesystem::path root =
        options.assetsRoot.empty() ? ResourceLoader::DefaultRoot() : options.assetsRoot;
    std::unique_ptr<GameAssets> assets(new GameAssets(engine, options, root));
    // The settings come first because the ad network, the remote configuration and the analytics
    // upload are all set up from them.
    if (!ServiceSettingsLoader::Load(assets->resources, options.dataDir, assets->serviceSettings, error))
        return nullptr;
    assets->adMediationService.settings() = assets->serviceSettings.localAdNetwork;
    assets->ConfigureRemoteConfig(options);
    if (!CarCatalogueLoader::Load(assets->resources, assets->cars, error)) return nullptr;
    if (!WheelDatabase::Load(assets->resources, assets->wheelDatabase, error)) return nullptr;
    assets->qualitySwitchSettings.engineQuality = &assets->qualitySettings;
    if (!assets->qualitySwitchSettings.Load(assets->resources, error)) return nullptr;
    // Made after the car catalogue has loaded, since it is given that car list. The loads below,
    // LinkTournaments and ConnectProgression all write into it.
    assets->highwayBattles = std::make_unique<HighwayBattleAssets>(
        assets->cars.carList, assets->resources, assets->store, engine.random(), assets->playerCarList,
        assets->winrateDifficultyManager);
    if (!PathControllerAiSettingsLoader::Load(assets->resources,
                                              assets->highwayBattles->pathControllerAiSettings, error))
        return nullptr;
    if (!assets->highwayBattles->botHandlingModeSettings.Load(assets->resources,
                                                              HandlingModeSettings::BotAssetFile, error))
        return nullptr;
    if (!assets->highwayBattles->playerHandlingModeSettings.Load(assets->resources,
                                                                 HandlingModeSettings::PlayerAssetFile, error))
        return nullptr;
    if (!assets->LinkTournaments(error)) return nullptr;
    assets->ConnectProgression();
    if (!TrackMilestonesLoader::Load(assets->resources, assets->trackMilestoneList, error)) return nullptr;
    assets->ConnectAnalytics();
    return assets;
}

// The cups are read into a local list, so a failed load returns before the manager, the wallets or
// the hooks are touched.
bool GameAssets::LinkTournaments(std::string& error) {
    std::vector<TournamentCupData> cups;
    if (!TournamentCupsLoader::Load(resources, cups, error)) return false;
    tournamentManager.SetCups(std::move(cups));
    tournamentManager.SetWallets(&playerCredits, &playerDiamonds);
    bootSaveHooks.initializeCupStates = [this] { tournamentManager.InitializeCupStates(); };
    highwayBattles->matchMaker.tournamentManager = &tournamentManager;
    highwayBattles->tournamentManager = &tournamentManager;
    // Lets the battle assets have a free drive's rewards filled in by track index, without knowing
    // this class.
    highwayBattles->freeDriveRewards = [this](std::size_t track, FreeDriveSceneAssets& scene) {
        LinkFreeDriveRewards(track, scene);
    };
    highwayBattles->credits = &playerCredits;
    highwayBattles->diamonds = &playerDiamonds;
    return true;
}

// The track index is used unchecked and has to be within highwayBattles->tracks. The multipliers
// are read now, so a configuration applied later reaches the next scene that is linked, not this
// one.
void GameAssets::LinkFreeDriveRewards(std::size_t track, FreeDriveSceneAssets& scene) {
    scene.store = &store;
    scene.CloseCallScoreMult = rewardsConfigHolder.CloseCallScoreMult;
    scene.DistanceDrivenScoreMult = rewardsConfigHolder.DistanceDrivenScoreMult;
    scene.FreeDriveScoreXpMult = rewardsConfigHolder.FreeDriveScoreXpMult;
    scene.addExperienceToCurrentCar = [this](int xp) { return carTuningExperince.AddExperienceToCurrentCar(xp); };
    scene.carTuningExperienceManager = &carTuningExperince;
    // The track's milestone ring takes the run's points and pays the milestones they pass.
    const std::string trackName = highwayBattles->tracks[track].TrackName;
    scene.recordUserFlow = [this](const std::string& name) { analytics.UserFlow(name); };
    scene.anyRaceStarted = [this] { analytics.AnyRaceStarted(); };
    scene.reportReward = [this](int cash, int xp) { analytics.FreeDriveReward(cash, xp); };
    scene.milestoneRing = trackMilestoneList.Find(trackName);
    // The name is captured by value because this callback runs long after the function has
    // returned. Earlier distance and this run's km are passed separately, while damage is passed
    // already summed: 400 before and 30 now gives 430. The report goes out before the ring is
    // looked up, so a drive on a track without a ring is still counted.
    scene.milestoneCashReward = [this, trackName](int score, int hpUsed, float km) {
        // The career's distance milestones count every track's drives before this one.
        analytics.CareerFreeDrive(trackMilestoneList.GetTotalDistance(), km,
                                  hpUsed + trackMilestoneList.GetTotalDamage());
        TrackMilestoneManager* ring = trackMilestoneList.Find(trackName);
        if (ring == nullptr) {
            Log::Errorf("Free drive on '{}': the track has no milestone ring; no cash is paid", trackName);
            return 0;
        }
        return ring->GetCashRewardForRace(score, hpUsed, km);
    };
}

}  // namespace sr
