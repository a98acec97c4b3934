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
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RaceAds.h"
#include "ui/UiBuilder.h"

namespace sr {

InterstitialShowController& GarageAds::BuildPreRaceStep(GameObject& host, GameAssets& assets) {
    RaceAdServices services;
    if (assets.highwayBattles) services = assets.highwayBattles->adServices;
    if (!services.adsController) services.adsController = [&assets] { return assets.ads(); };
    services.frequency = &assets.adFrequencyManager;
    return RaceAds::AddInterstitialStep(host, services, true, true, nullptr);
}

void GarageAds::ConnectTestDriveReturn(General& starter, GameAssets& assets) {
    TestDriveManager& testDrive = assets.testDriveManager;
    starter.testDriveInProgress = [&testDrive] {
        return testDrive.IsTestDriveInProgreess() ? testDrive.GetTestDriveCarId() : std::string();
    };
    starter.endTestDrive = [&testDrive] { testDrive.EndTestDrive(); };
    // The shop's card names the car just tried once it stands on the turntable again.
    starter.onTestCarPlaced = [&starter] {
        if (auto* info = starter.scene().FindObjectOfType<CarInfoController>()) info->UpdateCarInfo();
    };
}

namespace {
Button& Face(const UiBuilder& ui, GameObject& panel, const char* name, const char* caption, ButtonStyle style,
             const Vector2& size) {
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

    // The test drive is a free drive in the car on show. Until tracks can be picked for it,
    // it runs on the first track, as the garage's own free drive does.
    const auto startFreeDrive = parts.options.startFreeDrive;
    button.openTrackSelection = [](RaceMode, std::function<void(const std::string&)> picked) {
        if (picked) picked({});
    };
    button.loadRace = [startFreeDrive](const std::string&) {
        if (startFreeDrive) {
            startFreeDrive();
        } else {
            Log::Error("Test drive: this game has no free drive to run it in");
        }
    };
    if (!startFreeDrive) UiBuilder::SetAvailable(start, false, "Not available here");
    return panel;
}

}  // namespace sr
