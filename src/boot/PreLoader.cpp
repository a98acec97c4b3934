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
    // No operating-system tracking prompt exists on this platform. The player's
    // own answer (the dialog's, or the one stored before) is what the services get.
    Log::Info("CheckATT");
    ContinueSystemsActivation(refs_.consentService->ConsentGiven());
}

void PreLoader::ContinueSystemsActivation(bool consentGiven) {
    Log::Info("ContinueSystemsActivation");
    // Analytics learns the answer before anything can start it.
    refs_.analyticsController->SetConsentGiven(consentGiven);
    if (refs_.attributionStarter != nullptr) refs_.attributionStarter->StartAttribution(consentGiven);
    refs_.adsController->ManualAwake(consentGiven);
}

void PreLoader::Update() {
    if (waitingForRemoteConfig_ && refs_.remoteConfigSettled()) {
        waitingForRemoteConfig_ = false;
        FinishBoot();
    }
}

void PreLoader::OnAnalyticsInitialized() {
    refs_.analyticsController->AnalyticsInitialized.Unsubscribe(analyticsSubscription_);
    analyticsSubscription_ = 0;
    if (refs_.remoteConfigSettled && !refs_.remoteConfigSettled()) {
        waitingForRemoteConfig_ = true;  // Update goes on once it is
        return;
    }
    FinishBoot();
}

void PreLoader::FinishBoot() {
    appliedSettings = StoredPlayerSettings::Load(*refs_.store, *refs_.inputSettingsManager,
                                                 *refs_.cameraModeSettings, *refs_.device);
    if (refs_.applySettings) refs_.applySettings(appliedSettings);
    InitializeSaveFileVersionFromStore();
    SaveInitialized.Invoke(currentInitializationMode);
    engine().scenes().LoadScene(GarageSceneName);
}

void PreLoader::InitializeSaveFileVersionFromStore() {
    PrefStore& store = *refs_.store;
    // One write group for the whole initialization: a first launch or a
    // migration killed halfway leaves nothing of itself, and the next launch
    // starts it again from the same stored state.
    PrefStore::WriteGroup group(store);
    InitializeSave(ReadStoredVersion());
    if (!group.Commit() && currentInitializationMode != InitializationMode::LoadSave)
        Log::Errorf("Save initialization ({}) could not be stored; it runs again at the next launch",
                    InitializationModeName(currentInitializationMode));
}

int PreLoader::ReadStoredVersion() {
    PrefStore& store = *refs_.store;
    constexpr int kUnreadable = std::numeric_limits<int>::min();
    const bool present = store.HasKey(SaveFileVersionKey);
    const int stored = present ? store.GetInt(SaveFileVersionKey, kUnreadable) : 0;
    if (stored > 0) return stored;
    if (!HoldsPlayerData()) {
        if (present && stored != 0)
            Log::Warningf("\"{}\" is unusable and the store holds no save; starting a new game", SaveFileVersionKey);
        return 0;
    }
    // A version that is missing, 0, negative or not a number beside a player's
    // cash, cars or records is damage to that one key: a new game over them, or
    // a migration on a guess, would destroy the save. It is repaired as the
    // current layout, which is what every save of this build holds.
    const std::string found = !present               ? std::string("missing")
                              : stored == kUnreadable ? "unreadable (\"" + store.GetString(SaveFileVersionKey) + "\")"
                                                      : std::to_string(stored);
    Log::Errorf("\"{}\" is {}, but the store holds a player's save; repairing it as version {} and keeping "
                "everything",
                SaveFileVersionKey, found, VERSION);
    versionRepaired_ = true;
    return VERSION;
}

bool PreLoader::HoldsPlayerData() const {
    PrefStore& store = *refs_.store;
    for (const char* key : {PlayerCreditsData::StoreKey, PlayerDiamondsData::StoreKey})
        if (store.HasKey(key)) return true;
    if (store.HasKey(PlayerCarList::BoughtCarsKey) || store.HasKey(PlayerCarList::CurrentCarKey)) return true;
    for (const std::string& key : store.Keys())
        if (key.starts_with(PlayerCarList::carDataPrefix)) return true;
    return false;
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
    }
}

void PreLoader::InitializeSave(int storedVersion) {
    ChooseMode(storedVersion);
    Log::Infof("Save initialization: {}", InitializationModeName(currentInitializationMode));
    const bool newSave = currentInitializationMode == InitializationMode::CreateNewSave;
    PrefStore& store = *refs_.store;

    if (newSave) {
        if (refs_.saveHooks.testDriveCreateNewSave) refs_.saveHooks.testDriveCreateNewSave();
        refs_.playerCredits->CreateNewSave();
        refs_.playerDiamonds->CreateNewSave();
    } else {
        if (refs_.saveHooks.testDriveLoad) refs_.saveHooks.testDriveLoad();
        CompleteWallets();
        refs_.playerCredits->Load();
        refs_.playerDiamonds->Load();
    }

    refs_.winrateDifficultyManager->Initialize();

    refs_.playerCarList->InitializeAllUserCars(*refs_.defaultCarList);
    if (currentInitializationMode == InitializationMode::UpdateSave && prevVersion <= 1)
        MigrateResearchPoints();
    if (newSave || !HasUsableCar()) {
        if (!newSave)
            Log::Errorf("The save holds no car this build can use; giving it the starter car \"{}\"", DefaultCarId);
        CreateDefaultCar(newSave);
    }
    RestoreCurrentCar();

    refs_.opponentsList->UpdateAllCarStages();
    if (refs_.saveHooks.initializeTrackStates) refs_.saveHooks.initializeTrackStates();
    if (refs_.saveHooks.initializeCupStates) refs_.saveHooks.initializeCupStates();
    if (refs_.saveHooks.loadTrackInventory) refs_.saveHooks.loadTrackInventory();

    // Last: the version says the save is complete, so it is written only once
    // everything it promises is there (in the same write group).
    if (storedVersion <= VERSION && (storedVersion != VERSION || versionRepaired_))
        store.SetInt(SaveFileVersionKey, VERSION);
}

void PreLoader::CompleteWallets() {
    // A balance missing from a save that exists can only be a first launch cut
    // short before its wallets were written: they get a new game's amounts.
    PrefStore& store = *refs_.store;
    if (!store.HasKey(PlayerCreditsData::StoreKey)) {
        Log::Errorf("The save has no \"{}\"; giving it a new game's amount", PlayerCreditsData::StoreKey);
        refs_.playerCredits->CreateNewSave();
    }
    if (!store.HasKey(PlayerDiamondsData::StoreKey)) {
        Log::Errorf("The save has no \"{}\"; giving it a new game's amount", PlayerDiamondsData::StoreKey);
        refs_.playerDiamonds->CreateNewSave();
    }
}

bool PreLoader::HasUsableCar() const {
    const PlayerCarList& garage = *refs_.playerCarList;
    return std::any_of(garage.boughtCarNamesList().begin(), garage.boughtCarNamesList().end(),
                       [&](const std::string& id) {
                           const CarData* record = garage.carDatabase().Find(id);
                           return record != nullptr && record->isBought;
                       });
}

void PreLoader::CreateDefaultCar(bool newSave) {
    PlayerCarList& garage = *refs_.playerCarList;
    // A repaired save keeps the ids it lists (a newer build's cars come back there).
    if (newSave) garage.ClearBoughtCars();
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
