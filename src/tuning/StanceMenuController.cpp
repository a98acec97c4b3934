/*
 * Edits height, camber, offset and brake bias on a working copy of the current car's record and
 * shows each change on the displayed car. OnEnable loads and clamps the copy; slider callbacks
 * clamp to the installed suspension stage, and UpdateSuspension writes the values to the selected
 * axles and the car. The garage receives the copy through StoreStance, on saving or destruction,
 * and through PushNewCarData, when the suspension part is researched or bought. listenToToggles
 * gates the widget callbacks, while initializeOnEnable tells a fresh opening from a return from
 * the shop.
 */
#include "tuning/StanceMenuController.h"

#include <algorithm>
#include <spdlog/fmt/fmt.h>

#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tuning/CarTuningController.h"
#include "tuning/Parts.h"
#include "tuning/SliderIndicatorsController.h"
#include "tuning/SuspensionPartTuningController.h"
#include "tuning/SuspensionTuningLimits.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
using Limits = SuspensionTuningLimits;
// The limit tables hold one range for each stage from 0 to 3, so this is also their last index.
constexpr int kLastStage = 3;

// Moves the handle without calling its listeners, which lets a slider callback put back a clamped
// value without triggering itself.
void SetQuietly(Slider* slider, int value) {
    if (slider != nullptr) slider->SetValueWithoutNotify(static_cast<float>(value));
}

void Write(Text* text, int value) {
    if (text != nullptr) text->text = fmt::format("{}", value);
}

void SpanWholeRange(Slider* slider, int min, int max) {
    if (slider == nullptr) return;
    slider->wholeNumbers = true;
    slider->minValue = static_cast<float>(min);
    slider->maxValue = static_cast<float>(max);
}
}  // namespace

void StanceMenuController::Awake() {
    if (HeightSlider != nullptr) HeightSlider->onValueChanged.AddListener([this](float v) { HeightUpdated(v); });
    if (CamberSlider != nullptr) CamberSlider->onValueChanged.AddListener([this](float v) { CamberUpdated(v); });
    if (OffsetSlider != nullptr) OffsetSlider->onValueChanged.AddListener([this](float v) { OffsetUpdated(v); });
    if (BrakeBiasSlider != nullptr) {
        SpanWholeRange(BrakeBiasSlider, MinBrakeBias, MaxBrakeBias);
        BrakeBiasSlider->onValueChanged.AddListener([this](float v) { BrakeBiasUpdated(v); });
    }
    for (std::size_t i = 0; i < axleToggles.size(); ++i) {
        if (axleToggles[i] == nullptr) continue;
        // The index is captured by value and cast to AxleSelected, so the order of axleToggles
        // must match that enum. The toggle being switched off is ignored, or it would select its
        // own axle again.
        axleToggles[i]->onValueChanged.AddListener([this, i](bool on) {
            if (on) SwitchAxle(static_cast<AxleSelected>(i));
        });
    }
}

void StanceMenuController::OnEnable() {
    if (!initializeOnEnable) {
        // Back from the shop: the unsaved values are still in the copy.
        UpdateSuspension();
        // The balances may have changed in the shop, so the button is judged again.
        if (SuspensionTuningButton != nullptr) SuspensionTuningButton->UpdateButtonsState();
        return;
    }
    // This return and the one below leave initializeOnEnable set, so the next enable tries the
    // full load again.
    if (playerCars == nullptr) return;
    CurrentCarSetupState = playerCars->GetCarSetupStateById(playerCars->CurrentCarID());
    if (!CurrentCarSetupState) return;
    CurrentCarData.CopyData(*CurrentCarSetupState->carData);
    // The clamping and the slider ranges below read this stage, so it is set before them.
    currentSuspensionStage = CurrentCarData.suspensionStage;
    ClampCopyToStage();
    // This menu is passed as the part's host, so the setup state it hands out has to be loaded by
    // now.
    if (SuspensionTuningButton != nullptr) SuspensionTuningButton->Initialize(this, currentWallet, carTuningExperince);
    InitializeSliders();

    // SwitchAxle loads nothing when it goes from All to All, so the working values are filled
    // here.
    currentHeightDelta = CurrentCarData.frontHeight;
    currentCamberDelta = CurrentCarData.frontCamber;
    currentOffsetDelta = CurrentCarData.frontOffset;
    // All writes one set of values to both axles. With a front height of -2 and a rear height of 1
    // it would flatten the rear to -2, so differing axles open on Front.
    const bool axlesAgree = CurrentCarData.frontHeight == CurrentCarData.rearHeight &&
                            CurrentCarData.frontCamber == CurrentCarData.rearCamber &&
                            CurrentCarData.frontOffset == CurrentCarData.rearOffset;
    axleSelected = axlesAgree ? AxleSelected::All : AxleSelected::Front;
    Toggle* toggle = axleToggles[static_cast<std::size_t>(axleSelected)];
    if (toggle != nullptr) toggle->SetIsOnWithoutNotify(true);
    SetQuietly(BrakeBiasSlider, CurrentCarData.brakeBias);
    Write(BrakeBiasValueText, CurrentCarData.brakeBias);

    // SwitchAxle returns at once while this is false, so it is set before the call.
    listenToToggles = true;
    SwitchAxle(axleSelected);
    initializeOnEnable = false;
}

void StanceMenuController::ClampCopyToStage() {
    CarData& d = CurrentCarData;
    const int s = currentSuspensionStage;
    for (int* height : {&d.frontHeight, &d.rearHeight}) *height = Limits::Clamp(*height, Limits::minHeight, Limits::maxHeight, s);
    for (int* camber : {&d.frontCamber, &d.rearCamber}) *camber = Limits::Clamp(*camber, Limits::minCamber, Limits::maxCamber, s);
    for (int* offset : {&d.frontOffset, &d.rearOffset}) *offset = Limits::Clamp(*offset, Limits::minOffset, Limits::maxOffset, s);
    // Unlike the stance values, the brake bias has one range for all stages.
    d.brakeBias = std::clamp(d.brakeBias, MinBrakeBias, MaxBrakeBias);
}

// Copies the seven fields that this menu owns. A new stance field has to be added here too, or
// neither the shown car nor an existing garage record would receive it.
void StanceMenuController::CopyStance(const CarData& from, CarData& to) {
    to.frontHeight = from.frontHeight;
    to.rearHeight = from.rearHeight;
    to.frontCamber = from.frontCamber;
    to.rearCamber = from.rearCamber;
    to.frontOffset = from.frontOffset;
    to.rearOffset = from.rearOffset;
    to.brakeBias = from.brakeBias;
}

void StanceMenuController::InitializeSliders() {
    const std::size_t s = Limits::Index(currentSuspensionStage);
    // At stage 1 the bars take their open range from entry 1 and their upgrade range from entry 2.
    // At stage 3 both come from entry 3, so no bar is painted as an upgrade.
    const std::size_t n = Limits::Index(std::min(currentSuspensionStage + 1, kLastStage));
    constexpr std::size_t last = kLastStage;
    if (HeightController != nullptr)
        HeightController->Initialize(Limits::minHeight[last], Limits::maxHeight[last], Limits::minHeight[s],
                                     Limits::maxHeight[s], Limits::minHeight[n], Limits::maxHeight[n]);
    if (CamberController != nullptr)
        CamberController->Initialize(Limits::minCamber[last], Limits::maxCamber[last], Limits::minCamber[s],
                                     Limits::maxCamber[s], Limits::minCamber[n], Limits::maxCamber[n]);
    if (OffsetController != nullptr)
        OffsetController->Initialize(Limits::minOffset[last], Limits::maxOffset[last], Limits::minOffset[s],
                                     Limits::maxOffset[s], Limits::minOffset[n], Limits::maxOffset[n]);
    // Every slider spans the last stage's range, so it lines up with its bars.
    SpanWholeRange(HeightSlider, Limits::minHeight[last], Limits::maxHeight[last]);
    SpanWholeRange(CamberSlider, Limits::minCamber[last], Limits::maxCamber[last]);
    SpanWholeRange(OffsetSlider, Limits::minOffset[last], Limits::maxOffset[last]);
}

void StanceMenuController::SwitchAxle(AxleSelected index) {
    if (!listenToToggles) return;
    const CarData& d = CurrentCarData;
    // Choosing All keeps the values of the axle just left: coming from Rear at height 2, the front
    // becomes 2 as well. Choosing a single axle loads that axle's own values.
    const bool loadRear = index == AxleSelected::Rear || (index == AxleSelected::All && axleSelected == AxleSelected::Rear);
    const bool loadFront = index == AxleSelected::Front || (index == AxleSelected::All && axleSelected == AxleSelected::Front);
    if (loadRear) {
        currentHeightDelta = d.rearHeight;
        currentCamberDelta = d.rearCamber;
        currentOffsetDelta = d.rearOffset;
    } else if (loadFront) {
        currentHeightDelta = d.frontHeight;
        currentCamberDelta = d.frontCamber;
        currentOffsetDelta = d.frontOffset;
    }
    // Changed after the tests above, which need the previous choice, and before UpdateSuspension,
    // which writes by the new one.
    axleSelected = index;
    SetSliders();
    ShowValues();
    UpdateSuspension();
}

// Limits a slider value to the installed stage, then drops the fraction: with a maximum of 2, a
// value of 5 gives 2 and 1.7 gives 1.
int StanceMenuController::ClampToStage(float val, const std::array<int, 4>& min, const std::array<int, 4>& max) const {
    const std::size_t s = Limits::Index(currentSuspensionStage);
    return static_cast<int>(std::clamp(val, static_cast<float>(min[s]), static_cast<float>(max[s])));
}

void StanceMenuController::HeightUpdated(float val) {
    if (!listenToToggles) return;
    currentHeightDelta = ClampToStage(val, Limits::minHeight, Limits::maxHeight);
    // The handle can travel over the last stage's whole range, so it is put back to the clamped
    // value and stops at the installed stage's limit.
    SetQuietly(HeightSlider, currentHeightDelta);
    ShowValues();
    UpdateSuspension();
}

void StanceMenuController::CamberUpdated(float val) {
    if (!listenToToggles) return;
    currentCamberDelta = ClampToStage(val, Limits::minCamber, Limits::maxCamber);
    SetQuietly(CamberSlider, currentCamberDelta);
    ShowValues();
    UpdateSuspension();
}

void StanceMenuController::OffsetUpdated(float val) {
    if (!listenToToggles) return;
    currentOffsetDelta = ClampToStage(val, Limits::minOffset, Limits::maxOffset);
    SetQuietly(OffsetSlider, currentOffsetDelta);
    ShowValues();
    UpdateSuspension();
}

void StanceMenuController::BrakeBiasUpdated(float val) {
    if (!listenToToggles) return;
    // The bias belongs to the car and not to an axle, so it goes straight into the copy instead of
    // through a working value.
    CurrentCarData.brakeBias = static_cast<int>(
        std::clamp(val, static_cast<float>(MinBrakeBias), static_cast<float>(MaxBrakeBias)));
    SetQuietly(BrakeBiasSlider, CurrentCarData.brakeBias);
    Write(BrakeBiasValueText, CurrentCarData.brakeBias);
    UpdateSuspension();
}

void StanceMenuController::SetSliders() {
    SetQuietly(HeightSlider, currentHeightDelta);
    SetQuietly(CamberSlider, currentCamberDelta);
    SetQuietly(OffsetSlider, currentOffsetDelta);
}

void StanceMenuController::ShowValues() {
    Write(HeightValueText, currentHeightDelta);
    Write(CamberValueText, currentCamberDelta);
    Write(OffsetValueText, currentOffsetDelta);
}

void StanceMenuController::UpdateSuspension() {
    CarData& d = CurrentCarData;
    if (UpdateFrontAxle()) {
        d.frontHeight = currentHeightDelta;
        d.frontCamber = currentCamberDelta;
        d.frontOffset = currentOffsetDelta;
    }
    if (UpdateRearAxle()) {
        d.rearHeight = currentHeightDelta;
        d.rearCamber = currentCamberDelta;
        d.rearOffset = currentOffsetDelta;
    }
    CarTuningController* car = shownCar ? shownCar() : nullptr;
    // The copy is already updated at this point, so edits made with no car on show can still be
    // stored.
    if (car == nullptr) return;
    CopyStance(d, car->carData);
    car->UpdateSuspensions();
    car->ApplySuspensionSettings();
    // The copy holds a percentage and the car controller takes a fraction: 60 becomes 0.6.
    if (car->carController != nullptr) car->carController->brakeFR = static_cast<float>(d.brakeBias) / 100.0f;
}

bool StanceMenuController::StoreStance() {
    if (playerCars == nullptr || !CurrentCarSetupState) return false;
    ClampCopyToStage();
    // Only the stance is this menu's: the rest of the record may have moved on since the
    // menu opened (research points bought on the exchange page), and the garage keeps that.
    CarData stored = CurrentCarData;
    // If the garage has no record under this id, the whole working copy is pushed instead.
    if (const CarData* live = playerCars->carDatabase().Find(CurrentCarData.carId)) {
        stored = *live;
        CopyStance(CurrentCarData, stored);
    }
    playerCars->PushNewCarState(stored);
    // The copy takes over the merged record, so a later push starts from the garage's current
    // values and not from those of the opening.
    CurrentCarData = stored;
    return true;
}

void StanceMenuController::OnDestroy() {
    // Only the record: the garage's other objects may already be gone, so nothing is told.
    if (!initializeOnEnable && StoreStance())
        Log::Infof("Stance of \"{}\" stored as the menu closed with the game", CurrentCarData.carId);
}

void StanceMenuController::SaveChanges() {
    if (playerCars == nullptr || !CurrentCarSetupState) return;
    // Mutes the callbacks until the next full load, so a late slider or toggle event cannot alter
    // the copy.
    listenToToggles = false;
    StoreStance();
    // The next OnEnable then loads the current car's record anew instead of going on with this
    // copy.
    initializeOnEnable = true;
    // All toggles are cleared because the next load switches on just the one that fits the new
    // record.
    for (Toggle* toggle : axleToggles) {
        if (toggle != nullptr) toggle->SetIsOnWithoutNotify(false);
    }
    if (onCarDataPushed) onCarDataPushed();
    Log::Infof("Stance of \"{}\" stored", CurrentCarData.carId);
}

CarSetupState* StanceMenuController::GetCurrentCarSetupState() {
    // The pointer leads into the optional, so a caller must not keep it beyond the next full load.
    return CurrentCarSetupState ? &*CurrentCarSetupState : nullptr;
}

void StanceMenuController::PushNewCarData(const CarData& newCarData) {
    if (playerCars == nullptr || !CurrentCarSetupState) return;
    // Only what the suspension part changes comes across (the spent points
    // with their total too); the copy's own stance edits go with it.
    CurrentCarData.tuningPoints = newCarData.tuningPoints;
    CurrentCarData.rpUsed = newCarData.rpUsed;
    CurrentCarData.suspensionStage = newCarData.suspensionStage;
    CurrentCarData.suspensionStageResearched = newCarData.suspensionStageResearched;
    // The part calls this while its write group is open, so the push belongs to the same purchase
    // as the spending.
    playerCars->PushNewCarState(CurrentCarData);
    CurrentCarSetupState->UpdateState();
    // InitializeSliders reads the ranges of this stage: after an upgrade from 1 to 2, the values
    // that entry 2 adds turn from upgrade to open.
    currentSuspensionStage = CurrentCarData.suspensionStage;
    if (SuspensionTuningButton != nullptr) {
        SuspensionTuningButton->UpdateCarData(CurrentCarData);
        SuspensionTuningButton->UpdateButtonsState();
    }
    InitializeSliders();
    if (onCarDataPushed) onCarDataPushed();
}

// initializeOnEnable is left as it is, so leaving for the shop does not discard an unsaved stance.
void StanceMenuController::OpenOffers() {
    if (BaseLayer != nullptr) BaseLayer->SetActive(false);
    if (OffersLayer != nullptr) OffersLayer->SetActive(true);
    if (openCashOffers) openCashOffers();
}

// Shows the same layer as OpenOffers; the callback decides which page opens on it.
void StanceMenuController::OpenCarTuningExperienceExchange() {
    if (BaseLayer != nullptr) BaseLayer->SetActive(false);
    if (OffersLayer != nullptr) OffersLayer->SetActive(true);
    if (openResearchExchange) openResearchExchange();
}

// The part scales its prices by this worth.
int StanceMenuController::GetCurrentCarPrice() { return Parts::CarCashValue(shop, playerCars); }

}  // namespace sr
