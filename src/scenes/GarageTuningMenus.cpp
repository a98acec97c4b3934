/*
 * Builds the upgrades, stance, fine tuning and car list panels and registers each with the menu
 * switcher, along with what to do on opening and, where needed, on closing. Opening a menu first
 * brings the current car back to the turntable, and closing one that edits settings stores them.
 * The callbacks run long after Build returns and hold references to the shop, the switcher and the
 * player's car list, so those must outlive the menus.
 */
#include "scenes/GarageTuningMenus.h"

#include "car/PlayerCarList.h"
#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "scenes/CarListPanel.h"
#include "scenes/FineTuningPanel.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/RewardedOffersPanel.h"
#include "scenes/ResearchExchangePanel.h"
#include "scenes/TuningScreens.h"
#include "scenes/UpgradesPanel.h"
#include "tuning/CarTuningController.h"
#include "tuning/Parts.h"
#include "tuning/StanceMenuController.h"
#include "tuning/TuningSlider.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void GarageTuningMenus::Build(GarageSceneParts& parts) {
    Cars& cars = parts.cars;
    GarageMenuSwitcher& menus = parts.menus;
    UpgradesPanel::Links links;
    links.ratingChanged = &parts.updatePerformanceRating;
    links.input = parts.options.input;
    links.navigator = &parts.navigator;
    // A stored purchase or stance reaches the car on the turntable.
    links.onCarDataPushed = [&cars] { cars.updateCar(); };
    // Looks the car up on every call, because the one on show can change while the panels live on.
    // The result may be null, so callers must check it.
    const auto shownCar = [&cars]() -> CarTuningController* {
        return cars.CarController != nullptr ? cars.CarController->GetComponent<CarTuningController>() : nullptr;
    };
    TuningScreens screens = TuningScreens::Build(parts.ui, parts.menuCanvas, parts.assets, links, shownCar);
    ResearchExchangePanel* exchange = screens.exchange;
    RewardedOffersPanel* offers = screens.offers;
    // The menus tune the current car: it stands on the turntable while they are open.
    const auto showCurrentCar = [&cars] {
        // The shop can leave another car on show. When the current one already stands there, the
        // check avoids placing it again.
        if (cars.GetActiveCarId() != cars.playerCarList->CurrentCarID()) cars.carPlacer(true, {});
    };
    // The exchange and offers panels are shared by upgrades and stance, so each menu dismisses
    // both on closing; otherwise one could stay up over the next screen.
    menus.RegisterMenu(GarageMenuSwitcher::kUpgradesMenu, "UPGRADES", *screens.upgrades.root, showCurrentCar,
                       [exchange, offers] {
                           exchange->Dismiss();
                           offers->Dismiss();
                       });
    StanceMenuController* stance = screens.stance.stance;
    menus.RegisterMenu(GarageMenuSwitcher::kStanceMenu, "STANCE", *screens.stance.root, showCurrentCar,
                       [stance, exchange, offers] {
                           exchange->Dismiss();
                           offers->Dismiss();
                           stance->SaveChanges();
                       });

    PlayerCarList& garage = parts.assets.playerCarList;
    // Every setting axle by axle, from the stance menu (which stores its own values on leaving first);
    // closing it stores what the sliders set, and back returns to the stance menu.
    const FineTuningPanel fine = FineTuningPanel::Build(parts.ui, parts.menuCanvas, parts.options.input, shownCar);
    // The car is placed before the refresh, since the sliders read whichever car is shown; the
    // other way round they could show the previous car's values. The panel's handle is copied into
    // the callback because the local one ends with Build.
    menus.RegisterMenu(GarageMenuSwitcher::kFineTuneMenu, "FINE TUNING", *fine.root,
                       [showCurrentCar, fine] {
                           showCurrentCar();
                           fine.Refresh();
                       },
                       [&cars, &garage, shownCar] {
                           const CarTuningController* car = shownCar();
                           // The car is reloaded only if StoreSettings returns true. With no car
                           // shown, nothing is stored.
                           if (car != nullptr && TuningSlider::StoreSettings(car->carData, garage)) cars.updateCar();
                       });
    menus.SetBackAction(GarageMenuSwitcher::kFineTuneMenu,
                        [&menus] { menus.Open(GarageMenuSwitcher::kStanceMenu); });
    menus.BindButton(*screens.stance.fineTune, GarageMenuSwitcher::kFineTuneMenu);

    // A car that is not bought returns before anything changes, so the list stays open.
    CarListPanel list = CarListPanel::Build(parts.ui, parts.menuCanvas, parts.assets,
                                            [&cars, &menus, &garage](const std::string& carId) {
                                                // An owned car becomes the current one; the others are in the shop.
                                                if (!garage.IsCarBought(carId)) return;
                                                // The picked car has to be placed first:
                                                // selectCarFunc takes no id and works on the car the
                                                // shop is showing.
                                                cars.carPlacer(false, carId);
                                                cars.selectCarFunc();
                                                menus.Close();
                                            });
    // No closing step is given, as a pick takes effect at once.
    menus.RegisterMenu(GarageMenuSwitcher::kCarListMenu, "MY CARS", *list.root, showCurrentCar);
}

}  // namespace sr
