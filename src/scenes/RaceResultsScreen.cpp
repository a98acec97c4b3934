/*
 * Builds the results card once, hidden, and leaves it to be filled in later. Build creates the
 * labels, bars and buttons from top to bottom and stores pointers to them in the results
 * controller and the race menu. Buttons and menu callbacks both call the results controller, which
 * in turn holds the scene's own exit actions. The controller's reward data and tournament fields
 * are read while building, so they must be set beforehand.
 */
#include "scenes/RaceResultsScreen.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/PlayerDiamondsDisplayController.h"
#include "progression/WinStreakDisplayController.h"
#include "race/RaceMenuController.h"
#include "race/RaceResultController.h"
#include "scenes/HighwayBattlePresentation.h"
#include "tournament/TournamentWinStreakDisplayController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
using T = UiTheme;

// The rows inside the card are 1040 wide, which leaves a margin of 40 on each side of its 1120.
constexpr Vector2 kCardSize{1120.0f, 800.0f};
constexpr float kCellWidth = 320.0f;

/// One reward of the card: its caption over the amount paid, in the money's colour.
Text& RewardCell(const UiBuilder& ui, GameObject& row, const char* name, float x, const char* caption,
                 const Vector4& colour) {
    GameObject& cell = ui.Element(name, row, {0.5f, 0.5f}, {x, 0.0f}, {kCellWidth, 150.0f});
    UiBuilder::Fill(cell, Vector4(0.0f, 0.0f, 0.0f, 0.35f), ImageShape::RoundedRectangle).cornerRadius =
        T::kCornerRadius;
    // The text is 32 narrower than the cell, 288 of 320, so centred text keeps 16 clear at either
    // side.
    ui.Label("Caption", cell, {0.5f, 1.0f}, {0.0f, -32.0f}, {kCellWidth - 32.0f, 36.0f}, caption, T::kLabelSize,
             true, TextAlignment::MiddleCenter, T::kLabel);
    // Starts empty; the caller stores the returned text in the results controller, which supplies
    // the amount.
    return ui.Label("Amount", cell, {0.5f, 0.0f}, {0.0f, 52.0f}, {kCellWidth - 32.0f, 72.0f}, "", 56.0f, true,
                    TextAlignment::MiddleCenter, colour);
}

/// One bar of a streak or a cup's stages, right-aligned at `x`, filled from the left as it is won.
Image& ProgressBar(const UiBuilder& ui, GameObject& row, const char* name, float x, float width) {
    // Anchor and pivot both sit on the right edge, so x is where the bar ends, not its centre, and
    // a negative x moves it inwards from the row's right end.
    GameObject& back = ui.Element(name, row, {1.0f, 0.5f}, {x, 0.0f}, {width, 24.0f}, {1.0f, 0.5f});
    UiBuilder::Fill(back, Vector4(1.0f, 1.0f, 1.0f, 0.12f), ImageShape::RoundedRectangle).cornerRadius = 6.0f;
    // The fill stretches over its background, so progress is shown through fillAmount and not by
    // resizing the element.
    Image& fill = UiBuilder::Fill(ui.Stretched("Fill", back), T::kAccent, ImageShape::RoundedRectangle);
    fill.cornerRadius = 6.0f;
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    // A new bar is empty until its display controller raises this.
    fill.fillAmount = 0.0f;
    return fill;
}

}  // namespace

Text& RaceResultsScreen::Balance(const UiBuilder& ui, GameObject& row, const char* name, float x, const char* caption,
                                 const Vector4& colour) {
    GameObject& cell = ui.Element(name, row, {0.5f, 0.5f}, {x, 0.0f}, {kBalanceWidth, 48.0f});
    ui.Label("Caption", cell, {0.0f, 0.5f}, {16.0f, 0.0f}, {150.0f, 40.0f}, caption, T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    return ui.Label("Amount", cell, {1.0f, 0.5f}, {-16.0f, 0.0f}, {170.0f, 44.0f}, "", T::kBodySize, true,
                    TextAlignment::MiddleRight, colour);
}

// The lambdas made here hold results by reference, and results and menu keep raw pointers into the
// card, so the controllers and the card's objects must stay alive together for as long as a button
// or key can fire.
void RaceResultsScreen::Build(const UiBuilder& ui, GameObject& menuCanvas, GameObject& hud,
                              RaceResultController& results, RaceMenuController& menu,
                              const HighwayBattlePresentationOptions& options) {
    GameObject& screen = ui.Stretched("ResultsScreen", menuCanvas);
    UiBuilder::Fill(screen, T::kScrim, ImageShape::Rectangle, true);
    GameObject& card = ui.Element("ResultsCard", screen, {0.5f, 0.5f}, {0.0f, 0.0f}, kCardSize);
    UiBuilder::Fill(card, T::kPanelSolid, ImageShape::RoundedRectangle).cornerRadius = 2.0f * T::kCornerRadius;

    results.resultText = &ui.Label("Outcome", card, {0.5f, 1.0f}, {0.0f, -88.0f}, {1040.0f, 120.0f}, "", 104.0f,
                                   true, TextAlignment::MiddleCenter, T::kAccent);
    menu.endCardDetails = &ui.Label("Details", card, {0.5f, 1.0f}, {0.0f, -188.0f}, {1040.0f, 80.0f}, "",
                                    T::kBodySize, false, TextAlignment::MiddleCenter, T::kText);

    GameObject& rewards = ui.Element("Rewards", card, {0.5f, 1.0f}, {0.0f, -330.0f}, {1040.0f, 150.0f});
    // Distance between cell centres: the cell's width plus a gap of three grid units. The rewards
    // and the balances share it, so each balance stands in the same column as its reward.
    const float step = kCellWidth + 3.0f * T::kGrid;
    results.rewardXpText = &RewardCell(ui, rewards, "ExperienceReward", -step, "RESEARCH", T::kText);
    results.rewardCreditsText = &RewardCell(ui, rewards, "CashReward", 0.0f, "CASH", T::kCash);
    results.rewardDiamondsText = &RewardCell(ui, rewards, "GemsReward", step, "GEMS", T::kGems);
    results.levelUpText = &ui.Label("LevelUp", card, {0.5f, 1.0f}, {0.0f, -438.0f}, {1040.0f, 48.0f}, "",
                                    T::kBodySize, true, TextAlignment::MiddleCenter, T::kAccent);

    // The win streak: its label and five bars.
    GameObject& streak = ui.Element("WinStreak", card, {0.5f, 1.0f}, {0.0f, -500.0f}, {1040.0f, 56.0f});
    auto& streakDisplay = streak.AddComponent<WinStreakDisplayController>();
    streakDisplay.AutoUpdateOnStart = false;
    // The pointer is copied now; changing results.rewards after Build does not reach this display.
    streakDisplay.currentWinStreakData = results.rewards.winStreakData;
    streakDisplay.CurrentWinStrekText = &ui.Label("StreakLabel", streak, {0.0f, 0.5f}, {88.0f, 0.0f},
                                                  {380.0f, 48.0f}, "", T::kBodySize, true,
                                                  TextAlignment::MiddleLeft, T::kText);
    for (int i = 0; i < WinStreakDisplayController::BarCount; ++i) {
        // Counts back from the right so that the last bar ends 88 inside the row. With five bars,
        // the first ends at -88 - 4 * 104 = -504 and the last at -88; bars 88 wide at a pitch of
        // 104 leave gaps of 16.
        const float x = -88.0f - static_cast<float>(WinStreakDisplayController::BarCount - 1 - i) * 104.0f;
        streakDisplay.CurrentWinStreakBars[static_cast<std::size_t>(i)] = &ProgressBar(ui, streak, "StreakBar", x, 88.0f);
    }

    // A cup battle's stages in the same place: the stage label and three bars.
    GameObject& stages = ui.Element("TournamentStages", card, {0.5f, 1.0f}, {0.0f, -500.0f}, {1040.0f, 56.0f});
    auto& stagesDisplay = stages.AddComponent<TournamentWinStreakDisplayController>();
    stagesDisplay.currentTournamentManager = results.tournamentManager;
    stagesDisplay.CurrentWinStrekText = &ui.Label("StageLabel", stages, {0.0f, 0.5f}, {88.0f, 0.0f}, {520.0f, 48.0f},
                                                  "", T::kBodySize, true, TextAlignment::MiddleLeft, T::kText);
    for (int i = 0; i < TournamentWinStreakDisplayController::kBarCount; ++i) {
        // The same layout with wider bars: three of them end at -360, -224 and -88, and a width of
        // 120 at a pitch of 136 again leaves gaps of 16.
        const float x = -88.0f - static_cast<float>(TournamentWinStreakDisplayController::kBarCount - 1 - i) * 136.0f;
        stagesDisplay.CurrentWinStreakBars[static_cast<std::size_t>(i)] = &ProgressBar(ui, stages, "StageBar", x, 120.0f);
    }
    // Decided once, from the value isTournament has during Build.
    stages.SetActive(results.isTournament);
    results.tournamentWinStreakDisplayController = &stagesDisplay;

    // The balances after the payment, rolling up from before it.
    GameObject& balances = ui.Element("Balances", card, {0.5f, 1.0f}, {0.0f, -572.0f}, {1040.0f, 48.0f});
    // All or nothing: if just one of the three sources is null, no balance is built and the
    // results controller's four display pointers, the win streak's included, are not assigned
    // here.
    if (results.rewards.creditsData != nullptr && results.rewards.diamondsData != nullptr &&
        results.rewards.carTuningExperienceManager != nullptr) {
        auto& cash = balances.AddComponent<PlayerCreditsDisplayController>();
        cash.SetWallet(results.rewards.creditsData);
        cash.label = &Balance(ui, balances, "CashBalance", 0.0f, "CASH", T::kCash);
        // Gems and research points each get a holder for their own display component. It stretches
        // over the whole row, so offsets of step still count from the same centre as the cash
        // cell.
        GameObject& gemsHolder = ui.Stretched("Gems", balances);
        auto& gems = gemsHolder.AddComponent<PlayerDiamondsDisplayController>();
        gems.SetWallet(results.rewards.diamondsData);
        gems.label = &Balance(ui, gemsHolder, "GemsBalance", step, "GEMS", T::kGems);
        GameObject& pointsHolder = ui.Stretched("ResearchPoints", balances);
        auto& points = pointsHolder.AddComponent<CarTuningExperienceDisplayController>();
        points.carTuningExperienceManager = results.rewards.carTuningExperienceManager;
        points.CarTuningPoints = &Balance(ui, pointsHolder, "ResearchBalance", -step, "CAR RP", T::kText);
        results.creditsDisplayController = &cash;
        results.diamondsDisplayController = &gems;
        results.carTuningExperienceDisplayController = &points;
        results.winStreakDisplayController = &streakDisplay;
    } else {
        // Without the sources the row would be blank, so it is hidden.
        balances.SetActive(false);
        // The streak display was not handed to the results controller in this case, so its row is
        // hidden as well.
        streak.SetActive(false);
    }

    // The ways out, faded in once the rewards are shown: three equal buttons with even gaps across the card.
    GameObject& buttons = ui.Element("ResultButtons", card, {0.5f, 0.0f}, {0.0f, 48.0f}, {1040.0f, T::kButtonHeight + 8.0f},
                                     {0.5f, 0.0f});
    // One group over the row lets the three buttons fade together through a single alpha.
    results.buttonsHolder = &buttons.AddComponent<CanvasGroup>();
    // Along the 1040 row the buttons cover 32 to 332, 370 to 670 and 708 to 1008, so both gaps are
    // 38. Changing one width or inset makes them uneven.
    Button& garage = ui.ThemedButton("ToGarageButton", buttons, {0.0f, 0.5f}, {32.0f, 0.0f}, {300.0f, T::kButtonHeight},
                                     "GARAGE", ButtonStyle::Secondary, {0.0f, 0.5f});
    // Goes through the results controller and not straight to options.onQuit, so whatever it does
    // on the way out also happens for a click.
    garage.onClick.AddListener([&results] { results.LoadGarageInter(); });
    Button& doubled = ui.ThemedButton("DoubleRewardButton", buttons, {0.5f, 0.5f}, {0.0f, 0.0f},
                                      {300.0f, T::kButtonHeight}, "DOUBLE REWARD", ButtonStyle::Secondary);
    doubled.onClick.AddListener([&results] { results.DoubleReward(); });
    Button& next = ui.ThemedButton("NextRaceButton", buttons, {1.0f, 0.5f}, {-32.0f, 0.0f}, {300.0f, T::kButtonHeight},
                                   "NEXT RACE", ButtonStyle::Primary, {1.0f, 0.5f});
    next.onClick.AddListener([&results] { results.NextRaceInter(); });
    results.ToGarageButton = &garage.gameObject();
    results.DoubleRewardButton = &doubled.gameObject();
    results.NextRaceButton = &next.gameObject();
    // The buttons start inactive and Build does not turn them on again; fading in the group alone
    // would not bring them up.
    for (GameObject* button : {results.ToGarageButton, results.DoubleRewardButton, results.NextRaceButton})
        button->SetActive(false);

    // A keyboard and a pad reach the same ways out: Enter the next race, Esc the garage.
    menu.endCard = &screen;
    // The menu gets no title or actions text of its own: the outcome label belongs to the results
    // controller, and the buttons show the ways out.
    menu.endCardTitle = nullptr;
    menu.endCardActions = nullptr;
    // A cup's battle names the stage the next race is, and offers none after the cup's end.
    menu.raceAgainButton = results.NextRaceButton;
    // Points at the button's own caption, so a text the menu writes there replaces NEXT RACE.
    menu.raceAgainCaption = UiBuilder::CaptionOf(next);
    // The same call as the button's click, so key and click cannot drift apart.
    menu.onRaceAgain = [&results] { results.NextRaceInter(); };
    menu.onQuit = [&results] { results.LoadGarageInter(); };
    // The scene's exits are stored in the results controller, while the menu's callbacks lead to
    // that controller. Giving these to the menu directly would bypass LoadGarageInter and
    // NextRaceInter.
    results.garageAction = options.onQuit;
    results.nextRaceAction = options.onRaceAgain;
    results.raceUI = &hud;
    results.raceResultUI = &screen;
    // Hidden last, once the card is fully wired. Both menu.endCard and results.raceResultUI point
    // at this same object, so either controller can show it.
    screen.SetActive(false);
}

}  // namespace sr
