/*
 * Lets the player browse rims and sizes on the displayed car, then buy or install the ones on
 * show. Activate copies the current car's record into CurrentCarData and opens the session;
 * browsing changes the rim index, size or axle, and each change goes through UpdateRims. That
 * method writes the preview into the displayed car's working record, and sets offer_ and price_ by
 * comparing it with the copy. BuyRims and InstallRims act on those two values, so they must follow
 * an UpdateRims for the current choice. ResetChanges puts the stored rims back and makes the next
 * Activate start afresh.
 */
#include "garage/WheelsTuningMenu.h"

#include <algorithm>

#include "car/CarSetupState.h"
#include "car/PlayerCarList.h"
#include "garage/Cars.h"
#include "garage/WheelDatabase.h"
#include "garage/WheelsTuningController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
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
    // Switching a group off covers all its toggles, so later calls for its other members change
    // nothing.
    if (ToggleGroup* group = toggle->group()) {
        group->SetAllTogglesOff(false);
    } else {
        toggle->SetIsOnWithoutNotify(false);
    }
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Sizes index three names, so a stored value such as 3 or -1 is read as 1.
int ValidSize(int size) { return size >= 0 && size <= 2 ? size : 1; }

}  // namespace

// Cuts at every comma and keeps empty pieces: "A,B" gives A and B, and an empty text gives one
// empty piece, not an empty list. JoinList turns either result back into the same text.
std::vector<std::string> WheelsTuningMenu::SplitList(const std::string& joined) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = joined.find(',', start);
        pieces.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pieces;
}

// The inverse of SplitList, which holds only as long as no id contains a comma;
// WheelDatabase::Load rejects such ids.
std::string WheelsTuningMenu::JoinList(const std::vector<std::string>& list) {
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) joined += ',';
        joined += list[i];
    }
    return joined;
}

// Points at the displayed car's working record, which holds the preview and is separate from
// CurrentCarData. Null when no car is on display.
CarData* WheelsTuningMenu::ShownRecord() const {
    if (cars == nullptr || cars->CarController == nullptr || cars->CarController->tuningController == nullptr)
        return nullptr;
    return &cars->CarController->tuningController->carData;
}

void WheelsTuningMenu::RebuildShown() const {
    if (cars == nullptr || cars->CarController == nullptr) return;
    if (WheelsTuningController* wheels = cars->CarController->wheelsTuningController) wheels->UpdateRims();
}

void WheelsTuningMenu::Say(const std::string& text) {
    if (messageText != nullptr) messageText->text = text;
}

int WheelsTuningMenu::IndexOf(const std::string& rimId) const {
    const int index = wheelDatabase != nullptr ? wheelDatabase->GetRimsIndexByName(rimId) : -1;
    if (index < 0) {
        // A fitted rim the catalogue does not know: browsing starts from the first one.
        Log::Errorf("WheelsTuningMenu: the rim '{}' is not in the catalogue", rimId);
        return 0;
    }
    return index;
}

// The clamp keeps the lookup inside the catalogue even if the index is out of range; an empty
// result means there is no catalogue to browse.
std::string WheelsTuningMenu::RimOnShow() const {
    if (wheelDatabase == nullptr || wheelDatabase->size() == 0) return {};
    return wheelDatabase->rimNames[static_cast<std::size_t>(std::clamp(currentRimIndex, 0, wheelDatabase->size() - 1))];
}

// Buying and installing start from the garage's present record, so changes made elsewhere since
// Activate are not overwritten. The menu's own copy serves when the garage has no record of this
// id.
CarData WheelsTuningMenu::LiveRecord() const {
    const CarData* live = playerCars != nullptr ? playerCars->carDatabase().Find(CurrentCarData.carId) : nullptr;
    return live != nullptr ? *live : CurrentCarData;
}

void WheelsTuningMenu::OnEnable() {
    // Shown again over the cash offers it opened: the balance may now pay for the rim on show.
    if (!listenToToggles) return;
    Say("");
    // The offer and price from the last UpdateRims still hold; only whether the balance covers
    // them is worked out again.
    ShowFaces();
}

void WheelsTuningMenu::Activate() {
    // Already open: the rim being browsed is kept and only redrawn. ResetChanges raises the flag
    // again when the session ends.
    if (!initializeOnEnable) {
        UpdateRims();
        return;
    }
    if (playerCars == nullptr || wheelDatabase == nullptr || wheelDatabase->size() == 0) return;
    const std::optional<CarSetupState> live = playerCars->GetCarSetupStateById(playerCars->CurrentCarID());
    // Leaving here keeps initializeOnEnable set, so the next Activate tries the full opening
    // again.
    if (!live || live->carData == nullptr) return;
    CurrentCarData.CopyData(*live->carData);
    boughtFrontRims = SplitList(CurrentCarData.boughtFrontRims);
    boughtRearRims = SplitList(CurrentCarData.boughtRearRims);
    currentRimSize = ValidSize(CurrentCarData.frontRimSize);
    currentRimIndex = IndexOf(CurrentCarData.currentFrontRims);
    // The axles are edited together only if both rim and size match; otherwise editing starts with
    // the front.
    const bool same = CurrentCarData.currentFrontRims == CurrentCarData.currentRearRims &&
                      CurrentCarData.frontRimSize == CurrentCarData.rearRimSize;
    axleSelected = same ? AxleSelected::All : AxleSelected::Front;
    // Must be raised before SwitchAxle, which returns at once without it.
    listenToToggles = true;
    Say("");
    SwitchAxle(axleSelected);
    initializeOnEnable = false;
}

void WheelsTuningMenu::SwitchAxle(AxleSelected index) {
    if (!listenToToggles) return;
    const AxleSelected previous = axleSelected;
    // Rear to All puts the rear rim on both axles, and Front to All the front one; All to All
    // keeps the rim being browsed. Since the values come from the stored copy, a browsed but
    // unbought rim is dropped when a single axle is picked.
    const bool takeRear = index == AxleSelected::Rear || (index == AxleSelected::All && previous == AxleSelected::Rear);
    const bool takeFront =
        index == AxleSelected::Front || (index == AxleSelected::All && previous == AxleSelected::Front);
    if (takeRear) {
        currentRimSize = ValidSize(CurrentCarData.rearRimSize);
        currentRimIndex = IndexOf(CurrentCarData.currentRearRims);
    } else if (takeFront) {
        currentRimSize = ValidSize(CurrentCarData.frontRimSize);
        currentRimIndex = IndexOf(CurrentCarData.currentFrontRims);
    }
    // Set before UpdateRims, which asks the axle selection what to preview and what to charge for.
    axleSelected = index;
    for (std::size_t i = 0; i < axleToggles.size(); ++i) {
        if (axleToggles[i] != nullptr)
            axleToggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == static_cast<int>(index));
    }
    UpdateRims();
}

void WheelsTuningMenu::NextRims() {
    if (!listenToToggles || wheelDatabase == nullptr || wheelDatabase->size() == 0) return;
    // Wraps at the end: with 5 rims, index 4 goes to 0. The size check above also keeps this from
    // dividing by zero.
    currentRimIndex = (currentRimIndex + 1) % wheelDatabase->size();
    UpdateRims();
}

void WheelsTuningMenu::PreviousRims() {
    if (!listenToToggles || wheelDatabase == nullptr || wheelDatabase->size() == 0) return;
    currentRimIndex = currentRimIndex <= 0 ? wheelDatabase->size() - 1 : currentRimIndex - 1;
    UpdateRims();
}

void WheelsTuningMenu::UpsizeRims() {
    if (!listenToToggles) return;
    // Cycles 0, 1, 2 and back to 0; DownsizeRims runs the same circle the other way.
    currentRimSize = (currentRimSize + 1) % 3;
    UpdateRims();
}

void WheelsTuningMenu::DownsizeRims() {
    if (!listenToToggles) return;
    currentRimSize = currentRimSize <= 0 ? 2 : currentRimSize - 1;
    UpdateRims();
}

// Every choice ends here. The texts are refreshed first, then each axle is compared with the
// stored copy, and only then are the wheels rebuilt and the buttons set.
void WheelsTuningMenu::UpdateRims() {
    if (wheelDatabase == nullptr || wheelDatabase->size() == 0) return;
    const std::string x = RimOnShow();
    if (CurrentRimsIndexText != nullptr)
        CurrentRimsIndexText->text =
            "RIMS " + std::to_string(currentRimIndex + 1) + "/" + std::to_string(wheelDatabase->size());
    if (rimsSizeText != nullptr) rimsSizeText->text = rimSizeNames[static_cast<std::size_t>(ValidSize(currentRimSize))];
    if (rimNameText != nullptr) {
        std::string name = x;
        // Only the displayed text loses its underscores; the id itself is still needed unchanged
        // for the comparisons below.
        std::replace(name.begin(), name.end(), '_', ' ');
        rimNameText->text = name;
    }

    CarData* shown = ShownRecord();
    // Cleared on every run because the two axle calls below add to these values.
    offer_ = Offer::None;
    price_ = 0;
    const int rimPrice = wheelDatabase->GetRimsPriceByIndex(currentRimIndex);
    // One axle against the stored record: a change needs installing; a rim the axle
    // neither bought nor wears must be bought first.
    auto axle = [&](bool selected, const std::string& storedRim, int storedSize, const std::vector<std::string>& bought,
                    std::string* shownRim, int* shownSize) {
        if (!selected) {
            // An axle that is not chosen is put back to its stored rim, which removes a preview
            // left from an earlier selection.
            if (shownRim != nullptr) *shownRim = storedRim;
            if (shownSize != nullptr) *shownSize = storedSize;
            return;
        }
        if (storedRim != x || storedSize != currentRimSize) {
            // The maximum keeps a Buy found on the front axle from being lowered to Install by the
            // rear. It needs the offers ranked None, Install, Buy.
            offer_ = std::max(offer_, Offer::Install);
            // A change of size alone costs nothing, because the worn rim counts as owned even when
            // the bought list lacks it. For a rim at 2500 with All chosen, two axles lacking it
            // cost 5000; if the front already owns it, the price is 2500.
            if (storedRim != x && !Contains(bought, x)) {
                offer_ = Offer::Buy;
                price_ += rimPrice;
            }
        }
        if (shownRim != nullptr) *shownRim = x;
        if (shownSize != nullptr) *shownSize = currentRimSize;
    };
    axle(UpdateFrontAxle(), CurrentCarData.currentFrontRims, CurrentCarData.frontRimSize, boughtFrontRims,
         shown != nullptr ? &shown->currentFrontRims : nullptr, shown != nullptr ? &shown->frontRimSize : nullptr);
    axle(UpdateRearAxle(), CurrentCarData.currentRearRims, CurrentCarData.rearRimSize, boughtRearRims,
         shown != nullptr ? &shown->currentRearRims : nullptr, shown != nullptr ? &shown->rearRimSize : nullptr);
    // One rebuild after both axles were written, so the wheels are not built twice for one change.
    if (shown != nullptr) RebuildShown();
    ShowFaces();
}

// At most one of the three buttons is asked to show, and none when the choice equals the stored
// rims. Without a wallet a rim to buy always leads to the cash button.
void WheelsTuningMenu::ShowFaces() {
    SetActiveIfPresent(InstallButton, offer_ == Offer::Install);
    const bool buy = offer_ == Offer::Buy;
    const bool affordable = currentWallet != nullptr && currentWallet->GetCurrentAmount() >= price_;
    SetActiveIfPresent(BuyButton, buy && affordable);
    SetActiveIfPresent(CantBuyButton, buy && !affordable);
    const std::string price = std::to_string(price_) + "$<br>";
    if (buy && affordable && CanBuyText != nullptr) CanBuyText->text = price + "BUY";
    if (buy && !affordable && CantBuyText != nullptr) CantBuyText->text = price + "GET CASH?";
}

bool WheelsTuningMenu::BuyRims() {
    if (offer_ != Offer::Buy || playerCars == nullptr || currentWallet == nullptr) return false;
    // The player pays what the face showed: the rim's price for each chosen axle that lacks it.
    const int cost = price_;
    // Checks the balance at the moment of purchase; ShowFaces then replaces the buy button with
    // the cash one.
    if (currentWallet->GetCurrentAmount() < cost) {
        Say("Not enough cash");
        ShowFaces();
        return false;
    }
    const std::string x = RimOnShow();
    // The rims go onto the garage's record as it is now: only the rims are this menu's.
    CarData bought = LiveRecord();
    // Works on copies, so the menu's own lists change only once the purchase has gone through the
    // wallet and garage.
    std::vector<std::string> front = boughtFrontRims;
    std::vector<std::string> rear = boughtRearRims;
    if (UpdateFrontAxle()) {
        // Compares with the rim the live record still wears, so this has to come before that field
        // is overwritten. A rim already listed is not added twice.
        if (!Contains(front, x) && bought.currentFrontRims != x) front.push_back(x);
        bought.frontRimSize = currentRimSize;
        bought.currentFrontRims = x;
        bought.boughtFrontRims = JoinList(front);
    }
    // With All chosen, both axles are fitted even if only one of them had to be paid for.
    if (UpdateRearAxle()) {
        if (!Contains(rear, x) && bought.currentRearRims != x) rear.push_back(x);
        bought.rearRimSize = currentRimSize;
        bought.currentRearRims = x;
        bought.boughtRearRims = JoinList(rear);
    }
    {
        // Spending and pushing the record both happen while this group is open, and Commit closes
        // them as one purchase. Neither call should move outside the block.
        PrefStore::WriteGroup purchase(currentWallet->store());
        currentWallet->Spend(cost);
        playerCars->PushNewCarState(bought);
        if (!purchase.Commit()) Log::Errorf("WheelsTuningMenu: the rims of '{}' could not be stored", bought.carId);
    }
    // Copy and lists are brought up to date before the callback and UpdateRims, which compare
    // against them.
    CurrentCarData = bought;
    boughtFrontRims = std::move(front);
    boughtRearRims = std::move(rear);
    if (carVisualsSpend) carVisualsSpend(cost, "Rims");
    Log::Infof("WheelsTuningMenu: \"{}\" fitted with {} (size {}) for {}$", bought.carId, x,
               rimSizeNames[static_cast<std::size_t>(ValidSize(currentRimSize))], cost);
    Say("");
    if (onCarDataPushed) onCarDataPushed();
    // The rim on show now matches the new copy, so this run withdraws the offer and hides the
    // button.
    UpdateRims();
    return true;
}

// Fits rims that need no payment: a size change, or a rim the chosen axles already own. The wallet
// and the bought lists are not touched.
bool WheelsTuningMenu::InstallRims() {
    if (offer_ != Offer::Install || playerCars == nullptr) return false;
    const std::string x = RimOnShow();
    CarData fitted = LiveRecord();
    if (UpdateFrontAxle()) {
        fitted.currentFrontRims = x;
        fitted.frontRimSize = currentRimSize;
    }
    if (UpdateRearAxle()) {
        fitted.currentRearRims = x;
        fitted.rearRimSize = currentRimSize;
    }
    playerCars->PushNewCarState(fitted);
    // The fitted record becomes the baseline, so ResetChanges later returns to these rims and not
    // to the earlier ones.
    CurrentCarData = fitted;
    Log::Infof("WheelsTuningMenu: \"{}\" fitted with {} (size {})", fitted.carId, x,
               rimSizeNames[static_cast<std::size_t>(ValidSize(currentRimSize))]);
    Say("");
    if (onCarDataPushed) onCarDataPushed();
    UpdateRims();
    return true;
}

// Opens the cash offers if a handler is set; otherwise only the message is shown.
void WheelsTuningMenu::CantBuyRims() {
    if (openCashOffers) {
        openCashOffers();
        return;
    }
    Say("Not enough cash");
}

void WheelsTuningMenu::ResetChanges() {
    // The old state is kept because CurrentCarData describes a real session only if the menu was
    // open; otherwise there is nothing to put back.
    const bool wasOpen = listenToToggles;
    listenToToggles = false;
    CarData* shown = ShownRecord();
    // The ids are compared because a different car may be on display by now, and it must not
    // receive this car's rims.
    if (wasOpen && shown != nullptr && shown->carId == CurrentCarData.carId) {
        shown->currentFrontRims = CurrentCarData.currentFrontRims;
        shown->currentRearRims = CurrentCarData.currentRearRims;
        shown->frontRimSize = CurrentCarData.frontRimSize;
        shown->rearRimSize = CurrentCarData.rearRimSize;
        RebuildShown();
    }
    // Makes the next Activate read the record and the bought lists again instead of resuming this
    // session.
    initializeOnEnable = true;
    for (Toggle* toggle : axleToggles) {
        SwitchOff(toggle);
    }
    SetActiveIfPresent(InstallButton, false);
    SetActiveIfPresent(BuyButton, false);
    SetActiveIfPresent(CantBuyButton, false);
}

}  // namespace sr
