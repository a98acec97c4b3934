/*
 * Gives the tuning tests a garage on a real preference store, with a wallet, research points and a
 * shop, and builds a performance menu when asked. Own puts a car into the garage and fills its
 * record; OpenMenu then creates the menu and its parts over that same garage, and PartFaces lets a
 * test read what a part's button shows. Garage and wallet share one store, so a test can compare
 * what is on screen with what was saved.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "car/CarShopList.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "tuning/BrakesPartTuningController.h"
#include "tuning/CarTuningExperinceManager.h"
#include "tuning/EnginePartTuningController.h"
#include "tuning/GearboxPartTuningController.h"
#include "tuning/Parts.h"
#include "tuning/PerformanceSpecDisplayController.h"
#include "tuning/SuspensionPartTuningController.h"
#include "tuning/TuningButtonController.h"
#include "tuning/TurboPartTuningController.h"
#include "tuning/WeightReductionPartTuningController.h"
#include "vehicle/CarTestRig.h"

namespace sr::testing {

/// One part's button with its faces, as a menu would hold them.
struct PartFaces {
    PerformancePartMenuController* part = nullptr;
    TuningButtonController* button = nullptr;

    /// The face on show: its text, "MAX" for the maximum mark, "" when none or several are.
    std::string Face() const {
        // Counting the active faces catches two shown at once: the result is then "", which fails
        // a comparison with the expected text.
        std::string shown;
        int count = 0;
        const std::pair<GameObject*, Text*> faces[] = {{button->canResearch, button->canResearchText},
                                                       {button->cantResearch, button->cantResearchText},
                                                       {button->canBuyButton, button->canBuyText},
                                                       {button->cantBuyButton, button->cantBuyText},
                                                       {button->maxStage, nullptr}};
        for (const auto& [object, text] : faces) {
            if (!object->activeSelf()) continue;
            ++count;
            shown = text != nullptr ? text->text : "MAX";
        }
        return count == 1 ? shown : "";
    }
    // Index of the first active title, or -1 with none active. AddPart makes four titles, so the
    // result runs from -1 to 3.
    int ShownTitle() const {
        for (std::size_t i = 0; i < button->stageTitles.size(); ++i)
            if (button->stageTitles[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
};

/// A garage on a scratch store with the authored catalogue, a cash wallet, the
/// research points, a shop list and, on demand, the performance menu.
struct TuningMenuRig {
    // Declaration order counts. The folder comes before the store that writes into it, and the
    // store before the garage and the wallet built on it. The rig comes first and is therefore
    // destroyed last, which is why the destructor has to empty the scenes by hand.
    CarTestRig rig;
    std::unique_ptr<test::TempFolder> ownFolder;  ///< a scratch save folder unless one was given
    std::unique_ptr<PrefStore> store;
    PlayerCarList garage;
    PlayerCreditsData cash{*store};
    CarTuningExperinceManager points{garage};
    CarShopList shop{{"S15", "LFA", "R35"}, {30000, 150, 250000}};
    ArchitectureTools::Events::VoidEvent ratingChanged;
    // Null until OpenMenu has run, as are menuObject and message; Reopen needs menuObject set.
    Parts* menu = nullptr;
    GameObject* menuObject = nullptr;
    Text* message = nullptr;
    std::map<std::string, PartFaces> parts;

    /// On a scratch save, or on the save in `dataDir`.
    explicit TuningMenuRig(const std::filesystem::path& dataDir = {})
        : ownFolder(dataDir.empty() ? std::make_unique<test::TempFolder>() : nullptr),
          store(std::make_unique<PrefStore>(PrefStore::FileIn(dataDir.empty() ? ownFolder->Path() : dataDir))),
          garage(*store, TestCatalogue().carList) {
        Log::SetConsoleEnabled(false);
        garage.InitializeAllUserCars(TestCatalogue().defaultCars);
    }
    ~TuningMenuRig() {
        // The menu listens to the wallet and the garage, which die before the rig's scenes would.
        rig.engine.scenes().UnloadAll();
        Log::SetConsoleEnabled(true);
    }

    /// Buys `carId` (without paying), makes it current and sets its record up.
    CarData& Own(const std::string& carId, int cashAmount, int researchPoints) {
        // The group lives to the end of the function, so the writes below fall inside it.
        PrefStore::WriteGroup newGame(*store);
        garage.BuyCarById(carId);
        garage.SetCurrentCarID(carId);
        // The wallet takes its amount from the store, so the value is written first and then
        // loaded.
        store->SetInt(PlayerCreditsData::StoreKey, cashAmount);
        cash.Load();
        // A reference to the garage's own record, so edits by the caller change the garage
        // directly; tests push the record again to pass them on. carId has to be one the garage
        // can find.
        CarData& record = *garage.carDatabase().Find(carId);
        record.tuningPoints = researchPoints;
        garage.PushNewCarState(record);
        return record;
    }

    static GameObject& Face(Scene& scene, GameObject& parent, const char* name, Text** text) {
        GameObject& face = scene.CreateGameObject(name, &parent);
        if (text != nullptr) *text = &scene.CreateGameObject("Label", &face).AddComponent<Text>();
        return face;
    }

    // Part and button sit on one object, and the part's message line is the Text shared by the
    // whole menu. menu and message must therefore be set before the first call. The name is the
    // key in parts, so a repeated name replaces the earlier entry there.
    template <typename Part>
    Part& AddPart(Scene& scene, GameObject& root, const std::string& name) {
        GameObject& object = scene.CreateGameObject(name, &root);
        auto& part = object.AddComponent<Part>();
        auto& button = object.AddComponent<TuningButtonController>();
        button.separatorRow = &scene.CreateGameObject("Separator", &object);
        button.upgradeValueRow = &scene.CreateGameObject("Upgraded", &object);
        for (int i = 0; i < 4; ++i) button.stageTitles.push_back(&scene.CreateGameObject("Title", &object));
        button.canResearch = &Face(scene, object, "CanResearch", &button.canResearchText);
        button.cantResearch = &Face(scene, object, "CantResearch", &button.cantResearchText);
        button.canBuyButton = &Face(scene, object, "CanBuy", &button.canBuyText);
        button.cantBuyButton = &Face(scene, object, "CantBuy", &button.cantBuyText);
        button.maxStage = &Face(scene, object, "Max", nullptr);
        part.tuningButtonController = &button;
        part.messageText = message;
        parts[name] = PartFaces{&part, &button};
        menu->PerformanceParts.push_back(&part);
        return part;
    }

    /// Builds and opens the performance menu on the current car.
    Parts& OpenMenu() {
        Scene& scene = rig.scene();
        menuObject = &scene.CreateGameObject("Parts");
        // Stays inactive until the shared data and the parts are wired, so the menu opens with a
        // complete list.
        menuObject->SetActive(false);
        menu = &menuObject->AddComponent<Parts>();
        menu->currentWallet = &cash;
        menu->carTuningExperince = &points;
        menu->playerCars = &garage;
        menu->shop = &shop;
        menu->UpdatePerformanceRating = &ratingChanged;
        message = &scene.CreateGameObject("Message", menuObject).AddComponent<Text>();
        AddPart<EnginePartTuningController>(scene, *menuObject, "Engine");
        AddPart<TurboPartTuningController>(scene, *menuObject, "Turbo");
        AddPart<GearboxPartTuningController>(scene, *menuObject, "Gearbox");
        AddPart<WeightReductionPartTuningController>(scene, *menuObject, "Weight");
        AddPart<BrakesPartTuningController>(scene, *menuObject, "Brakes");
        AddPart<SuspensionPartTuningController>(scene, *menuObject, "Suspension");
        menuObject->SetActive(true);
        return *menu;
    }

    void Reopen() {
        menuObject->SetActive(false);
        menuObject->SetActive(true);
    }

    /// Every stored key with its text.
    std::map<std::string, std::string> Stored() const {
        // A sorted map, so two snapshots taken before and after an action can be compared with ==.
        std::map<std::string, std::string> all;
        for (const std::string& key : store->Keys()) all[key] = store->GetString(key);
        return all;
    }
};

}  // namespace sr::testing
