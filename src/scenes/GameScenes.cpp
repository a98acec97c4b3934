/*
 * Fills each scene with its objects and connects them to the long-lived assets. RegisterAll stores
 * one builder per scene name, and the scene manager runs it when that scene is loaded. The
 * start-up scene carries the most wiring: remote configuration, the privacy question, analytics,
 * ads and attribution are made first, then the PreLoader receives references to them and runs the
 * boot. When the save is initialised, the outcome is written into the assets and BootFinished is
 * raised. The builders hold the assets by reference, so these must outlive the registrations.
 */
#include "scenes/GameScenes.h"

#include "ads/AdsController.h"
#include "ads/LocalAdScreen.h"
#include "analytics/AnalyticsController.h"
#include "boot/PreLoader.h"
#include "config/RemoteConfigController.h"
#include "platform/core/Engine.h"
#include "platform/services/AttributionStarter.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/PreRaceScene.h"
#include "ui/ConsentDialog.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"

namespace sr {

void GameScenes::RegisterAll(SceneManager& scenes, GameAssets& assets) {
    scenes.RegisterScene(StartupSceneName, [&assets](Scene& scene) { BuildStartupScene(scene, assets); });
    scenes.RegisterScene(GarageSceneName, [&assets](Scene& scene) { BuildGarageScene(scene, assets); });
    if (assets.highwayBattles) {
        assets.highwayBattles->RegisterScenes(scenes);
        // The meetup before each track's battles.
        for (std::size_t i = 0; i < assets.highwayBattles->tracks.size(); ++i) {
            // The index is captured by value, as the builder runs after this loop has ended; a
            // reference to i would dangle. It has to keep naming the same track, so the track list
            // should not be reordered after registration.
            scenes.RegisterScene(assets.highwayBattles->tracks[i].PreBattleSceneName,
                                 [&assets, i](Scene& scene) { PreRaceScene::Build(scene, assets, i); });
        }
    }
}

namespace {

/// The remote configuration of the start-up scene, each key handed to the asset that uses it.
RemoteConfigController& BuildRemoteConfig(Scene& scene, GameAssets& assets) {
    auto& remote = scene.CreateGameObject("RemoteConfigController").AddComponent<RemoteConfigController>();
    // The limit is one second longer than the request's own time-out: 5000 ms in the settings
    // gives 6 seconds here. A slow request thus reaches its own time-out first. The service must
    // already be configured, which GameAssets::Create does.
    remote.Configure(&assets.remoteConfigService, &assets.store,
                     assets.remoteConfigService.settings().http.timeout + std::chrono::seconds(1));
    remote.RemoteConfigsInitialized = &assets.remoteConfigsInitialized;
    // Each callback takes one parsed record to the asset that owns those values. They run when a
    // configuration is applied, which is after this function has returned, so they capture the
    // assets and no locals.
    remote.InputSettings = [&assets](const InputSettingsConfig& c) { assets.inputSettingsManager.InitializeFromConfig(c); };
    remote.CameraSettings = [&assets](const CameraSettingsConfig& c) { assets.cameraModeSettings.InitializeFromConfig(c); };
    remote.Rewards = [&assets](const RewardsConfig& c) { assets.rewardsConfigHolder.InitializeFromConfig(c); };
    remote.Winrate = [&assets](const GameplayConfig& c) { assets.winrateDifficultyManager.InitializeFromConfig(c); };
    remote.QualitySwitch = [&assets](const QualitySwitchConfig& c) { assets.qualitySwitchSettings.InitializeFromConfig(c); };
    remote.DefaultTracks = [&assets](const DefaultTracksConfig& c) { assets.defaultTracksList.InitializeFromConfig(c); };
    remote.AdManager = [&assets](const AdFrequencyManagerConfig& c) { assets.adFrequencyManager.InitializeFromConfig(c); };
    remote.SocialFeatures = &assets.socialFeaturesConfig;
    // Without battle assets these four callbacks stay unset. The captured pointer is owned by the
    // assets and is good for as long as they keep highwayBattles.
    if (HighwayBattleAssets* battles = assets.highwayBattles.get()) {
        remote.Matchmaking = [battles](const MatchmakingConfig& c) { battles->meetupConfig.InitializeFromConfig(c); };
        remote.BotAi = [battles](const BotAiConfig& c) { battles->botAiConfig.InitializeFromConfig(c); };
        remote.TrafficDensity = [battles](const TrafficDensityConfig& c) { battles->trafficDensity.InitializeFromConfig(c); };
        // The steering helpers are the same for every car: the player's and the bots' handling alike.
        remote.Handling = [battles](const HandlingConfig& c) {
            battles->botHandlingModeSettings.InitializeFromConfig(c);
            battles->playerHandlingModeSettings.InitializeFromConfig(c);
        };
    }
    return remote;
}

}  // namespace

// The order follows the dependencies: ads takes the analytics controller, and the PreLoader takes
// both of them, the attribution starter and the remote configuration's state. A new service that
// the boot needs has to be created before refs is filled.
void GameScenes::BuildStartupScene(Scene& scene, GameAssets& assets) {
    RemoteConfigController& remote = BuildRemoteConfig(scene, assets);
    BuildConsentQuestion(scene, assets);

    auto& analytics = scene.CreateGameObject("AnalyticsController").AddComponent<AnalyticsController>();
    analytics.Configure(&assets.analyticsService, &assets.store, &assets.userFlow, &assets.analytics);

    auto& ads = scene.CreateGameObject("AdsController").AddComponent<AdsController>();
    const ServiceSettings& services = assets.serviceSettings;
    ads.Configure(&assets.adMediationService, &analytics, &assets.adFrequencyManager,
                  {services.adMediationSdkKey, services.interstitialUnitId, services.rewardedUnitId,
                   services.mediationPlatformName});
    ads.SetAttribution(&assets.attributionService);
    // The local network's ads are drawn on the game's own card, over every screen.
    LocalAdScreen::Build(scene, assets.adMediationService);

    auto& attribution = scene.CreateGameObject("AttributionStarter").AddComponent<AttributionStarter>();
    attribution.Configure(&assets.attributionService, assets.serviceSettings.attributionDevKey);

    auto& preLoader = scene.CreateGameObject("PreLoader").AddComponent<PreLoader>();
    PreLoader::References refs;
    refs.store = &assets.store;
    refs.appServices = &assets.appServices;
    refs.consentService = &assets.consentService;
    refs.consentTemplates = &assets.serviceSettings.consentTemplates;
    refs.attributionStarter = &attribution;
    refs.adsController = &ads;
    refs.analyticsController = &analytics;
    refs.device = &assets.device;
    refs.inputSettingsManager = &assets.inputSettingsManager;
    refs.cameraModeSettings = &assets.cameraModeSettings;
    refs.playerCredits = &assets.playerCredits;
    refs.playerDiamonds = &assets.playerDiamonds;
    refs.winrateDifficultyManager = &assets.winrateDifficultyManager;
    refs.playerCarList = &assets.playerCarList;
    refs.defaultCarList = &assets.cars.defaultCars;
    refs.opponentsList = &assets.cars.carList;
    // The hooks are copied here, so all of them must be set before this scene is built. One
    // assigned to the assets later would not reach this boot.
    refs.saveHooks = assets.bootSaveHooks;
    // Lets the boot ask whether the remote configuration has settled without knowing its
    // controller. The controller belongs to this scene, so the callback may be used only while it
    // exists.
    refs.remoteConfigSettled = [&remote] { return remote.Settled(); };
    refs.applySettings = [&assets](const StoredPlayerSettings& settings) {
        // The master volume waits in the assets for the audio mixer.
        assets.appliedSettings = settings;
        assets.qualitySettings.SetLevel(settings.qualityLevel, /*applyExpensiveChanges=*/true);
        // Writes to the shared vehicle settings, so the stored choices hold for scenes loaded
        // afterwards, not just this one.
        settings.ApplyTo(VehicleSettings::Instance());
    };
    preLoader.Configure(std::move(refs));
    preLoader.SaveInitialized.Subscribe([&assets](InitializationMode mode) {
        // The outcome is stored before BootFinished is raised, so its listeners can already read
        // the mode. Setting finished also lets later privacy answers through to the services, as
        // the handler in ConnectAnalytics ignores them until then.
        assets.bootOutcome.finished = true;
        assets.bootOutcome.mode = mode;
        assets.BootFinished.Invoke();
    });
}

// Reads askConsent and garageOptions.input while the scene is being built, so both must be set
// before the start-up scene loads.
void GameScenes::BuildConsentQuestion(Scene& scene, GameAssets& assets) {
    if (!assets.askConsent) {
        assets.consentService.SetDialog({});  // nothing to draw it on: the boot does not ask
        return;
    }
    UiBuilder ui(scene);
    UiFocusNavigator& navigator = UiFocusNavigator::Create(ui, assets.garageOptions.input);
    ConsentDialog& dialog = ConsentDialog::Build(ui, &navigator, kConsentCanvasOrder);
    LocalConsentService& consent = assets.consentService;
    // Nothing is shown yet; the consent service calls this when it wants an answer. The dialog is
    // held by reference and lives in this scene, which is why the answer handler removes the
    // callback.
    consent.SetDialog([&dialog, &consent](std::function<void(bool)> answer) {
        dialog.Show(
            [&consent, answer = std::move(answer)](bool accepted) {
                // Cleared before the answer is passed on, because the answer may let the boot move
                // on and leave this scene. The handler now running is a separate object from the
                // one being cleared, so it can still call answer.
                consent.SetDialog({});  // the dialog goes with this scene
                answer(accepted);
            },
            consent.StoredAnswer(), /*mayClose=*/false);
    });
}

void GameScenes::BuildGarageScene(Scene& scene, GameAssets& assets) {
    // The options are read when the garage is loaded, not when it is registered, so changes made
    // in between still count.
    GarageScene::Build(scene, assets, assets.garageOptions);
}

}  // namespace sr
