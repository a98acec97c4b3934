/*
 * Previews paint on the displayed car and turns it into a stored, paid repaint. EnableBodyPaint or
 * EnableRimsPaint copies the current car's record into CurrentCarData and raises listenToToggles;
 * until then the switching methods return at once. SwitchMaterial, SwitchAxle and UpdateColor
 * change the chosen finish, axle and colour, write them into the displayed car's working record
 * and refresh the price buttons. CurrentPrice compares that choice with CurrentCarData, so the
 * buttons and BuyRepaint work from the same sum. ResetChanges ends the session by writing the
 * copied paint back and lowering listenToToggles.
 */
#include "garage/Visuals.h"

#include <algorithm>

#include "car/CarSetupState.h"
#include "car/PlayerCarList.h"
#include "garage/Cars.h"
#include "garage/VisualTuningController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "progression/WalletData.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// Off without its handler, even in a group that keeps one toggle on.
void SwitchOff(Toggle* toggle) {
    if (toggle == nullptr) return;
    // A grouped toggle takes its whole group down with it, so the loops in ResetChanges may repeat
    // this for toggles that are already off.
    if (ToggleGroup* group = toggle->group()) {
        group->SetAllTogglesOff(false);
    } else {
        toggle->SetIsOnWithoutNotify(false);
    }
}

// The price comes first, then a line-break tag and the action, so 2500 with REPAINT starts with
// "2500$".
std::string PriceFace(int price, const char* action) { return std::to_string(price) + "$<br>" + action; }

Vector4 AsVector(const Color& c) { return Vector4(c.r, c.g, c.b, c.a); }

}  // namespace

// The result indexes materialNames, materialToggles and both price arrays, so all of them must
// keep this order.
int Visuals::GetMaterialIndex(std::string_view paintType) {
    if (paintType == "GLOSS") return 0;
    if (paintType == "METALLIC") return 1;
    if (paintType == "MATTE") return 2;
    if (paintType == "CHROME") return 3;
    Log::Error("Wrong color name");
    return -1;
}

bool Visuals::ColorsEqual(const Color& a, const Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kColorEqualityThreshold;
}

// The pointer leads into the displayed car's own controller: writing through it changes the
// preview and leaves CurrentCarData as it was. Null means there is no car to preview on, and
// callers then skip the preview but still work out the price.
CarData* Visuals::ShownRecord() const {
    if (cars == nullptr || cars->CarController == nullptr || cars->CarController->tuningController == nullptr)
        return nullptr;
    return &cars->CarController->tuningController->carData;
}

// Callers write the paint fields of the working record first and call this afterwards. Body and
// rims are repainted separately, so a change to both needs two calls.
void Visuals::RepaintShown(bool body) const {
    if (cars == nullptr || cars->CarController == nullptr) return;
    VisualTuningController* paint = cars->CarController->visualTuningController;
    if (paint == nullptr) return;
    if (body) {
        paint->UpdateBodyPaint();
    } else {
        paint->UpdateRimsPaint();
    }
}

bool Visuals::MenuVisible() const { return gameObject().activeInHierarchy(); }

const std::string& Visuals::ChosenFinish() const {
    return materialNames[static_cast<std::size_t>(std::clamp(currentMaterialIndex, 0, 3))];
}

void Visuals::Say(const std::string& text) {
    if (messageText != nullptr) messageText->text = text;
}

// Starts a body session from the current car's record. When there is no such record it returns
// before touching any field, so an earlier session's state stays in place.
void Visuals::EnableBodyPaint() {
    if (playerCars == nullptr) return;
    const std::optional<CarSetupState> live = playerCars->GetCarSetupStateById(playerCars->CurrentCarID());
    if (!live || live->carData == nullptr) return;
    CurrentCarData.CopyData(*live->carData);
    isBody = true;
    listenToToggles = true;
    // Colour and finish index are set before SwitchMaterial, because that call ends in
    // CurrentPrice, which reads both.
    currCol = CurrentCarData.bodyColor;
    // An unknown stored finish gives -1, which becomes 0. The menu then starts on GLOSS, and since
    // GLOSS differs from the stored text, CurrentPrice asks 2500 for it from the start.
    currentMaterialIndex = std::max(GetMaterialIndex(CurrentCarData.bodyPaintType), 0);
    SwitchMaterial(materialNames[static_cast<std::size_t>(currentMaterialIndex)]);
    if (picker != nullptr) picker->SetColorWithoutNotify(AsVector(currCol));
    // Leaves the first UpdateColor to whichever of Open and OnEnable runs next; that one clears
    // the flag, so the other does not repeat it.
    initializeOnEnable = true;
}

// Starts a rims session in the same way, with the front axle as the source of the colour and
// finish first shown.
void Visuals::EnableRimsPaint() {
    if (playerCars == nullptr) return;
    const std::optional<CarSetupState> live = playerCars->GetCarSetupStateById(playerCars->CurrentCarID());
    if (!live || live->carData == nullptr) return;
    CurrentCarData.CopyData(*live->carData);
    isBody = false;
    listenToToggles = true;
    currCol = CurrentCarData.frontRimsColor;
    currentMaterialIndex = std::max(GetMaterialIndex(CurrentCarData.frontRimsPaintType), 0);
    // Both colour and finish must match for the axles to be edited together. If either differs,
    // editing starts on the front alone, so the rear keeps its own look.
    const bool same = ColorsEqual(CurrentCarData.frontRimsColor, CurrentCarData.rearRimsColor) &&
                      CurrentCarData.frontRimsPaintType == CurrentCarData.rearRimsPaintType;
    axleSelected = same ? AxleSelected::All : AxleSelected::Front;
    SwitchMaterial(materialNames[static_cast<std::size_t>(currentMaterialIndex)]);
    // axleSelected already holds this value, so the previous and new choice are equal inside
    // SwitchAxle. All keeps the front paint loaded above, while Front loads it again. This call
    // also hands the colour to the picker.
    SwitchAxle(axleSelected);
    initializeOnEnable = true;
}

void Visuals::Open(bool body) {
    if (body) {
        EnableBodyPaint();
    } else {
        EnableRimsPaint();
    }
    Say("");
    // The flag is still set only if OnEnable has not done the first colouring yet. Without a
    // loaded record listenToToggles may be down, and then nothing is painted.
    if (initializeOnEnable && listenToToggles) {
        initializeOnEnable = false;
        UpdateColor(currCol);
    }
}

void Visuals::OnEnable() {
    // The object can be enabled before a page was opened; there is no copied record to price
    // against then.
    if (!listenToToggles) return;
    if (initializeOnEnable) {
        initializeOnEnable = false;
        UpdateColor(currCol);
        return;
    }
    // Shown again over the cash offers it opened: the balance may now pay for the look on show.
    Say("");
    if (const int price = CurrentPrice(); price > 0) {
        ShowPrice(price);
    } else {
        HideFaces();
    }
}

// Moves the toggles to match a finish and then selects it. The toggles change without notifying,
// so their handlers do not call back into the menu.
void Visuals::SwitchMaterial(const std::string& paintType) {
    if (!listenToToggles) return;
    const int index = GetMaterialIndex(paintType);
    // An unknown finish leaves toggles, preview and price as they were.
    if (index < 0) return;
    for (std::size_t i = 0; i < materialToggles.size(); ++i) {
        if (materialToggles[i] != nullptr) materialToggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == index);
    }
    SelectPaintType(paintType);
}

void Visuals::SwitchAxle(AxleSelected index) {
    if (!listenToToggles || !MenuVisible()) return;
    for (std::size_t i = 0; i < axleToggles.size(); ++i) {
        if (axleToggles[i] != nullptr)
            axleToggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == static_cast<int>(index));
    }
    // Kept because axleSelected is overwritten on the next line, while the choice of paint below
    // depends on where the player came from. The new value has to be in place before
    // SwitchMaterial, whose preview and price ask which axles are chosen.
    const AxleSelected previous = axleSelected;
    axleSelected = index;
    // Going from Rear to All spreads the rear paint over both axles, and from Front to All the
    // front paint. From All to All neither is taken and the current choice stays. The paint comes
    // from CurrentCarData, so an unbought colour is dropped on such a switch.
    const bool takeRear = index == AxleSelected::Rear || (index == AxleSelected::All && previous == AxleSelected::Rear);
    const bool takeFront =
        index == AxleSelected::Front || (index == AxleSelected::All && previous == AxleSelected::Front);
    if (takeRear) {
        currCol = CurrentCarData.rearRimsColor;
        SwitchMaterial(CurrentCarData.rearRimsPaintType);
    } else if (takeFront) {
        currCol = CurrentCarData.frontRimsColor;
        SwitchMaterial(CurrentCarData.frontRimsPaintType);
    }
    if (picker != nullptr) picker->SetColorWithoutNotify(AsVector(currCol));
    // The axles now chosen show the colour on the picker too, not only its finish.
    if (!isBody) UpdateColor(currCol);
}

// Writes only the requested half of the paint, finish or colour, to the chosen axles. An axle that
// is not chosen gets both halves back from the stored copy, so going from All to Front removes the
// preview from the rear rims.
void Visuals::PreviewRims(bool finish, bool colour) {
    CarData* shown = ShownRecord();
    if (shown == nullptr) return;
    const std::string& f = ChosenFinish();
    if (UpdateFrontAxle()) {
        if (finish) shown->frontRimsPaintType = f;
        if (colour) shown->frontRimsColor = currCol;
    } else {
        shown->frontRimsPaintType = CurrentCarData.frontRimsPaintType;
        shown->frontRimsColor = CurrentCarData.frontRimsColor;
    }
    if (UpdateRearAxle()) {
        if (finish) shown->rearRimsPaintType = f;
        if (colour) shown->rearRimsColor = currCol;
    } else {
        shown->rearRimsPaintType = CurrentCarData.rearRimsPaintType;
        shown->rearRimsColor = CurrentCarData.rearRimsColor;
    }
    RepaintShown(false);
}

void Visuals::SelectPaintType(const std::string& paintType) {
    if (!listenToToggles) return;
    const int index = GetMaterialIndex(paintType);
    if (index < 0) return;
    currentMaterialIndex = index;
    // While the menu is hidden the finish is only remembered: nothing is painted and the price
    // buttons stay off.
    if (MenuVisible()) {
        if (isBody) {
            if (CarData* shown = ShownRecord()) {
                shown->bodyPaintType = paintType;
                RepaintShown(true);
            }
        } else {
            // Only the finish is written here; the colour on the chosen axles stays until
            // UpdateColor runs.
            PreviewRims(true, false);
        }
        if (const int price = CurrentPrice(); price > 0) {
            ShowPrice(price);
            return;
        }
    }
    HideFaces();
}

// Unlike SelectPaintType this does not ask whether the menu is visible, so it also paints when
// Open runs on a hidden panel.
void Visuals::UpdateColor(const Color& newColor) {
    if (!listenToToggles) return;
    currCol = newColor;
    if (isBody) {
        if (CarData* shown = ShownRecord()) {
            shown->bodyColor = currCol;
            RepaintShown(true);
        }
    } else {
        PreviewRims(false, true);
    }
    const int price = CurrentPrice();
    if (price > 0) {
        ShowPrice(price);
    } else {
        HideFaces();
    }
}

int Visuals::CurrentPrice() const {
    const std::string& f = ChosenFinish();
    const auto index = static_cast<std::size_t>(std::clamp(currentMaterialIndex, 0, 3));
    const CarData& copy = CurrentCarData;
    // A body repaint costs the full price of the chosen finish even if only the colour changed: a
    // new shade of METALLIC on a METALLIC car is 4000. Returning to the stored paint brings the
    // price to 0.
    if (isBody)
        return copy.bodyPaintType == f && ColorsEqual(copy.bodyColor, currCol) ? 0 : materialPricesBody[index];
    int price = 0;
    // Each chosen axle is judged alone. With All and CHROME chosen, two changed axles cost 2000 +
    // 2000 = 4000; if the front already has that CHROME colour, only the rear's 2000 is charged.
    if (UpdateFrontAxle() && !(copy.frontRimsPaintType == f && ColorsEqual(copy.frontRimsColor, currCol)))
        price += materialPricesRims[index];
    if (UpdateRearAxle() && !(copy.rearRimsPaintType == f && ColorsEqual(copy.rearRimsColor, currCol)))
        price += materialPricesRims[index];
    return price;
}

void Visuals::ShowPrice(int price) {
    // A balance equal to the price is enough, and a missing wallet counts as too little. Exactly
    // one of the two buttons is therefore requested on.
    const bool affordable = currentWallet != nullptr && currentWallet->GetCurrentAmount() >= price;
    SetActiveIfPresent(BuyButton, affordable);
    SetActiveIfPresent(CantBuyButton, !affordable);
    if (affordable && CanBuyText != nullptr) CanBuyText->text = PriceFace(price, "REPAINT");
    if (!affordable && CantBuyText != nullptr) CantBuyText->text = PriceFace(price, "GET CASH?");
}

void Visuals::HideFaces() {
    SetActiveIfPresent(BuyButton, false);
    SetActiveIfPresent(CantBuyButton, false);
}

bool Visuals::BuyRepaint() {
    // The player pays what the buy face showed: only the parts whose paint changes.
    const int cost = CurrentPrice();
    if (cost <= 0 || playerCars == nullptr || currentWallet == nullptr) return false;
    // The balance is checked again at the moment of buying, since it may have changed after the
    // button was drawn. ShowPrice then swaps in the cash button.
    if (currentWallet->GetCurrentAmount() < cost) {
        Say("Not enough cash");
        ShowPrice(cost);
        return false;
    }
    // This refers to an entry of materialNames, not to a field of the record, so it stays valid
    // when CurrentCarData is replaced below.
    const std::string& f = ChosenFinish();
    // The paint goes onto the garage's record as it is now: only the paint is this menu's.
    const CarData* live = playerCars->carDatabase().Find(CurrentCarData.carId);
    CarData bought = live != nullptr ? *live : CurrentCarData;
    if (isBody) {
        bought.bodyColor = currCol;
        bought.bodyPaintType = f;
    } else {
        // An axle that is not chosen keeps the paint of the live record.
        if (UpdateFrontAxle()) {
            bought.frontRimsColor = currCol;
            bought.frontRimsPaintType = f;
        }
        if (UpdateRearAxle()) {
            bought.rearRimsColor = currCol;
            bought.rearRimsPaintType = f;
        }
    }
    const std::string id = isBody ? "BodyPaint" : "RimsPaint";
    {
        // The group is opened before the cash and the record change and committed after both, so
        // the two writes belong to one purchase. Moving either call out of this block would split
        // them.
        PrefStore::WriteGroup purchase(currentWallet->store());
        currentWallet->Spend(cost);
        playerCars->PushNewCarState(bought);
        if (!purchase.Commit()) Log::Errorf("Visuals: the repaint of '{}' could not be stored", bought.carId);
    }
    // The copy becomes the new baseline before the callbacks run. CurrentPrice now finds no
    // difference, so a second press returns false without charging.
    CurrentCarData = bought;
    if (carVisualsSpend) carVisualsSpend(cost, id);
    Log::Infof("Visuals: {} of \"{}\" now {} for {}$", id, bought.carId, f, cost);
    HideFaces();
    Say("");
    if (onCarDataPushed) onCarDataPushed();
    return true;
}

// With no offers handler set, the player gets the refusal text instead.
void Visuals::CantBuyRepaint() {
    if (openCashOffers) {
        openCashOffers();
        return;
    }
    Say("Not enough cash");
}

void Visuals::ResetChanges() {
    // Remembered before the flag drops, because CurrentCarData is a valid baseline only while a
    // page is open. A second call in a row therefore restores nothing.
    const bool wasOpen = listenToToggles;
    listenToToggles = false;
    CarData* shown = ShownRecord();
    // Another car may be on display by now, and the ids keep this car's paint from being written
    // into its record.
    if (wasOpen && shown != nullptr && shown->carId == CurrentCarData.carId) {
        shown->bodyColor = CurrentCarData.bodyColor;
        shown->bodyPaintType = CurrentCarData.bodyPaintType;
        shown->frontRimsColor = CurrentCarData.frontRimsColor;
        shown->frontRimsPaintType = CurrentCarData.frontRimsPaintType;
        shown->rearRimsColor = CurrentCarData.rearRimsColor;
        shown->rearRimsPaintType = CurrentCarData.rearRimsPaintType;
        RepaintShown(true);
        RepaintShown(false);
    }
    // Makes the next opening colour the car again from its freshly copied record.
    initializeOnEnable = true;
    for (Toggle* toggle : materialToggles) {
        SwitchOff(toggle);
    }
    for (Toggle* toggle : axleToggles) {
        SwitchOff(toggle);
    }
    HideFaces();
}

}  // namespace sr
