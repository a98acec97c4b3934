/*
 * Keeps one car standing in the shop and the buttons, price and info panel in step with it.
 * `carPlacer` is the hub: it swaps the object, reads specs and setup from the garage, finds
 * `indexOfCar` and refreshes the buttons. Stepping calls it with a neighbour's id, while choosing
 * and buying leave the object standing and change the garage and, for a purchase, a wallet. The
 * id, the price and the purchase tests all start from `indexOfCar`, so the shop list must be set
 * before a car is placed.
 */
#include "garage/Cars.h"

#include <algorithm>

#include "car/CarList.h"
#include "car/CarShopList.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "garage/CarInfoController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerDiamondsData.h"
#include "tuning/CarTuningController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "vehicle/CarObjectResources.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

// The two lists run in parallel: the price at an index belongs to the name at the same index, so
// they must be replaced together.
void Cars::SetShopList(const CarShopList& list) {
    carNames = list.carNames;
    carPrices = list.carPrices;
}

void Cars::OnEnable() {
    updateCar();
    updateButtons();
}

void Cars::Show(GameObject* object, bool shown) {
    // Compares first, so an object already in the wanted state gets no needless `SetActive` call.
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void Cars::SetPrice(Text* text, int price) {
    if (text != nullptr) text->text = std::to_string(price);
}

void Cars::Say(const std::string& message) {
    if (shopMessage != nullptr) shopMessage->text = message;
}

std::string Cars::GetActiveCarId() const {
    // An index of -1 or past the end gives an empty id, which the callers here treat as no car on
    // show.
    if (indexOfCar < 0 || indexOfCar >= static_cast<int>(carNames.size())) return {};
    return carNames[static_cast<std::size_t>(indexOfCar)];
}

int Cars::CurrentCarPrice() const {
    if (indexOfCar < 0 || indexOfCar >= static_cast<int>(carPrices.size())) return 0;
    return carPrices[static_cast<std::size_t>(indexOfCar)];
}

bool Cars::ShownCarIsPremium() const {
    return allCarsList != nullptr && allCarsList->IsCarPremium(GetActiveCarId());
}

// The object stays where it is; its tuning is loaded again from the garage's present record and
// setup.
void Cars::updateCar() {
    const std::string id = GetActiveCarId();
    if (id.empty() || playerCarList == nullptr || CarController == nullptr ||
        CarController->tuningController == nullptr)
        return;
    const std::optional<CarSetupState> setup = playerCarList->GetCarSetupStateById(id);
    const CarData* record = playerCarList->carDatabase().Find(id);
    if (setup && record != nullptr) CarController->tuningController->TuningStageLoad(*record, *setup, true);
}

void Cars::carPlacer(bool spawnFromPlayersData, const std::string& carId) {
    if (currentCar != nullptr) {
        // Out of the world at once: the next car stands on the same spot before the frame ends.
        currentCar->SetActive(false);
        GameObject::Destroy(*currentCar);
    }
    currentCar = nullptr;
    // Both pointers are dropped before any return below, so neither is left pointing into the
    // destroyed car.
    CarController = nullptr;
    if (playerCarList == nullptr) return;
    const std::string id = spawnFromPlayersData ? playerCarList->CurrentCarID() : carId;

    // Specs and setup are stored even when no object can be built; the info panel reads them from
    // here.
    CurrentCarSpecs = playerCarList->GetCarSpecsById(id);
    CurrentCarSetupState = playerCarList->GetCarSetupStateById(id);
    const auto found = std::find(carNames.begin(), carNames.end(), id);
    // With -1 the car may still be placed, but stepping does nothing and `updateButtons` hides
    // every face.
    indexOfCar = found != carNames.end() ? static_cast<int>(found - carNames.begin()) : -1;
    if (indexOfCar < 0) Log::Errorf("Cars: the car '{}' is not in the shop list", id);

    if (carResources != nullptr && carPlace != nullptr && CurrentCarSpecs != nullptr) {
        const std::string path = std::string(CarObjectResources::kPathPrefix) + id;
        currentCar = carResources->Instantiate(path, scene(), carPlace->position(), carPlace->rotation());
    }
    if (currentCar != nullptr) {
        CarController = currentCar->GetComponent<VDK_CarControllerV3>();
        const CarData* record = playerCarList->carDatabase().Find(id);
        if (CarController != nullptr && CarController->tuningController != nullptr && record != nullptr &&
            CurrentCarSetupState) {
            CarController->tuningController->TuningStageLoad(*record, *CurrentCarSetupState, true);
        }
        if (auto* body = currentCar->GetComponent<Rigidbody>()) {
            // It stands on its wheels: free to settle on the springs, not to roll away.
            const float height = CarController != nullptr ? CarController->GetCenterToWheelsDistance() : 0.5f;
            const Vector3 place = carPlace->position();
            // The height is absolute: the place's own y is not used, so the floor counts as y = 0.
            // Without a controller the body starts at 0.5 + 0.05 = 0.55 and settles from there
            // under gravity.
            spawnPosition = Vector3(place.x, height + 0.05f, place.z);
            body->transform().SetPosition(spawnPosition);
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
            body->SetConstraints(kFreezePositionX | kFreezePositionZ);
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
        // Called once the tuning is loaded and the body is set up, so the callback gets a car
        // already in its place.
        if (CarController != nullptr && onCarPlaced) onCarPlaced(*CarController);
    }
    updateButtons();
}

void Cars::nextCarReplacer() {
    // With 3 cars, index 2 is the last and stepping ends there. The size is cast before the
    // subtraction, so an empty list gives -1 instead of wrapping to a huge unsigned number.
    if (indexOfCar < 0 || indexOfCar >= static_cast<int>(carNames.size()) - 1) return;
    carPlacer(false, carNames[static_cast<std::size_t>(indexOfCar + 1)]);
    // A message left by the previous car would be wrong for this one.
    Say("");
    // Must follow `carPlacer`, which sets the specs and setup that the panel reads.
    if (carInfoController != nullptr) carInfoController->UpdateCarInfo();
}

void Cars::previousCarReplacer() {
    // Covers both the first car and -1, where there is no neighbour to step to.
    if (indexOfCar <= 0) return;
    carPlacer(false, carNames[static_cast<std::size_t>(indexOfCar - 1)]);
    Say("");
    if (carInfoController != nullptr) carInfoController->UpdateCarInfo();
}

void Cars::selectCarFunc() {
    const std::string id = GetActiveCarId();
    // A car that is not bought can't become the current one, so `buyCar` has to add it to the
    // garage before it calls this.
    if (id.empty() || playerCarList == nullptr || !playerCarList->IsCarBought(id)) return;
    playerCarList->SetCurrentCarID(id);
    // Raised after the new id is set, so a listener that asks the garage finds the new current
    // car.
    if (UpdatePerformanceRating != nullptr) UpdatePerformanceRating->Raise();
    updateButtons();
    if (carInfoController != nullptr) carInfoController->UpdateCarInfo();
}

std::string Cars::PurchaseProblem() const {
    const std::string id = GetActiveCarId();
    if (id.empty() || playerCarList == nullptr) return "No car to buy";
    // Ownership is tested before money, so an owned car is reported as owned even when the wallet
    // is short.
    if (playerCarList->IsCarBought(id)) return kAlreadyOwned;
    const int price = CurrentCarPrice();
    if (ShownCarIsPremium()) {
        // A missing wallet counts as too little money. An amount equal to the price is enough: 500
        // gems pay for a car at 500.
        if (playerGemsData == nullptr || playerGemsData->GetCurrentAmount() < price) return kNotEnoughGems;
    } else if (playerCashData == nullptr || playerCashData->GetCurrentAmount() < price) {
        return kNotEnoughCash;
    }
    return {};
}

bool Cars::buyCar() {
    // The faces offer a purchase only when it can happen; a stray call changes nothing.
    if (const std::string problem = PurchaseProblem(); !problem.empty()) {
        Say(problem);
        return false;
    }
    const std::string id = GetActiveCarId();
    const int price = CurrentCarPrice();
    // An empty `PurchaseProblem` has already shown that the garage and the wallet for this kind of
    // car are present, so they are used below without further checks.
    const bool premium = ShownCarIsPremium();
    {
        // The group opens before the first change so that wallet and garage writes fall into it.
        // Without a store the same steps run ungrouped.
        std::optional<PrefStore::WriteGroup> group;
        if (store != nullptr) group.emplace(*store);
        if (premium) {
            playerGemsData->Spend(price);
        } else {
            playerCashData->Spend(price);
        }
        // The unused currency is reported as 0: a premium car at 50 sends (0, 50, id), a regular
        // one (50, 0, id).
        if (carShopSpend) carShopSpend(premium ? 0 : price, premium ? price : 0, id);
        // Has to come before `selectCarFunc`, which ignores a car the garage does not list as
        // bought.
        playerCarList->BuyCarById(id);
        selectCarFunc();
        if (group && !group->Commit()) Log::Errorf("Cars: the purchase of '{}' could not be stored", id);
    }
    Log::Infof("Cars: bought '{}' for {} {}", id, price, premium ? "gems" : "cash");
    Say("");
    return true;
}

void Cars::updateButtons() {
    const std::string id = GetActiveCarId();
    if (id.empty() || playerCarList == nullptr) {
        // With no car on show none of the faces has a meaning, `testDrive` included.
        for (GameObject* face : {canBuy, cantBuy, canBuyGems, cantBuyGems, selectCar, tuneSelectedCar, testDrive})
            Show(face, false);
        return;
    }
    const int price = CurrentCarPrice();
    // The index counts from 0 and the text from 1, so index 2 of 38 cars reads "3 / 38".
    if (positionText != nullptr)
        positionText->text = std::to_string(indexOfCar + 1) + " / " + std::to_string(carNames.size());
    if (carTuningExperienceDisplayController != nullptr) {
        const bool bought = playerCarList->IsCarBought(id);
        GameObject& points = carTuningExperienceDisplayController->gameObject();
        // The points display is switched on before it is filled, and it is filled for bought cars
        // only.
        if (points.activeSelf() != bought) points.SetActive(bought);
        if (bought) carTuningExperienceDisplayController->UpdateWithDataByCarId(id);
    }
    if (playerCarList->IsCarBought(id)) {
        // Exactly one of the two faces shows for a bought car: tuning for the current one,
        // selecting for another.
        const bool isCurrent = playerCarList->CurrentCarID() == id;
        Show(selectCar, !isCurrent);
        Show(tuneSelectedCar, isCurrent);
        for (GameObject* face : {canBuy, cantBuy, canBuyGems, cantBuyGems, testDrive}) Show(face, false);
        return;
    }
    Show(selectCar, false);
    Show(tuneSelectedCar, false);
    if (ShownCarIsPremium()) {
        // The faces keep their state from the previous car, so the cash pair must be hidden when
        // the gem pair takes over, and the other way round below.
        Show(canBuy, false);
        Show(cantBuy, false);
        // Must give the same answer as `PurchaseProblem`, or a face would offer a purchase that
        // `buyCar` refuses.
        const bool short_ = playerGemsData == nullptr || playerGemsData->GetCurrentAmount() < price;
        Show(cantBuyGems, short_);
        Show(canBuyGems, !short_);
        // The price goes into the text of the face just shown; the hidden one keeps its old text.
        SetPrice(short_ ? cantBuyGemsText : canBuyGemsText, price);
    } else {
        Show(canBuyGems, false);
        Show(cantBuyGems, false);
        const bool enough = playerCashData != nullptr && playerCashData->GetCurrentAmount() >= price;
        Show(canBuy, enough);
        Show(cantBuy, !enough);
        SetPrice(enough ? canBuyText : cantBuyText, price);
    }
    Show(testDrive, true);
}

// Means the player's current car, which can differ from the car on show that `GetActiveCarId`
// names. Empty when there is no garage.
std::optional<CarSetupState> Cars::GetActivePlayerCar() const {
    if (playerCarList == nullptr) return std::nullopt;
    return playerCarList->GetCarSetupStateById(playerCarList->CurrentCarID());
}

// Takes the garage's present setup of the player's current car; `CurrentCarSpecs` and the placed
// object are left alone.
void Cars::UpdateCurrentCarSetupState() { CurrentCarSetupState = GetActivePlayerCar(); }

void Cars::InitializeCarsShopData() {
    if (playerCarList == nullptr) return;
    // Both lists are emptied and refilled together to keep names and prices at matching indexes.
    carNames.clear();
    carPrices.clear();
    // The garage keeps its records in id order; every car gets the same price, so the order stays.
    std::vector<std::string> ids;
    for (const CarData& record : playerCarList->carDatabase()) ids.push_back(record.carId);
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        carNames.push_back(id);
        carPrices.push_back(30000);
    }
}

}  // namespace sr
