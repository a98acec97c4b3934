#include "boot/PreLoader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "ads/AdsController.h"
#include "analytics/AnalyticsController.h"
#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AttributionStarter.h"
#include "platform/services/IAppServices.h"
#include "platform/services/IConsentService.h"
#include "platform/services/ServiceSettings.h"
#include "platform/store/PrefStore.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerDiamondsData.h"

namespace sr {

template <typename F>
auto PreLoader::WhileAlive(F callback) {
    return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)](auto&&... args) {
        if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
    };
}

void PreLoader::Start() { StartInitialization(); }

void PreLoader::OnDestroy() {
    alive_.reset();
    if (analyticsSubscription_ != 0 && refs_.analyticsController != nullptr)
        refs_.analyticsController->AnalyticsInitialized.Unsubscribe(analyticsSubscription_);
    analyticsSubscription_ = 0;
}

void PreLoader::StartInitialization() {
    if (started_) return;  // the boot runs once per launch
    started_ = true;
    refs_.appServices->CheckAndFixDependenciesAsync(
        WhileAlive([this](DependencyStatus status) { OnDependencyCheck(status); }));
}

void PreLoader::OnDependencyCheck(DependencyStatus status) {
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
        refs_.appServices->SetAnalyticsCollectionEnabled(true);
    } else {
        Log::Errorf("Could not resolve all app services dependencies: {}", DependencyStatusName(status));
    }
    StartConsent();
}

void PreLoader::StartConsent() {
    // Subscribed before anything can start analytics, so the first notification is ours.
    analyticsSubscription_ =
        refs_.analyticsController->AnalyticsInitialized.Subscribe([this] { OnAnalyticsInitialized(); });
    refs_.consentService->Initialize(
        WhileAlive([this](const ConsentReadyStatus& status) {
            Log::Infof("Consent ready, should collect consent: {}", status.shouldCollectConsent);
            if (status.shouldCollectConsent) {
                refs_.consentService->ShowFirstLayer(WhileAlive(
                    [this](const std::vector<ServiceConsent>& consents) { OnConsentDismissed(consents); }));
            } else {
                CheckATT();
            }
        }),
        WhileAlive([this](const std::string& message) {
            Log::Errorf("Consent initialization failed: {}", message);
            CheckATT();
        }));
}

void PreLoader::OnConsentDismissed(const std::vector<ServiceConsent>& consents) {
    const ConsentTemplateIds& ids = *refs_.consentTemplates;
    const std::pair<const std::string*, const char*> services[] = {
        {&ids.appServices, "app services"}, {&ids.adMediation, "ad mediation"},
        {&ids.attribution, "attribution"},  {&ids.analytics, "analytics"},
        {&ids.adNetworkA, "ad network A"},  {&ids.adNetworkB, "ad network B"}};
    for (const ServiceConsent& consent : consents) {
        for (const auto& [templateId, service] : services) {
            if (consent.templateId == *templateId)
                Log::Infof("Consent for {}: {}", service, consent.granted ? "granted" : "denied");
        }
    }
    CheckATT();
}

void PreLoader::CheckATT() {
    // No operating-system tracking prompt exists on this platform.
    Log::Info("CheckATT");
    ContinueSystemsActivation(true);
}

void PreLoader::ContinueSystemsActivation(bool consentGiven) {
    Log::Info("ContinueSystemsActivation");
    if (refs_.attributionStarter != nullptr) refs_.attributionStarter->StartAttribution();
    refs_.adsController->ManualAwake(consentGiven);
}

void PreLoader::OnAnalyticsInitialized() {
    refs_.analyticsController->AnalyticsInitialized.Unsubscribe(analyticsSubscription_);
    analyticsSubscription_ = 0;
    appliedSettings = StoredPlayerSettings::Load(*refs_.store, *refs_.inputSettingsManager,
                                                 *refs_.cameraModeSettings, *refs_.device);
    if (refs_.applySettings) refs_.applySettings(appliedSettings);
    InitializeSaveFileVersionFromStore();
    SaveInitialized.Invoke(currentInitializationMode);
    engine().scenes().LoadScene(GarageSceneName);
}

void PreLoader::InitializeSaveFileVersionFromStore() {
    InitializeSave(refs_.store->GetInt(SaveFileVersionKey, 0));
}

void PreLoader::ChooseMode(int storedVersion) {
    if (storedVersion == VERSION) {
        currentInitializationMode = InitializationMode::LoadSave;
    } else if (storedVersion == 0) {
        currentInitializationMode = InitializationMode::CreateNewSave;
    } else if (storedVersion < VERSION) {
        currentInitializationMode = InitializationMode::UpdateSave;
        prevVersion = storedVersion;
    } else {
        // A save from a newer build: load what this build understands and keep
        // its version, rather than starting over on top of the player's progress.
        currentInitializationMode = InitializationMode::LoadSave;
        Log::Warningf("Save layout version {} is newer than this build's {}; loading it as it is",
                      storedVersion, VERSION);
        return;
    }
    if (storedVersion != VERSION) refs_.store->SetInt(SaveFileVersionKey, VERSION);
}

void PreLoader::InitializeSave(int storedVersion) {
    // A first launch, a load or an upgrade is one change of the save: killed
    // halfway, the next launch finds the save as it was before.
    PrefStore::WriteGroup initialization(*refs_.store);
    ChooseMode(storedVersion);
    Log::Infof("Save initialization: {}", InitializationModeName(currentInitializationMode));
    const bool newSave = currentInitializationMode == InitializationMode::CreateNewSave;

    if (newSave) {
        if (refs_.saveHooks.testDriveCreateNewSave) refs_.saveHooks.testDriveCreateNewSave();
        refs_.playerCredits->CreateNewSave();
        refs_.playerDiamonds->CreateNewSave();
    } else {
        if (refs_.saveHooks.testDriveLoad) refs_.saveHooks.testDriveLoad();
        refs_.playerCredits->Load();
        refs_.playerDiamonds->Load();
    }

    refs_.winrateDifficultyManager->Initialize();

    refs_.playerCarList->InitializeAllUserCars(*refs_.defaultCarList);
    if (currentInitializationMode == InitializationMode::UpdateSave && prevVersion <= 1)
        MigrateResearchPoints();
    if (newSave) CreateDefaultCar();
    RestoreCurrentCar();

    refs_.opponentsList->UpdateAllCarStages();
    if (refs_.saveHooks.initializeTrackStates) refs_.saveHooks.initializeTrackStates();
    if (refs_.saveHooks.initializeCupStates) refs_.saveHooks.initializeCupStates();
    if (refs_.saveHooks.loadTrackInventory) refs_.saveHooks.loadTrackInventory();
}

void PreLoader::CreateDefaultCar() {
    PlayerCarList& garage = *refs_.playerCarList;
    garage.ClearBoughtCars();
    garage.BuyCarById(DefaultCarId);
    garage.SetCurrentCarID(DefaultCarId);
    std::optional<CarSetupState> state = garage.GetCarSetupStateById(DefaultCarId);
    if (!state) return;  // logged by the garage
    CarData newCarState = *state->carData;
    newCarState.suspensionStage = 1;
    newCarState.weightStage = 1;
    newCarState.gearboxStage = 1;
    newCarState.boostStage = 1;
    newCarState.engineStage = 2;
    newCarState.tuningPoints = 100;
    garage.PushNewCarState(newCarState);
}

void PreLoader::MigrateResearchPoints() {
    PlayerCarList& garage = *refs_.playerCarList;
    // A car listed twice is still one car: migrate each once.
    std::set<std::string> migrated;
    const std::vector<std::string> bought = garage.boughtCarNamesList();
    for (const std::string& carId : bought) {
        if (!migrated.insert(carId).second) continue;
        if (!garage.carDatabase().Contains(carId)) continue;  // unknown ids were logged at load
        std::optional<CarSetupState> state = garage.GetCarSetupStateById(carId);
        if (!state) continue;
        CarData newCarState = *state->carData;
        const std::int64_t points = newCarState.tuningPoints;
        const std::int64_t migratedPoints = points * points + newCarState.tuningExperience / 100;
        newCarState.tuningPoints =
            static_cast<int>(std::min<std::int64_t>(migratedPoints, std::numeric_limits<int>::max()));
        newCarState.tuningExperience = newCarState.tuningExperience % 100;
        garage.PushNewCarState(newCarState);
    }
}

void PreLoader::RestoreCurrentCar() {
    PlayerCarList& garage = *refs_.playerCarList;
    const std::string stored = refs_.store->GetString(PlayerCarList::CurrentCarKey, "");
    const CarData* record = garage.carDatabase().Find(stored);
    if (record != nullptr && record->isBought) {
        garage.SetCurrentCarID(stored);
        return;
    }
    // Without a usable selection the garage would have no car to show: take the
    // first bought car this build knows, else the starter car.
    std::string fallback = DefaultCarId;
    for (const std::string& id : garage.boughtCarNamesList()) {
        const CarData* candidate = garage.carDatabase().Find(id);
        if (candidate != nullptr && candidate->isBought) {
            fallback = id;
            break;
        }
    }
    if (stored.empty()) {
        Log::Warningf("\"{}\" is not set; selecting \"{}\"", PlayerCarList::CurrentCarKey, fallback);
    } else {
        Log::Errorf("\"{}\" names \"{}\", which is not a bought car; selecting \"{}\"",
                    PlayerCarList::CurrentCarKey, stored, fallback);
    }
    garage.SetCurrentCarID(fallback);
}

}  // namespace sr
