/*
 * Checks that the track menu hands the chosen track's scene to whoever opened it, that a locked
 * track can be bought from the wallet, and that the top bar's layouts switch the right parts. The
 * first fixture builds a menu over real stores in a temporary folder: the select controller is
 * opened with a callback, a card's pick button leads to that callback, and the list controller
 * joins wallet, database and inventory for the shop buttons. Events raised for the top bar end up
 * as words in one vector. The top bar tests need none of this and build a bare scene of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/VoidEvent.h"
#include "events/VoidListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "progression/DefaultTracksList.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayersTrackInventory.h"
#include "progression/TrackDatabase.h"
#include "ui/TopMenuController.h"
#include "ui/TrackButton.h"
#include "ui/TrackListController.h"
#include "ui/TrackSelectButtonController.h"
#include "ui/TrackSelectController.h"
#include "ui/UiBuilder.h"

namespace sr {
namespace {

using ArchitectureTools::Events::VoidEvent;

/// A menu scene with the track selection (a button per track), the track shop's
/// buttons for the same tracks and the top bar, on a store of the test's own.
class TrackSelection : public ::testing::Test {
protected:
    // Fills the database before the scene loads, because Build walks TracksList to make a card per
    // track, and a track added later would get none. The wallet's new save holds 25000, a sum the
    // buying test counts on.
    TrackSelection() {
        Log::SetConsoleEnabled(false);
        // The order matters, since the tests address cards by index: 0 is the track owned from the
        // start, 1 the one priced 2000.
        database.TracksList = {{"Midday Highway", "MiddayHighway_PreRace", "MiddayHighway_FreeDrive", "", 0, 0},
                               {"Harbor Night Run", "HarborNightRun_PreRace", "HarborNightRun_FreeDrive", "", 2000, 1}};
        inventory.LoadFromSave();
        wallet.CreateNewSave();
        engine.scenes().RegisterScene("Menu", [this](Scene& scene) { Build(scene); });
        engine.scenes().LoadScene("Menu");
        engine.RunFrames(1);
    }
    ~TrackSelection() override { Log::SetConsoleEnabled(true); }

    // Wires the objects by hand. The cards hang under the menu object, so hiding the menu hides
    // them too, while the race modes and the cups are its siblings and can be switched on their
    // own.
    void Build(Scene& scene) {
        UiBuilder ui(scene);
        GameObject& root = ui.MakeCanvas("Menu", 0).gameObject();
        modes = &scene.CreateGameObject("RaceModes", &root);
        cups = &scene.CreateGameObject("Cups", &root);
        GameObject& menu = scene.CreateGameObject("TrackSelect", &root);
        // Starts hidden, so that a test which finds the menu active knows the opening call showed
        // it.
        menu.SetActive(false);
        selection = &menu.AddComponent<TrackSelectController>();
        selection->ActivateFullMenu = &fullMenu;
        selection->ActivateNoBackMenu = &noBackMenu;
        selection->ActivateCarSelectMenu = &carMenu;
        selection->RaceModeMenu = modes;
        selection->TournamentMenu = cups;
        list = &menu.AddComponent<TrackListController>();
        list->wallet = &wallet;
        list->trackDatabase = &database;
        list->currentPlayersTrackInventory = &inventory;
        for (const TrackData& track : database.TracksList) {
            GameObject& card = scene.CreateGameObject(track.TrackName.c_str(), &menu);
            // Pick button and shop button sit on the same card, but take separate paths: the pick
            // is given the two scene names and the select controller, the shop button a track name
            // and its widgets.
            auto& pick = card.AddComponent<TrackSelectButtonController>();
            pick.PreRaceScene = track.PreBattleSceneName;
            pick.FreeDriveScene = track.FreeDriveSceneName;
            pick.trackSelectController = selection;
            picks.push_back(&pick);
            auto& shop = card.AddComponent<TrackButton>();
            shop.trackName = track.TrackName;
            shop.lockedUi = &scene.CreateGameObject("Locked", &card);
            Button& buy = ui.ThemedButton("Buy", card, {0, 0}, {0, 0}, {200, 96}, "", ButtonStyle::Primary);
            Button& getCash = ui.ThemedButton("GetCash", card, {0, 0}, {0, 0}, {200, 96}, "", ButtonStyle::Secondary);
            shop.canBuy = &buy.gameObject();
            shop.canBuyText = UiBuilder::CaptionOf(buy);
            shop.cantBuy = &getCash.gameObject();
            shop.cantBuyText = UiBuilder::CaptionOf(getCash);
            shop.raceBoughtTrack = &ui.ThemedButton("Race", card, {0, 0}, {0, 0}, {200, 96}, "RACE", ButtonStyle::Primary);
            list->trackButtons.push_back(&shop);
            shops.push_back(&shop);
        }
        // Emptied before the listeners are hooked up, so a test sees just the layouts asked for
        // after the build.
        layouts.clear();
        // The first element spells out std::pair and so fixes the type of the list; the other two
        // can then be plain braces.
        for (auto [channel, name] : {std::pair{&fullMenu, "full"}, {&noBackMenu, "no back"}, {&carMenu, "car"}}) {
            auto& listener = scene.CreateGameObject("Listener", &root).AddComponent<ArchitectureTools::Events::VoidListener>();
            listener.SetGameEvent(channel);
            // The response has to be created by emplace before a listener can be added through it.
            // The three listeners write to one vector, so its last word is the layout asked for
            // last, whichever channel it came on.
            listener.eventResponse.emplace();
            listener.eventResponse->AddListener([this, n = std::string(name)] { layouts.push_back(n); });
        }
    }

    std::vector<std::string> chosen;
    // Makes the callback a caller passes when it opens the selection. It appends instead of
    // overwriting, so a race started twice shows up as two entries.
    TrackSelectController::Callback Receiver() {
        return [this](const std::string& scene) { chosen.push_back(scene); };
    }

    // Members are built from top to bottom and destroyed in reverse. The store opens a file in
    // this folder, and the inventory and the wallet are constructed on the store, so moving one of
    // these lines up would hand out a reference to something not built yet.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    TrackDatabase database;
    DefaultTracksList defaults;
    PlayersTrackInventory inventory{store, defaults};
    PlayerCreditsData wallet{store};
    VoidEvent fullMenu, noBackMenu, carMenu;
    // After the data the scene's components refer to, so its scenes go first.
    Engine engine;
    GameObject* modes = nullptr;
    GameObject* cups = nullptr;
    TrackSelectController* selection = nullptr;
    TrackListController* list = nullptr;
    // Filled in the same loop as shops, so an index means the same track in both and in
    // TracksList.
    std::vector<TrackSelectButtonController*> picks;
    std::vector<TrackButton*> shops;
    std::vector<std::string> layouts;
};

struct ModeCase {
    const char* name;
    RaceMode mode;
    const char* scene;          ///< what the first track's button hands on
    const char* layout;         ///< the top bar's layout asked for by the mode
    bool modesShownAfterBack;   ///< the race modes come back on back
    bool cupsShownAfterBack;    ///< the cups come back on back
};

// Takes WithParamInterface and not TestWithParam, because TrackSelection already derives from
// ::testing::Test and a second copy of that base would make the fixture ambiguous.
class TrackSelectionModes : public TrackSelection, public ::testing::WithParamInterface<ModeCase> {};

// Opens the selection twice with the same mode. The first round ends in a choice, the second in a
// back press, so both ways of using up the callback are covered.
TEST_P(TrackSelectionModes, HandsTheModesSceneOnceAndBackDropsTheCallback) {
    const ModeCase& c = GetParam();
    selection->ActivateTrackSelectMenu(c.mode, Receiver());
    EXPECT_TRUE(selection->gameObject().activeSelf());
    EXPECT_EQ(layouts.back(), c.layout);
    picks[0]->Select();
    picks[0]->Select();  // one press starts at most one race
    // Comparing the whole vector checks the scene name and the count at once: a second hand-over
    // would leave two entries.
    EXPECT_EQ(chosen, std::vector<std::string>{c.scene});

    // Opened again and backed out of: the menu behind comes back and nothing is chosen.
    selection->ActivateTrackSelectMenu(c.mode, Receiver());
    // The second opening passed a fresh callback, so the one dropped here is unused. That makes it
    // a different case from the double press above, where the callback had already been called.
    selection->OnMenuBackPress();
    EXPECT_FALSE(selection->gameObject().activeSelf());
    if (c.mode == RaceMode::TestDrive) {
        EXPECT_EQ(layouts.back(), "car") << "back to the car menu's layout";
    }
    EXPECT_EQ(modes->activeSelf(), c.modesShownAfterBack);
    EXPECT_EQ(cups->activeSelf(), c.cupsShownAfterBack);
    // Select is called directly, although the menu is hidden by now. With the callback still held,
    // the second track's scene would become entry number two.
    picks[1]->Select();
    EXPECT_EQ(chosen.size(), 1u) << "a later choice must not start the dropped caller's race";
}

// The mode decides which of a track's two scenes is handed on: battle and tournament take the
// pre-race scene, free drive and test drive the free-drive one. The last argument names the cases;
// googletest accepts letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    Modes, TrackSelectionModes,
    ::testing::Values(ModeCase{"HighwayBattle", RaceMode::HighwayBattle, "MiddayHighway_PreRace", "full", true, true},
                      ModeCase{"Tournament", RaceMode::Tournament, "MiddayHighway_PreRace", "no back", true, true},
                      ModeCase{"FreeDrive", RaceMode::FreeDrive, "MiddayHighway_FreeDrive", "full", true, true},
                      ModeCase{"TestDrive", RaceMode::TestDrive, "MiddayHighway_FreeDrive", "full", true, true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Looks at the state while the selection is open, which the mode cases above skip: they check the
// cups after back, where a menu that had left them alone would pass as well.
TEST_F(TrackSelection, ATournamentSelectionHidesTheCupsAndBackShowsThemAgain) {
    selection->ActivateTrackSelectMenu(RaceMode::Tournament, Receiver());
    EXPECT_FALSE(cups->activeSelf());
    EXPECT_TRUE(modes->activeSelf()) << "the race modes are not the tournament's business";
    selection->OnMenuBackPress();
    EXPECT_TRUE(cups->activeSelf());
}

TEST_F(TrackSelection, ALockedTrackShowsItsPriceAndTurnsToBuyWhenTheWalletReachesIt) {
    // Leaves exactly 1500 whatever the starting sum is; from 25000 this spends 23500. It happens
    // before the menu opens, so the first view of the card already has to show the short balance.
    wallet.Spend(wallet.GetCurrentAmount() - 1500);
    selection->ActivateTrackSelectMenu(RaceMode::HighwayBattle, Receiver());
    TrackButton& harbor = *shops[1];
    EXPECT_FALSE(harbor.isTrackBought);
    EXPECT_TRUE(harbor.lockedUi->activeSelf());
    EXPECT_FALSE(harbor.canBuy->activeSelf());
    EXPECT_TRUE(harbor.cantBuy->activeSelf());
    EXPECT_EQ(harbor.cantBuyText->text, "2000$<br>GET CASH");
    EXPECT_FALSE(harbor.raceBoughtTrack->interactable);
    EXPECT_FALSE(list->BuyTrack("Harbor Night Run")) << "1500 does not pay 2000";
    EXPECT_EQ(wallet.GetCurrentAmount(), 1500);

    // 1500 + 600 = 2100, which covers the price of 2000. Nothing is reopened or refreshed by the
    // test, so the card has to follow the wallet's change by itself.
    wallet.Add(600);  // a rewarded video's cash, say
    EXPECT_TRUE(harbor.canBuy->activeSelf());
    EXPECT_FALSE(harbor.cantBuy->activeSelf());
    EXPECT_EQ(harbor.canBuyText->text, "2000$<br>BUY");

    // The default track is owned without a purchase.
    EXPECT_TRUE(shops[0]->isTrackBought);
    EXPECT_FALSE(shops[0]->lockedUi->activeSelf());
    EXPECT_TRUE(shops[0]->raceBoughtTrack->interactable);
}

// Buys through the card's own button, then reads the raw store keys, so a purchase that changed
// just the objects in memory would fail.
TEST_F(TrackSelection, BuyingATrackStoresItAndItsPriceTogether) {
    selection->ActivateTrackSelectMenu(RaceMode::HighwayBattle, Receiver());
    TrackButton& harbor = *shops[1];
    harbor.BuyTrack();
    EXPECT_TRUE(harbor.isTrackBought);
    EXPECT_FALSE(harbor.lockedUi->activeSelf());
    EXPECT_FALSE(harbor.canBuy->activeSelf());
    EXPECT_TRUE(harbor.raceBoughtTrack->interactable);
    // Lists the bought track alone: the default track counts as owned without being written here.
    EXPECT_EQ(store.GetString("TrackInventory"), R"({"array":["Harbor Night Run"]})");
    // The fallback of -1 tells a missing key apart from a wallet that is really at zero.
    EXPECT_EQ(store.GetInt("playerCash", -1), 25000 - 2000);
    EXPECT_FALSE(list->BuyTrack("Harbor Night Run")) << "owned already: nothing is charged twice";
    EXPECT_FALSE(list->BuyTrack("Nowhere")) << "an unknown name buys nothing (not the first track)";
    EXPECT_EQ(store.GetInt("playerCash", -1), 23000);

    // The next launch reads both.
    PrefStore reopened(PrefStore::FileIn(folder.Path()));
    // Built over a second PrefStore on the same file while the first is still open. The test calls
    // no save, so the purchase itself must already have reached the file.
    PlayersTrackInventory nextLaunch(reopened, defaults);
    nextLaunch.LoadFromSave();
    EXPECT_TRUE(nextLaunch.IsTrackBought("Harbor Night Run"));
}

// A layout method as a member pointer, with what the bar should show after it has run.
struct LayoutCase {
    const char* name;
    void (TopMenuController::*layout)();
    bool back, settings, stats, carInfo;
};

class TopMenuLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TopMenuLayouts, ShowTheirButtonsBalancesAndCarInfo) {
    const LayoutCase& c = GetParam();
    Engine engine;
    engine.scenes().RegisterScene("Bar", [](Scene&) {});
    engine.scenes().LoadScene("Bar");
    engine.RunFrames(1);
    Scene& scene = engine.scenes().activeScene();
    auto& bar = scene.CreateGameObject("TopBar").AddComponent<TopMenuController>();
    bar.BackButton = &scene.CreateGameObject("Back");
    bar.SettingsButton = &scene.CreateGameObject("Settings");
    // The balances are hidden through their CanvasGroup, not by deactivating the object. Alpha
    // alone would leave an invisible group that still catches presses, hence the checks on
    // interactable and blocksRaycasts too.
    bar.PlayerStats = &scene.CreateGameObject("Stats").AddComponent<CanvasGroup>();
    bar.ResearchPoints = &scene.CreateGameObject("ResearchPoints");
    bar.PrDisplay = &scene.CreateGameObject("Rating");
    int refreshed = 0;
    bar.refreshResearchPoints = [&refreshed] { ++refreshed; };
    // From the opposite of what the layout shows, so every switch is seen.
    bar.BackButton->SetActive(!c.back);
    bar.SettingsButton->SetActive(!c.settings);
    bar.ResearchPoints->SetActive(false);
    bar.PrDisplay->SetActive(false);
    (bar.*c.layout)();
    EXPECT_EQ(bar.BackButton->activeSelf(), c.back);
    EXPECT_EQ(bar.SettingsButton->activeSelf(), c.settings);
    EXPECT_EQ(bar.PlayerStats->alpha, c.stats ? 1.0f : 0.0f);
    EXPECT_EQ(bar.PlayerStats->interactable, c.stats);
    EXPECT_EQ(bar.PlayerStats->blocksRaycasts, c.stats);
    EXPECT_EQ(bar.ResearchPoints->activeSelf(), c.carInfo);
    EXPECT_EQ(bar.PrDisplay->activeSelf(), c.carInfo);
    EXPECT_EQ(refreshed, c.carInfo ? 1 : 0) << "the research points are refreshed before they show";
}

// Read with the flipped start, the CarMenu case begins with back hidden and settings shown and
// must end the other way round.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TopMenuLayouts,
    ::testing::Values(LayoutCase{"MainMenu", &TopMenuController::ActivateMainMenuSetup, false, true, true, true},
                      LayoutCase{"SubMenu", &TopMenuController::ActivateSubMenuSetup, true, false, true, true},
                      LayoutCase{"NoBack", &TopMenuController::ActivateNoBackSetup, false, false, true, true},
                      LayoutCase{"CarMenu", &TopMenuController::ActivateCarMenuSetup, true, false, true, false},
                      // These two leave the car info as it was (hidden here).
                      LayoutCase{"Settings", &TopMenuController::ActivateSettingsSetup, true, false, false, false},
                      LayoutCase{"Off", &TopMenuController::DeactivateTopMenuSetup, false, false, false, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
