#pragma once

#include <array>
#include <functional>
#include <optional>

#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Component.h"
#include "tuning/AxleSelected.h"
#include "tuning/IPartUpgradable.h"

namespace sr {

class CarTuningController;
class CarTuningExperinceManager;
class PlayerCarList;
class Slider;
class SliderIndicatorsController;
class SuspensionPartTuningController;
class Text;
class Toggle;
class WalletData;
struct CarShopList;

/// The stance menu: ride height, camber and wheel offset per axle, within the
/// limits of the installed suspension stage, and the front share of braking.
/// It edits its own copy of the current car's record; the car on show follows
/// every change at once, and nothing is stored until `SaveChanges` (or a
/// purchase of the suspension part it embeds, which stores the copy with it).
class StanceMenuController : public Component, public IPartUpgradable {
public:
    /// The brake-balance range the menu offers (front share of braking, percent).
    static constexpr int MinBrakeBias = 50;
    static constexpr int MaxBrakeBias = 80;

    WalletData* currentWallet = nullptr;
    CarTuningExperinceManager* carTuningExperince = nullptr;
    SuspensionPartTuningController* SuspensionTuningButton = nullptr;  ///< the embedded suspension part
    Slider* HeightSlider = nullptr;
    Slider* CamberSlider = nullptr;
    Slider* OffsetSlider = nullptr;
    Slider* BrakeBiasSlider = nullptr;
    SliderIndicatorsController* HeightController = nullptr;
    SliderIndicatorsController* CamberController = nullptr;
    SliderIndicatorsController* OffsetController = nullptr;
    Text* HeightValueText = nullptr;
    Text* CamberValueText = nullptr;
    Text* OffsetValueText = nullptr;
    Text* BrakeBiasValueText = nullptr;
    std::array<Toggle*, 3> axleToggles{};  ///< index = AxleSelected
    PlayerCarList* playerCars = nullptr;
    const CarShopList* shop = nullptr;  ///< the shop's prices, which value the car
    /// The car on show, which follows the sliders; may give null.
    std::function<CarTuningController*()> shownCar;
    GameObject* BaseLayer = nullptr;
    GameObject* OffersLayer = nullptr;
    std::function<void()> openCashOffers;
    std::function<void()> openResearchExchange;
    /// Called after the record was stored.
    std::function<void()> onCarDataPushed;

    std::optional<CarSetupState> CurrentCarSetupState;  ///< the current car, on the garage's live record
    CarData CurrentCarData;                             ///< the menu's copy, holding unsaved changes
    bool initializeOnEnable = true;  ///< the next activation reloads everything
    bool listenToToggles = false;    ///< handlers act only while set
    int currentHeightDelta = 0;
    int currentCamberDelta = 0;
    int currentOffsetDelta = 0;
    int currentSuspensionStage = 0;
    AxleSelected axleSelected = AxleSelected::All;

    void HeightUpdated(float val);
    void CamberUpdated(float val);
    void OffsetUpdated(float val);
    void BrakeBiasUpdated(float val);
    void SwitchAxle(AxleSelected index);
    /// Stores the copy (the menu reloads on its next opening).
    void SaveChanges();
    bool UpdateFrontAxle() const { return axleSelected != AxleSelected::Rear; }
    bool UpdateRearAxle() const { return axleSelected != AxleSelected::Front; }

    CarSetupState* GetCurrentCarSetupState() override;
    void PushNewCarData(const CarData& newCarData) override;
    void OpenOffers() override;
    void OpenCarTuningExperienceExchange() override;
    int GetCurrentCarPrice() override;

    void Awake() override;
    void OnEnable() override;
    /// A menu still open when the game quits (or its scene goes) stores its copy as leaving it would.
    void OnDestroy() override;

private:
    /// Puts the copy's stance onto the garage's record and stores it; false when there is none to store.
    bool StoreStance();
    void InitializeSliders();
    void ShowValues();
    void SetSliders();
    void UpdateSuspension();
    /// Holds the copy's stance inside the installed stage's limits.
    void ClampCopyToStage();
    /// The fields this menu sets: ride heights, cambers, offsets and the brake bias.
    static void CopyStance(const CarData& from, CarData& to);
    int ClampToStage(float val, const std::array<int, 4>& min, const std::array<int, 4>& max) const;
};

}  // namespace sr
