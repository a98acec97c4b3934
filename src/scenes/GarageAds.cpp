/*
 * Wires the garage to its ads: an interstitial step before a race, the return from a test drive,
 * and the shop panel that offers a test drive for a watched video. GarageScene::Build makes the
 * step and puts it into the race hooks; only after the shop and the menu panels exist does it link
 * the step and the test drive to the race loader. The callbacks hold references to the assets, the
 * scene's components and the loader, so those must outlive whatever keeps the callbacks.
 */
#include "scenes/GarageAds.h"

#include "ads/AdsController.h"
#include "ads/InterstitialShowController.h"
#include "ads/TestDriveButton.h"
#include "garage/CarInfoController.h"
#include "garage/Cars.h"
#include "garage/General.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "race/RaceLoader.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RaceAds.h"
#include "ui/UiBuilder.h"

namespace sr {

InterstitialShowController& GarageAds::BuildPreRaceStep(GameObject& host, GameAssets& assets) {
    RaceAdServices services;
    // A copy, so the defaults filled in below do not reach the shared highway battle services.
    if (assets.highwayBattles) services = assets.highwayBattles->adServices;
    // Asks at call time, so the step gets what assets.ads() returns then, not what it returned
    // while the garage was being built.
    if (!services.adsController) services.adsController = [&assets] { return assets.ads(); };
    // Set without a check, unlike its neighbours: the step uses the assets' manager even if the
    // services name another.
    services.frequency = &assets.adFrequencyManager;
    if (!services.recordUserFlow)
        services.recordUserFlow = [&assets](const std::string& name) { assets.analytics.UserFlow(name); };
    return RaceAds::AddInterstitialStep(host, services, true, true, nullptr);
}

GarageRaceHooks GarageAds::WithPreRaceStep(GarageRaceHooks hooks, InterstitialShowController& step) {
    // The two hooks are tested separately, so a game that sets only one still gets the other from
    // the step.
    if (!hooks.setInterstitialContext) {
        hooks.setInterstitialContext = [&step](bool isPreRace, bool isHighwayBattle) {
            step.isPreRace = isPreRace;
            step.isHighwayBattle = isHighwayBattle;
        };
    }
    if (!hooks.showInterstitial) hooks.showInterstitial = [&step] { step.ShowInter(); };
    return hooks;
}

void GarageAds::ConnectRaceLoading(GarageSceneParts& parts, InterstitialShowController& step) {
    RaceLoader* loader = parts.raceLoader;
    // Leaving here also skips the test drive, which needs the same loader.
    if (loader == nullptr) {
        Log::Error("Garage: no race loader; the race buttons start nothing");
        return;
    }
    step.AfterInter.Subscribe([loader] { loader->LoadRace(); });
    TestDriveButton* testDrive =
        parts.cars.testDrive != nullptr ? parts.cars.testDrive->GetComponent<TestDriveButton>() : nullptr;
    if (testDrive != nullptr) {
        // Copied now, so the hook must already be in parts when this runs.
        testDrive->openTrackSelection = parts.raceHooks.openTrackSelection;
        // The scene name is stored first because LoadRace takes no argument. This path calls the
        // loader directly, without the interstitial step.
        testDrive->loadRace = [loader](const std::string& sceneName) {
            loader->SceneName = sceneName;
            loader->LoadRace();
        };
    }
}

void GarageAds::ConnectTestDriveReturn(General& starter, GameAssets& assets) {
    TestDriveManager& testDrive = assets.testDriveManager;
    starter.testDriveInProgress = [&testDrive] {
        // An empty id means that no test drive is under way.
        return testDrive.IsTestDriveInProgreess() ? testDrive.GetTestDriveCarId() : std::string();
    };
    starter.endTestDrive = [&testDrive] { testDrive.EndTestDrive(); };
    // The shop's card names the car just tried once it stands on the turntable again.
    starter.onTestCarPlaced = [&starter] {
        // Looked up when called, because Build connects the starter before BuildShop adds the info
        // panel.
        if (auto* info = starter.scene().FindObjectOfType<CarInfoController>()) info->UpdateCarInfo();
    };
}

namespace {
Button& Face(const UiBuilder& ui, GameObject& panel, const char* name, const char* caption, ButtonStyle style,
             const Vector2& size) {
    // Centred at the panel's full size, so the four faces lie on one another and reach
    // TestDriveButton as separate objects.
    Button& face = ui.ThemedButton(name, panel, Vector2(0.5f), Vector2(0.0f), size, caption, style);
    return face;
}
}  // namespace

GameObject& GarageAds::BuildTestDrivePanel(GarageSceneParts& parts, GameObject& menu, const Vector2& position,
                                           const Vector2& size) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    GameObject& panel = ui.Element(kTestDrivePanel, menu, Vector2(1.0f, 0.0f), position, size, Vector2(1.0f, 0.0f));
    auto& button = panel.AddComponent<TestDriveButton>();
    button.adsController = assets.ads();
    button.testDriveManager = &assets.testDriveManager;
    button.storedVolume = assets.appliedSettings.masterVolume;
    button.recordUserFlow = [&assets](const std::string& name) { assets.analytics.UserFlow(name); };
    Cars& shop = parts.cars;
    button.activeCarId = [&shop] { return shop.GetActiveCarId(); };

    Button& loading = Face(ui, panel, kLoadingFace, "TEST DRIVE", ButtonStyle::Secondary, size);
    UiBuilder::SetAvailable(loading, false, "Video loading");
    Button& retry = Face(ui, panel, kRetryFace, "TEST DRIVE<br>RETRY VIDEO", ButtonStyle::Secondary, size);
    retry.onClick.AddListener([&button] { button.ReloadVideo(); });
    Button& watch = Face(ui, panel, kWatchFace, "WATCH VIDEO<br>TEST DRIVE", ButtonStyle::Secondary, size);
    watch.onClick.AddListener([&button] { button.ShowRewardedAd(); });
    Button& start = Face(ui, panel, kStartFace, "START<br>TEST DRIVE", ButtonStyle::Primary, size);
    start.onClick.AddListener([&button] { button.OpenTrackSelectMenu(); });
    button.loadingButton = &loading.gameObject();
    button.loadButton = &retry.gameObject();
    button.playButton = &watch.gameObject();
    button.startDriveButton = &start.gameObject();

    // openTrackSelection and loadRace are still unset here; ConnectRaceLoading fills them once the
    // loader exists.
    return panel;
}

}  // namespace sr
