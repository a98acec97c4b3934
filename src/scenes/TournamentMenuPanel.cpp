/*
 * Builds the tournaments menu: a column of cup cards at the top right, each with its texts and
 * five alternative action buttons. A TournamentButtonController on each card handles entering its
 * cup, while the one TournamentMenuController on the menu continues a running tournament and holds
 * the shared services. Data flows from TournamentCupsData into the cards at build time; the
 * callback registered with the menu switcher later rewrites the record, the progress and the
 * continue caption. Build reads the race hooks and race loader from `parts`, which
 * TrackSelectPanel::Build fills in, so that panel has to be built first.
 */
#include "scenes/TournamentMenuPanel.h"

#include <spdlog/fmt/fmt.h>

#include <string>

#include "car/CarBalanceCalculationTools.h"
#include "garage/GarageMenuSwitcher.h"
#include "garage/TournamentButtonController.h"
#include "garage/TournamentMenuController.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "tournament/TournamentManager.h"
#include "ui/TrackSelectController.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {

using T = UiTheme;
// The cups stand in a column at the right, so the car on its turntable stays in view.
constexpr float kCardWidth = 660.0f;
constexpr float kCardHeight = 280.0f;
constexpr float kCardGap = 2.0f * T::kGrid;
constexpr float kInset = 32.0f;
constexpr float kColumn = 330.0f;  ///< the rows' width; the action sits right of them
// What remains beside the rows after three insets, at the left, in the middle and at the right:
// 660 - 330 - 96 = 234.
constexpr float kActionWidth = kCardWidth - kColumn - 3.0f * kInset;

// Both class indices must be valid positions in PerformanceLevelNames. They are cast to an
// unsigned type, so a negative index would turn into a huge one.
std::string ClassRange(const TournamentCupData& cup) {
    const auto& names = CarBalanceCalculationTools::PerformanceLevelNames;
    return fmt::format("CLASS {} TO {}", names[static_cast<std::size_t>(cup.minClassIndex)],
                       names[static_cast<std::size_t>(cup.maxClassIndex)]);
}

/// A caption on the left and a value on the right of one row of a card.
Text& Row(const UiBuilder& ui, GameObject& card, const char* name, const char* caption, float y,
          const Vector4& colour) {
    // The caption starts at the inset of 32 and the value is anchored at 32 + 330 = 362, aligned
    // right. The value starts empty and is returned, so the caller writes the text or keeps the
    // pointer for later updates.
    ui.Label("Caption", card, Vector2(0.0f, 1.0f), Vector2(kInset, y), Vector2(160.0f, 40.0f), caption,
             T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    return ui.Label(name, card, Vector2(0.0f, 1.0f), Vector2(kInset + kColumn, y), Vector2(200.0f, 40.0f), "",
                    T::kBodySize - 2.0f, true, TextAlignment::MiddleRight, colour);
}

struct CardTexts {
    Text* record = nullptr;
    Text* progress = nullptr;
    Text* continueCaption = nullptr;
};

// Puts a button in the card's bottom right corner. The five actions of a card share this exact
// spot, so they must be shown one at a time; the card's controller gets their objects for that.
Button& Action(const UiBuilder& ui, GameObject& card, const char* name, const std::string& caption,
               ButtonStyle style) {
    return ui.ThemedButton(name, card, Vector2(1.0f, 0.0f), Vector2(-kInset, kInset),
                           Vector2(kActionWidth, T::kButtonHeight), caption, style, Vector2(1.0f, 0.0f),
                           T::kBodySize - 4.0f);
}

}  // namespace

void TournamentMenuPanel::Build(GarageSceneParts& parts) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    TournamentManager& tournament = assets.tournamentManager;
    GameObject& menu = ui.Stretched(kMenuObject, parts.menuCanvas);

    auto& controller = menu.AddComponent<TournamentMenuController>();
    controller.tournamentManager = &tournament;
    controller.currentWallet = &assets.playerCredits;
    controller.playerCarList = &assets.playerCarList;
    // A cup's battles go through the garage's one track selection and its race loader.
    controller.hooks = parts.raceHooks;
    controller.raceLoader = parts.raceLoader;
    controller.TournamentsMenu = &menu;
    if (parts.trackSelection != nullptr) parts.trackSelection->TournamentMenu = &menu;

    // There are three controller slots, so at most three cups get a card. With five cups the last
    // two are left out; with two cups the third slot is not assigned.
    const std::size_t count = std::min<std::size_t>(tournament.TournamentCupsData.size(), 3);
    TournamentButtonController** slots[] = {&controller.LightCupController, &controller.SemiProController,
                                            &controller.ProLeagueController};
    // Shared ownership, because the callback registered below reads these pointers long after
    // Build has returned. Entry i belongs to cup i.
    auto texts = std::make_shared<std::vector<CardTexts>>(count);
    std::vector<GameObject*> cards;
    for (std::size_t i = 0; i < count; ++i) {
        // A reference into the manager's container, whose address the card keeps. The cups must
        // therefore not be moved or reordered once the menu exists.
        TournamentCupData& cup = tournament.TournamentCupsData[i];
        // The first card hangs below the top bar and three grid units; every further one sits a
        // card height and a gap lower.
        const float y = -T::kTopBarHeight - 3.0f * T::kGrid - static_cast<float>(i) * (kCardHeight + kCardGap);
        GameObject& card = ui.Panel(cup.cupId.c_str(), menu, Vector2(1.0f, 1.0f), Vector2(-T::kSafeMargin, y),
                                    Vector2(kCardWidth, kCardHeight), Vector2(1.0f, 1.0f));
        cards.push_back(&card);
        // A cup without a title shows its id instead.
        ui.Label("CupTitle", card, Vector2(0.0f, 1.0f), Vector2(kInset, -44.0f), Vector2(kCardWidth - 2 * kInset, 52.0f),
                 cup.title.empty() ? cup.cupId : cup.title, T::kHeadingSize - 8.0f, true, TextAlignment::MiddleLeft,
                 T::kAccent);
        ui.Label("Classes", card, Vector2(1.0f, 1.0f), Vector2(-kInset, -44.0f), Vector2(240.0f, 36.0f),
                 ClassRange(cup), T::kLabelSize, true, TextAlignment::MiddleRight, T::kLabel);
        Row(ui, card, "Bet", "BET", -104.0f, T::kCash).text = fmt::format("{} $", cup.cashBet);
        Row(ui, card, "CashReward", "CHAMPION", -148.0f, T::kCash).text = fmt::format("+{} $", cup.currentCashReward);
        // Only a reward of exactly one reads "GEM"; zero and larger amounts read "GEMS".
        Row(ui, card, "GemReward", "", -186.0f, T::kGems).text =
            fmt::format("+{} {}", cup.currentDiamondReward, cup.currentDiamondReward == 1 ? "GEM" : "GEMS");
        (*texts)[i].record = &Row(ui, card, "Record", "TITLES", -236.0f, T::kText);
        (*texts)[i].progress = &ui.Label("Progress", card, Vector2(1.0f, 0.0f), Vector2(-kInset, kInset + T::kButtonHeight + 24.0f),
                                         Vector2(kActionWidth, 36.0f), "", T::kLabelSize, true,
                                         TextAlignment::MiddleRight, T::kAccent);

        auto& buttons = card.AddComponent<TournamentButtonController>();
        buttons.menuController = &controller;
        buttons.cupData = &cup;
        Button& enter = Action(ui, card, "EnterButton", fmt::format("ENTER   {} $", cup.cashBet), ButtonStyle::Primary);
        // Captures the component itself, not the local name, so the handler stays valid after the
        // loop step ends. The component and the button sit on the same card.
        enter.onClick.AddListener([&buttons] { buttons.PlaceBet(); });
        Button& cannot =
            Action(ui, card, "CannotEnterButton", fmt::format("ENTER   {} $", cup.cashBet), ButtonStyle::Secondary);
        // This twin of the enter button shows the same price but is made unavailable, with the
        // reason attached.
        UiBuilder::SetAvailable(cannot, false, "Not enough cash");
        Button& changeCar = Action(ui, card, "ChangeCarButton", "CHANGE CAR", ButtonStyle::Secondary);
        GarageMenuSwitcher& menus = parts.menus;
        // Refers to the switcher directly, so `parts` need not outlive Build for this click.
        changeCar.onClick.AddListener([&menus] { menus.Open(GarageMenuSwitcher::kCarListMenu); });
        Button& goOn = Action(ui, card, "ContinueButton", "CONTINUE", ButtonStyle::Primary);
        goOn.onClick.AddListener([&controller] { controller.ContinueTournament(); });
        (*texts)[i].continueCaption = UiBuilder::CaptionOf(goOn);
        Button& locked = Action(ui, card, "LockedButton", "ENTER", ButtonStyle::Secondary);
        UiBuilder::SetAvailable(locked, false, "Another cup is under way");
        buttons.BuyButton = &enter.gameObject();
        buttons.CantBuyButton = &cannot.gameObject();
        buttons.ChangeCarButton = &changeCar.gameObject();
        buttons.ContinueButton = &goOn.gameObject();
        buttons.LockedButton = &locked.gameObject();
        *slots[i] = &buttons;
    }

    menu.SetActive(false);
    // The callback walks `texts`, not the cups, so it touches only the cups that got a card. It
    // ends by initialising the controller again.
    parts.menus.RegisterMenu(kMenuName, "TOURNAMENTS", menu, [&controller, &tournament, texts] {
        for (std::size_t i = 0; i < texts->size(); ++i) {
            const TournamentCupData& cup = tournament.TournamentCupsData[i];
            // May be null for a cup without any record; that case is treated like zero entries.
            const TournamentCupState* state = cup.currentState;
            // Titles won of the cups entered; a cup never entered says so instead of "0 OF 0".
            (*texts)[i].record->text = state != nullptr && state->cupBetsCount > 0
                                           ? fmt::format("{} OF {}", state->cupWinsCount, state->cupBetsCount)
                                           : "NONE YET";
            // The cup is recognised by its address, so two cups with equal data are still told
            // apart.
            const bool underWay = tournament.isTournamentActive() && tournament.CurrentCupData == &cup;
            (*texts)[i].progress->text =
                underWay ? fmt::format("UNDER WAY: {} NEXT", TournamentManager::StageName(tournament.currentWinStreak()))
                         : "";
            // The stage name follows the current win streak. When the cup is not under way the
            // caption keeps its last text.
            if (underWay && (*texts)[i].continueCaption != nullptr)
                (*texts)[i].continueCaption->text =
                    fmt::format("RACE THE {}", TournamentManager::StageName(tournament.currentWinStreak()));
        }
        controller.Initialize();
    });
    parts.menus.SetFramePanels(kMenuName, std::move(cards));  // the car stands beside the cups
}

}  // namespace sr
