#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "car/CarSetupState.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class CarInfoController;
class CarTuningExperienceDisplayController;
class CarList;
class CarObjectResources;
class GameObject;
class PlayerCarList;
class PlayerCreditsData;
class PlayerDiamondsData;
class PrefStore;
class Text;
class Transform;
class VDK_CarControllerV3;
struct CarShopList;
struct CarSpecs;

/// The car shop: the authored order of cars and prices, the car on show on
/// the turntable spot, stepping to the next or previous car (no wrap-around),
/// choosing a bought car as the current one and buying a car, regular cars
/// for cash and premium ones for gems.
///
/// `updateButtons` shows the faces for the car on show s with price p:
/// - bought: `tuneSelectedCar` if s is the current car, `selectCar` otherwise;
/// - premium, not bought: `canBuyGems` with p when the gems reach p, else `cantBuyGems` with p;
/// - regular, not bought: `canBuy` with p when the cash reaches p, else `cantBuy` with p;
/// and `testDrive` for a car not bought; a bought car shows its research
/// points, a car not bought hides them. Prices are plain decimal integers.
///
/// A purchase is one write group: the price leaves the wallet, the car joins
/// the garage and becomes the current car, all committed together. A car
/// already owned, or one the wallet cannot pay for, changes nothing and
/// `shopMessage` says why.
class Cars : public Component {
public:
    static constexpr const char* kNotEnoughCash = "Not enough cash";
    static constexpr const char* kNotEnoughGems = "Not enough gems";
    static constexpr const char* kAlreadyOwned = "You already own this car";

    ArchitectureTools::Events::VoidEvent* UpdatePerformanceRating = nullptr;
    const CarList* allCarsList = nullptr;
    PlayerCarList* playerCarList = nullptr;
    PlayerCreditsData* playerCashData = nullptr;
    PlayerDiamondsData* playerGemsData = nullptr;
    /// The store the wallets and the garage write to: a purchase groups their writes.
    PrefStore* store = nullptr;
    /// Where "CARS/" + id objects come from.
    const CarObjectResources* carResources = nullptr;
    /// The research points of the car on show; shown for bought cars only (may be null).
    CarTuningExperienceDisplayController* carTuningExperienceDisplayController = nullptr;
    CarInfoController* carInfoController = nullptr;
    Transform* carPlace = nullptr;
    GameObject* currentCar = nullptr;

    GameObject* canBuy = nullptr;
    GameObject* cantBuy = nullptr;
    GameObject* canBuyGems = nullptr;
    GameObject* cantBuyGems = nullptr;
    GameObject* selectCar = nullptr;
    GameObject* tuneSelectedCar = nullptr;
    GameObject* testDrive = nullptr;
    Text* canBuyText = nullptr;
    Text* cantBuyText = nullptr;
    Text* canBuyGemsText = nullptr;
    Text* cantBuyGemsText = nullptr;
    /// Where the shop says why a purchase did not happen (and that one did); may be null.
    Text* shopMessage = nullptr;
    /// The shown car's place in the list, "3 / 38"; may be null.
    Text* positionText = nullptr;

    std::vector<std::string> carNames;
    std::vector<int> carPrices;
    int indexOfCar = -1;

    VDK_CarControllerV3* CarController = nullptr;
    const CarSpecs* CurrentCarSpecs = nullptr;
    std::optional<CarSetupState> CurrentCarSetupState;
    Vector3 spawnPosition{0.0f};

    /// Dresses a newly placed car for the eye (body, paint, rims); may be unset.
    std::function<void(VDK_CarControllerV3&)> onCarPlaced;
    /// Reports a purchase's spending (cash, gems, car id) to analytics; may be unset.
    std::function<void(int, int, const std::string&)> carShopSpend;

    /// Takes the authored order and prices.
    void SetShopList(const CarShopList& list);

    /// Reloads the shown car's setup from the garage.
    void updateCar();
    /// Places a car: the current car when `spawnFromPlayersData`, else `carId`.
    void carPlacer(bool spawnFromPlayersData, const std::string& carId);
    void nextCarReplacer();
    void previousCarReplacer();
    /// Makes the car on show the current car.
    void selectCarFunc();
    /// Buys the car on show (see the class comment); true when it was bought.
    bool buyCar();
    /// What a purchase of the car on show would say against it; empty when it can be bought.
    std::string PurchaseProblem() const;
    void updateButtons();

    int CurrentCarPrice() const;
    /// The id of the car on show ("" when none is).
    std::string GetActiveCarId() const;
    std::optional<CarSetupState> GetActivePlayerCar() const;
    void UpdateCurrentCarSetupState();
    /// Rebuilds `carNames` from the garage's car ids with every price 30000 (an authoring aid).
    void InitializeCarsShopData();

    /// True when the car on show is premium (priced in gems).
    bool ShownCarIsPremium() const;

    void OnEnable() override;

private:
    void Say(const std::string& message);
    static void Show(GameObject* object, bool shown);
    static void SetPrice(Text* text, int price);
};

}  // namespace sr
