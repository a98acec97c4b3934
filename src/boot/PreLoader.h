#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boot/InitializationMode.h"
#include "boot/StoredPlayerSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/services/DependencyStatus.h"

namespace sr {

class AdsController;
class AnalyticsController;
class AttributionStarter;
class CarDatabase;
class CarList;
class IAppServices;
class IConsentService;
class IDeviceInfo;
class PlayerCarList;
class PlayerCreditsData;
class PlayerDiamondsData;
class PrefStore;
class WinrateDifficultyManager;
struct CameraModeSettings;
struct ConsentTemplateIds;
struct InputSettingsManager;
struct ServiceConsent;

/// The start-up scene's boot: brings the outside services up in order
/// (app services, consent, attribution, ads, analytics), then applies the
/// stored settings, creates, loads or upgrades the save and asks for
/// "Garage_scene". Runs once, when its scene starts.
class PreLoader : public Component {
public:
    /// Current save layout version.
    static constexpr int VERSION = 2;
    static constexpr const char* SaveFileVersionKey = "saveFileVersion";
    static constexpr const char* DefaultCarId = "ND5";
    static constexpr const char* GarageSceneName = "Garage_scene";

    /// Save steps of the stores that join the boot from their own parts; each may be empty.
    struct SaveHooks {
        std::function<void()> testDriveCreateNewSave;  ///< TestDriveManager.CreateNewSave
        std::function<void()> testDriveLoad;           ///< TestDriveManager.Load
        std::function<void()> initializeTrackStates;   ///< TrackMilestoneList.InitializeTrackStates
        std::function<void()> initializeCupStates;     ///< TournamentManager.InitializeCupStates
        std::function<void()> loadTrackInventory;      ///< PlayersTrackInventory.LoadFromSave
    };

    /// What the boot works with, set by the scene builder.
    struct References {
        PrefStore* store = nullptr;
        IAppServices* appServices = nullptr;
        IConsentService* consentService = nullptr;
        const ConsentTemplateIds* consentTemplates = nullptr;
        AttributionStarter* attributionStarter = nullptr;
        AdsController* adsController = nullptr;
        AnalyticsController* analyticsController = nullptr;
        const IDeviceInfo* device = nullptr;
        const InputSettingsManager* inputSettingsManager = nullptr;
        const CameraModeSettings* cameraModeSettings = nullptr;
        PlayerCreditsData* playerCredits = nullptr;
        PlayerDiamondsData* playerDiamonds = nullptr;
        WinrateDifficultyManager* winrateDifficultyManager = nullptr;
        PlayerCarList* playerCarList = nullptr;
        const CarDatabase* defaultCarList = nullptr;  ///< factory-default record of every car
        CarList* opponentsList = nullptr;
        /// Hands the stored settings to the audio mixer, the renderer and the vehicle package.
        std::function<void(const StoredPlayerSettings&)> applySettings;
        /// True once the remote configuration is in effect (or has given up, within its
        /// own bound); the boot waits for it before it reads the settings and the save,
        /// so a new game starts on the delivered values. Empty: no waiting.
        std::function<bool()> remoteConfigSettled;
        SaveHooks saveHooks;
    };

    void Configure(References references) { refs_ = std::move(references); }
    /// The references in use; a test may swap a service before the scene starts.
    References& references() { return refs_; }

    /// Starts the boot chain; it goes on in the services' callbacks.
    void StartInitialization();
    /// Reads "saveFileVersion" (0 when missing) and initializes the save with it.
    void InitializeSaveFileVersionFromStore();

    /// Raised after the save is initialized, just before "Garage_scene" is asked for.
    Notification<InitializationMode> SaveInitialized;

    int prevVersion = -1;
    InitializationMode currentInitializationMode = InitializationMode::CreateNewSave;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    /// The settings applied by the last boot.
    StoredPlayerSettings appliedSettings;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnDependencyCheck(DependencyStatus status);
    void StartConsent();
    void OnConsentDismissed(const std::vector<ServiceConsent>& consents);
    void CheckATT();
    void ContinueSystemsActivation(bool consentGiven);
    void OnAnalyticsInitialized();
    /// Settings, save and "Garage_scene", once the remote configuration is settled.
    void FinishBoot();

    /// The stored version; a missing or unusable one beside a player's data is repaired.
    int ReadStoredVersion();
    /// Any of the keys a started game writes: cash, gems, cars, the selected car.
    bool HoldsPlayerData() const;
    void CompleteWallets();
    /// The garage holds at least one bought car this build knows.
    bool HasUsableCar() const;
    void InitializeSave(int storedVersion);
    void ChooseMode(int storedVersion);
    void CreateDefaultCar(bool newSave);
    void MigrateResearchPoints();
    void RestoreCurrentCar();

    /// Wraps a callback so it does nothing once this component is gone.
    template <typename F>
    auto WhileAlive(F callback);

    References refs_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t analyticsSubscription_ = 0;
    bool started_ = false;
    bool versionRepaired_ = false;
    bool waitingForRemoteConfig_ = false;
};

}  // namespace sr
