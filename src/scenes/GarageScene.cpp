/*
 * Assembles the garage: turntable and orbit camera, top bar, general menu, car shop, shutter and
 * the pre-race ad step. Small helpers build the pieces of UI, and GarageScene::Build links them to
 * each other and to GameAssets with pointers and callbacks. GarageSceneParts then carries the
 * shared references into BuildShop and BuildMenuPanels, which add their menus to
 * GarageMenuSwitcher. Order counts: both must run before GarageAds::ConnectRaceLoading, which
 * looks for the test-drive panel and the race loader. After building, the scene is driven by these
 * callbacks, so the assets must outlive it.
 */
#include "scenes/GarageScene.h"

#include "scenes/GameScenes.h"
#include "ui/ConsentDialog.h"

#include "ads/InterstitialShowController.h"
#include "camera/MouseOrbitImproved.h"
#include "camera/OrbitFraming.h"
#include "camera/OrbitPressArea.h"
#include "car/CarSpecs.h"
#include "car/PerformanceRatingDisplayController.h"
#include "ui/CurrentCarSpecsDisplay.h"
#include "config/DiscordLinkButtonController.h"
#include "events/VoidListener.h"
#include "garage/CarInfoController.h"
#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "garage/General.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/PlayerDiamondsDisplayController.h"
#include "progression/PlayerTournamentTicketsDisplayController.h"
#include "race/ShutterController.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageAds.h"
#include "scenes/GarageSet.h"
#include "scenes/GarageTuningMenus.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/PaintAndWheelsPanels.h"
#include "scenes/SettingsMenuPanel.h"
#include "scenes/TopBarCarInfo.h"
#include "scenes/TournamentMenuPanel.h"
#include "scenes/TrackSelectPanel.h"
#include "tuning/CarTuningController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "ui/CarInfoDisplay.h"
#include "ui/CarSpecDisplay.h"
#include "ui/TopBarFit.h"
#include "ui/UiRowWrap.h"
#include "ui/UiStepperRowFit.h"
#include "ui/TopMenuController.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

using T = UiTheme;

constexpr float kMargin = T::kSafeMargin;
constexpr float kTopBar = T::kTopBarHeight;
constexpr float kGap = 2.0f * T::kGrid;
constexpr Vector4 kBetter{0.35f, 0.9f, 0.4f, 1.0f};  ///< a comparison the car on show wins
// The pills' right edges stand at 0, -1 and -2 steps from the right end of their row. The 250
// repeats the width set in WalletPill; if only one of them changes, the pills overlap or drift
// apart.
constexpr float kPillStep = 250.0f + kGap;            ///< a wallet pill and the gap after it
constexpr float kSettingsWidth = 184.0f;
constexpr float kRaceColumnWidth = 400.0f;  ///< BATTLE, TOURNAMENT and FREE DRIVE, bottom right
constexpr float kWalletsMinScale = 0.7f;  ///< the wallets shrink no further; the title gives way instead
/// The car info's right edge in the top bar: beside the balances, or left of the settings button.
constexpr float kCarInfoBesideStats = -kMargin - 3.0f * kPillStep;
// One settings button and one gap further left than the other position. When the button hides, the
// car info moves right by 184 + kGap and so takes the button's own place.
constexpr float kCarInfoBesideSettings = kCarInfoBesideStats - kSettingsWidth - kGap;

/// An element stretched across the top of its parent, `height` tall.
GameObject& TopStrip(const UiBuilder& ui, const char* name, GameObject& parent, float height) {
    GameObject& strip = ui.scene().CreateGameObject(name, &parent);
    auto& rect = strip.AddComponent<RectTransform>();
    // The anchors at x 0 and 1 tie the width to the parent, and the 0 in sizeDelta adds nothing to
    // it. With the pivot on the top edge, the height extends downwards from the top of the parent.
    rect.anchorMin = Vector2(0.0f, 1.0f);
    rect.anchorMax = Vector2(1.0f, 1.0f);
    rect.pivot = Vector2(0.5f, 1.0f);
    rect.sizeDelta = Vector2(0.0f, height);
    return strip;
}

/// The money icons: "$" for cash, a cyan diamond for gems, a violet ticket for tickets.
void MoneyIcon(const UiBuilder& ui, GameObject& parent, const Vector2& anchor, const Vector2& position,
               const Vector4& colour, int kind, float size) {
    // Kind 0 is plain text and returns early, 1 is the diamond, and any other value is drawn as a
    // ticket. The callers pass 0, 1 or 2.
    if (kind == 0) {
        ui.Label("Icon", parent, anchor, position, Vector2(size), "$", size * 0.95f, true,
                 TextAlignment::MiddleCenter, colour);
        return;
    }
    // The diamond is a square stood on its corner: for size 40 its side is 24.8 and its diagonal
    // about 35, so it stays within the 40 box. The ticket's 0.8 square is only a start; it is
    // resized below to 36 by 24.
    GameObject& icon = ui.Element("Icon", parent, anchor, position, Vector2(size * (kind == 1 ? 0.62f : 0.8f)));
    if (kind == 1) {
        icon.transform().SetLocalRotation(math::Euler(0.0f, 0.0f, 45.0f));
        UiBuilder::Fill(icon, colour);
    } else {
        icon.GetComponent<RectTransform>()->sizeDelta = Vector2(size * 0.9f, size * 0.6f);
        UiBuilder::Fill(icon, colour, ImageShape::RoundedRectangle).cornerRadius = 4.0f;
        ui.Label("Notch", icon, Vector2(0.5f), Vector2(0.0f), Vector2(size * 0.9f, size * 0.6f), "T",
                 size * 0.42f, true, TextAlignment::MiddleCenter, T::kOnAccent);
    }
}

/// A wallet pill of the top bar: icon and rolling number.
Text& WalletPill(const UiBuilder& ui, GameObject& bar, const char* name, float rightEdge, const Vector4& colour,
                 int kind) {
    // Anchor and pivot both sit on the right, so rightEdge is the distance from the bar's right
    // side to the pill's right side, negative to the left. The corner radius 36 is half of the
    // height 72 and gives round ends; the outline repeats it to follow the fill.
    GameObject& pill = ui.Element(name, bar, Vector2(1.0f, 0.5f), Vector2(rightEdge, 0.0f), Vector2(250.0f, 72.0f),
                                  Vector2(1.0f, 0.5f));
    UiBuilder::Fill(pill, Vector4(0.0f, 0.0f, 0.0f, 0.45f), ImageShape::RoundedRectangle).cornerRadius = 36.0f;
    GameObject& ring = ui.Stretched("Outline", pill);
    Image& outline = UiBuilder::Fill(ring, Vector4(colour.x, colour.y, colour.z, 0.55f), ImageShape::RoundedOutline);
    outline.cornerRadius = 36.0f;
    outline.ringThickness = 2.0f;
    MoneyIcon(ui, pill, Vector2(0.0f, 0.5f), Vector2(40.0f, 0.0f), colour, kind, 40.0f);
    // The pill knows no wallet. The caller gives this label to a display controller, which takes
    // over from the starting "0".
    return ui.Label("Amount", pill, Vector2(1.0f, 0.5f), Vector2(-24.0f, 0.0f), Vector2(170.0f, 60.0f), "0",
                    T::kBodySize + 2.0f, true, TextAlignment::MiddleRight, colour);
}

// Pointers to the pieces that Build connects after the bar is made. They refer to objects of the
// scene and own nothing, so copying the struct is cheap, and carInfo is kept by value for the
// callbacks that need their own copy.
struct TopBar {
    GameObject* strip = nullptr;
    Text* title = nullptr;
    Button* back = nullptr;
    Button* settings = nullptr;
    TopMenuController* layouts = nullptr;
    TopBarCarInfo carInfo;
};

/// The top bar follows the layout channels the menus raise.
void ListenForLayout(const UiBuilder& ui, GameObject& bar, ArchitectureTools::Events::VoidEvent& channel,
                     std::function<void()> layout) {
    // Every call makes a separate listener object under the bar, so several channels can drive the
    // same TopMenuController.
    auto& listener = ui.scene().CreateGameObject("LayoutListener", &bar).AddComponent<ArchitectureTools::Events::VoidListener>();
    listener.SetGameEvent(&channel);
    // The response starts out empty and has to be created before a listener can be added through
    // it.
    listener.eventResponse.emplace();
    listener.eventResponse->AddListener(std::move(layout));
}

// Builds the bar and gives TopMenuController the pieces that its layouts switch. The wallets'
// TopBarFit refers to both the title and the settings button, so it is set up only after these
// exist, and the car info follows because its place depends on the settings button's.
TopBar BuildTopBar(const UiBuilder& ui, GameObject& canvas, GameAssets& assets, InputSystem* input) {
    TopBar bar;
    GameObject& strip = TopStrip(ui, "TopBar", canvas, kTopBar);
    bar.strip = &strip;
    UiBuilder::Fill(strip, T::kPanel, ImageShape::Rectangle, true);
    bar.back = &ui.ThemedButton("BackButton", strip, Vector2(0.0f, 0.5f), Vector2(kMargin, 0.0f),
                                Vector2(150.0f, 80.0f), "BACK", ButtonStyle::Secondary, Vector2(0.0f, 0.5f));
    // The title starts behind the back button: 150 is that button's width and three grid units are
    // the space after it. Build repeats this sum as menus.titleIndent, so change both together.
    bar.title = &ui.Label("Title", strip, Vector2(0.0f, 0.5f), Vector2(kMargin + 150.0f + 3.0f * T::kGrid, 0.0f),
                          Vector2(620.0f, 80.0f), "GARAGE", T::kHeadingSize, true, TextAlignment::MiddleLeft);

    const float pillStep = kPillStep;
    // The balances, one group the top bar's layouts fade and let touches through.
    GameObject& stats = ui.Stretched("PlayerStats", strip);
    auto& statsGroup = stats.AddComponent<CanvasGroup>();
    auto& cash = stats.AddComponent<PlayerCreditsDisplayController>();
    cash.SetWallet(&assets.playerCredits);
    // The three pills in a row of their own, which shrinks on a screen too narrow for it beside the title.
    GameObject& wallets = ui.Element("Wallets", stats, Vector2(1.0f, 0.5f), Vector2(-kMargin, 0.0f),
                                     Vector2(3.0f * pillStep - kGap, 72.0f), Vector2(1.0f, 0.5f));
    // Three pills and two gaps fill the row exactly. The row is 3 * (250 + kGap) - kGap = 750 + 2
    // * kGap wide; the cash pill's right edge lies at -2 * (250 + kGap), and its 250 width brings
    // its left edge to -750 - 2 * kGap, the row's left end.
    cash.label = &WalletPill(ui, wallets, "CashPill", -2.0f * pillStep, T::kCash, 0);
    // The gem and ticket controllers sit on holders of their own, but their pills are children of
    // the wallets row, so that all three are scaled together. Both holders lie under PlayerStats
    // and therefore under its CanvasGroup.
    GameObject& gemsHolder = ui.Stretched("Gems", stats);
    auto& gems = gemsHolder.AddComponent<PlayerDiamondsDisplayController>();
    gems.SetWallet(&assets.playerDiamonds);
    gems.label = &WalletPill(ui, wallets, "GemsPill", -pillStep, T::kGems, 1);
    GameObject& ticketsHolder = ui.Stretched("Tickets", stats);
    auto& tickets = ticketsHolder.AddComponent<PlayerTournamentTicketsDisplayController>();
    tickets.SetTickets(&assets.playerTournamentTickets);
    tickets.label = &WalletPill(ui, wallets, "TicketsPill", 0.0f, T::kTickets, 2);

    // The wallets end at -kMargin - 750 - 2 * kGap, and three steps are 750 + 3 * kGap, so exactly
    // one gap remains between them and this button. The offset equals kCarInfoBesideStats, the
    // place the car info takes while the button is hidden.
    bar.settings = &ui.ThemedButton("SettingsButton", strip, Vector2(1.0f, 0.5f),
                                    Vector2(-kMargin - 3.0f * pillStep, 0.0f), Vector2(kSettingsWidth, 80.0f), "SETTINGS",
                                    ButtonStyle::Secondary, Vector2(1.0f, 0.5f), T::kLabelSize + 1.0f);
    auto& walletsFit = wallets.AddComponent<TopBarFit>();
    walletsFit.title = bar.title;
    walletsFit.input = input;
    // At the limit of 0.7 the row of 750 + 2 * kGap comes down to 525 + 1.4 * kGap.
    walletsFit.minScale = kWalletsMinScale;
    walletsFit.neighbour = &bar.settings->gameObject();
    // The current car's rating and research points, left of the settings button while it shows and
    // beside the balances otherwise.
    bar.carInfo = TopBarCarInfo::Build(ui, strip, canvas, assets, assets.updatePerformanceRating, kCarInfoBesideSettings);
    // On a screen too narrow for it beside the title (4:3, 16:10) it steps out of the way.
    auto& fit = bar.carInfo.root->AddComponent<TopBarFit>();
    fit.title = bar.title;
    // A group of the car info's own, so that fitting it to the screen does not touch the balances,
    // whose group TopMenuController holds.
    fit.group = &bar.carInfo.root->AddComponent<CanvasGroup>();
    fit.input = input;
    auto& layouts = strip.AddComponent<TopMenuController>();
    layouts.BackButton = &bar.back->gameObject();
    layouts.SettingsButton = &bar.settings->gameObject();
    layouts.PlayerStats = &statsGroup;
    layouts.ResearchPoints = bar.carInfo.points;
    layouts.PrDisplay = bar.carInfo.rating;
    // A copy for the callback below: bar is a local here, and a reference to it would dangle once
    // this function returns.
    const TopBarCarInfo carInfo = bar.carInfo;
    layouts.refreshResearchPoints = [carInfo] { carInfo.Refresh(); };
    bar.layouts = &layouts;
    // Channel and layout names do not match word for word: activateFullMenu brings the sub-menu
    // setup, and activateCarSelectMenu the car menu setup. The lambdas refer to the component on
    // the strip, not to the local bar.
    ListenForLayout(ui, strip, assets.activateFullMenu, [&layouts] { layouts.ActivateSubMenuSetup(); });
    ListenForLayout(ui, strip, assets.activateNoBackMenu, [&layouts] { layouts.ActivateNoBackSetup(); });
    ListenForLayout(ui, strip, assets.activateCarSelectMenu, [&layouts] { layouts.ActivateCarMenuSetup(); });
    return bar;
}

/// A class badge (the letter on the class colour) and the rating number beside it.
PerformanceRatingDisplayController& RatingBadge(const UiBuilder& ui, GameObject& parent, const Vector2& position,
                                                GameAssets& assets) {
    // From left to right: the badge takes x 0 to 72, the PR caption is placed at 96 and the number
    // at 146. "F" and "100" are only starting texts. BuildShop gives the returned controller to
    // CarInfoController, which is what ties it to the car on show.
    GameObject& holder = ui.Element("Rating", parent, Vector2(0.0f, 1.0f), position, Vector2(300.0f, 72.0f),
                                    Vector2(0.0f, 1.0f));
    auto& display = holder.AddComponent<PerformanceRatingDisplayController>();
    display.performanceRatingColorList = &assets.cars.ratingColors;
    GameObject& badge = ui.Element("ClassBadge", holder, Vector2(0.0f, 0.5f), Vector2(0.0f), Vector2(72.0f),
                                   Vector2(0.0f, 0.5f));
    display.performanceRankBgImage = &UiBuilder::Fill(badge, T::kAccent, ImageShape::RoundedRectangle);
    display.performanceRankBgImage->cornerRadius = T::kCornerRadius;
    display.performanceRankText = &ui.Label("Class", badge, Vector2(0.5f), Vector2(0.0f), Vector2(72.0f), "F",
                                            T::kHeadingSize, true, TextAlignment::MiddleCenter, T::kText);
    ui.Label("PrCaption", holder, Vector2(0.0f, 0.5f), Vector2(96.0f, 0.0f), Vector2(60.0f, 40.0f), "PR",
             T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    display.performanceIndexText = &ui.Label("PerformanceRating", holder, Vector2(0.0f, 0.5f), Vector2(146.0f, 0.0f),
                                             Vector2(150.0f, 64.0f), "100", T::kHeadingSize, true,
                                             TextAlignment::MiddleLeft, T::kAccent);
    return display;
}

/// The card of the current car: its name and its power, top speed and weight as tuned now (the
/// class and rating are the top bar's), kept up to date when the car or its tuning changes.
void BuildCurrentCarCard(const UiBuilder& ui, GameObject& menu, GameObject& alwaysActive, GameAssets& assets,
                         ArchitectureTools::Events::VoidEvent& ratingChanged) {
    // The card's top offset and its height of 196 reappear in BuildCommunityButton, which places
    // its button one gap below the card. A change to either has to be made there too.
    GameObject& card = ui.Panel("CurrentCarCard", menu, Vector2(0.0f, 1.0f), Vector2(kMargin, -kTopBar - 3.0f * T::kGrid),
                                Vector2(640.0f, 196.0f), Vector2(0.0f, 1.0f));
    ui.Label("Caption", card, Vector2(0.0f, 1.0f), Vector2(28.0f, -30.0f), Vector2(400.0f, 32.0f), "YOUR CAR",
             T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    auto& display = card.AddComponent<CurrentCarSpecsDisplay>();
    display.playerCarList = &assets.playerCarList;
    display.carList = &assets.cars.carList;
    display.nameText = &ui.Label("CarName", card, Vector2(0.0f, 1.0f), Vector2(28.0f, -72.0f), Vector2(590.0f, 48.0f),
                                 "", T::kBodySize + 6.0f, true, TextAlignment::MiddleLeft);
    // Three figures side by side, each a grey caption over its value.
    struct Figure {
        const char* name;
        const char* captionName;
        const char* caption;
        Text** value;
    };
    // Each entry holds the address of one of the display's label pointers, so the loop can create
    // a label and store it where CurrentCarSpecsDisplay looks for it. A new figure needs an entry
    // here and a field there.
    const Figure figures[] = {{"Power", "PowerCaption", "POWER", &display.powerText},
                              {"TopSpeed", "TopSpeedCaption", "TOP SPEED", &display.speedText},
                              {"Weight", "WeightCaption", "WEIGHT", &display.weightText}};
    constexpr float kColumn = 196.0f;
    float x = 28.0f;
    // The columns start at x = 28, 224 and 420. Each label is 188 wide, which leaves 8 between
    // neighbours and ends the last column at 608, inside the 640 wide card. A fourth column would
    // start at 616 and not fit.
    for (const Figure& f : figures) {
        ui.Label(f.captionName, card, Vector2(0.0f, 1.0f), Vector2(x, -118.0f),
                 Vector2(kColumn - 8.0f, 28.0f), f.caption, T::kLabelSize - 3.0f, true, TextAlignment::MiddleLeft,
                 T::kLabel);
        *f.value = &ui.Label(f.name, card, Vector2(0.0f, 1.0f), Vector2(x, -156.0f), Vector2(kColumn - 8.0f, 40.0f),
                             "", T::kBodySize + 2.0f, true, TextAlignment::MiddleLeft, T::kText);
        x += kColumn;
    }
    display.Refresh();  // it became active before it had its references

    // It listens from an object that stays active, so a change made in a menu reaches the hidden card.
    auto& listener = ui.scene().CreateGameObject("CurrentCarListener", &alwaysActive)
                         .AddComponent<ArchitectureTools::Events::VoidListener>();
    // The event is the one that Build also gives to the shop as UpdatePerformanceRating, so when
    // the shop raises it, the card refreshes without either knowing the other.
    listener.SetGameEvent(&ratingChanged);
    listener.eventResponse.emplace();
    listener.eventResponse->AddListener([&display] { display.Refresh(); });
}

/// The community button under the car card: shown while there is an invite link, it opens the
/// link in the system's browser.
void BuildCommunityButton(const UiBuilder& ui, GameObject& menu, GameAssets& assets) {
    Button& button = ui.ThemedButton("CommunityButton", menu, Vector2(0.0f, 1.0f),
                                     Vector2(kMargin, -kTopBar - 3.0f * T::kGrid - 196.0f - kGap),
                                     Vector2(240.0f, T::kButtonHeight), "COMMUNITY", ButtonStyle::Secondary,
                                     Vector2(0.0f, 1.0f), T::kLabelSize + 1.0f);
    // The controller lives on an object beside the button, not on it. It is handed the button's
    // object to show or hide, and hiding that object does not switch off the controller itself.
    auto& link = ui.scene().CreateGameObject("CommunityLink", &menu).AddComponent<DiscordLinkButtonController>();
    link.socialFeaturesConfig = &assets.socialFeaturesConfig;
    link.DiscordLinkButton = &button.gameObject();
    link.urlOpener = &assets.urlOpener;
    button.onClick.AddListener([&link] { link.OpenDiscordURL(); });
}

// BuildGeneralButtons sets all of these pointers, and Build dereferences them without a check. A
// field added here must be filled there as well.
struct GeneralButtons {
    Button* upgrades;
    Button* stance;
    Button* paint;
    Button* rims;
    Button* carList;
    Button* shop;
    Button* battle;
    Button* tournament;
    Button* freeDrive;
};

// Lays out two groups along the bottom edge: the garage menus from the left and the race buttons
// from the right. The buttons get no actions here; Build binds the menu buttons and passes BATTLE
// and FREE DRIVE on through GarageSceneParts.
GeneralButtons BuildGeneralButtons(const UiBuilder& ui, GameObject& menu, InputSystem* input) {
    GeneralButtons b{};
    const Vector2 size(196.0f, T::kButtonHeight + 8.0f);
    float x = kMargin;
    // Places buttons from left to right: x is captured by reference and moves on by 196 + kGap
    // after each, so the second starts at kMargin + 196 + kGap. The order of the calls below is
    // therefore the order on screen.
    auto next = [&](const char* name, const char* caption) -> Button& {
        Button& button = ui.ThemedButton(name, menu, Vector2(0.0f), Vector2(x, kMargin), size, caption,
                                         ButtonStyle::Secondary, Vector2(0.0f), T::kBodySize - 4.0f);
        x += size.x + kGap;
        return button;
    };
    b.upgrades = &next("UpgradesButton", "UPGRADES");
    b.stance = &next("StanceButton", "STANCE");
    b.paint = &next("PaintButton", "PAINT");
    b.rims = &next("RimsButton", "RIMS");
    b.carList = &next("CarListButton", "MY CARS");
    b.shop = &next("ShopButton", "SHOP");
    // On a window too narrow for the row beside the race buttons (4:3, square) it stacks.
    auto& wrap = menu.AddComponent<UiRowWrap>();
    for (Button* button : {b.upgrades, b.stance, b.paint, b.rims, b.carList, b.shop})
        wrap.items.push_back(button->gameObject().GetComponent<RectTransform>());
    wrap.input = input;
    wrap.left = kMargin;
    wrap.bottom = kMargin;
    wrap.gap = kGap;
    // Width kept free on the right for the race column, its margin and a gap. The unwrapped row is
    // 6 * 196 + 5 * kGap = 1176 + 5 * kGap wide, so together with the left margin it needs a
    // canvas of at least 1576 + 2 * kMargin + 6 * kGap.
    wrap.rightReserve = kMargin + kRaceColumnWidth + kGap;

    const Vector2 column(kRaceColumnWidth, T::kButtonHeight);
    // The column grows upwards from the bottom right corner: BATTLE is 128 high, TOURNAMENT begins
    // one gap above it and FREE DRIVE one gap above that. The 128 is written out in both offsets
    // below, so a new height for BATTLE has to go into all three places.
    b.battle = &ui.ThemedButton("BattleButton", menu, Vector2(1.0f, 0.0f), Vector2(-kMargin, kMargin),
                                Vector2(kRaceColumnWidth, 128.0f), "BATTLE", ButtonStyle::Primary, Vector2(1.0f, 0.0f),
                                T::kHeadingSize);
    b.tournament = &ui.ThemedButton("TournamentButton", menu, Vector2(1.0f, 0.0f),
                                    Vector2(-kMargin, kMargin + 128.0f + kGap), column, "TOURNAMENT",
                                    ButtonStyle::Secondary, Vector2(1.0f, 0.0f));
    b.freeDrive = &ui.ThemedButton("FreeDriveButton", menu, Vector2(1.0f, 0.0f),
                                   Vector2(-kMargin, kMargin + 128.0f + kGap + column.y + kGap), column,
                                   "FREE DRIVE", ButtonStyle::Secondary, Vector2(1.0f, 0.0f));
    return b;
}

/// One comparison row: caption, value, the difference with its arrow, and the two bars.
CarSpecDisplay& SpecRow(const UiBuilder& ui, GameObject& panel, const char* name, const char* caption, float top) {
    // Builds the widgets of one row and stores them in a CarSpecDisplay; the texts stay empty
    // until that component fills them. The row is 564 wide from x = 28, which leaves the same 28
    // free on the right of the 620 wide shop panel.
    GameObject& row = ui.Element(name, panel, Vector2(0.0f, 1.0f), Vector2(28.0f, top), Vector2(564.0f, 84.0f),
                                 Vector2(0.0f, 1.0f));
    auto& display = row.AddComponent<CarSpecDisplay>();
    ui.Label("Caption", row, Vector2(0.0f, 1.0f), Vector2(0.0f, -22.0f), Vector2(240.0f, 36.0f), caption,
             T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    display.valueText = &ui.Label("Value", row, Vector2(1.0f, 1.0f), Vector2(-128.0f, -22.0f),
                                  Vector2(220.0f, 40.0f), "", T::kBodySize, true, TextAlignment::MiddleRight);
    display.deltaText = &ui.Label("Delta", row, Vector2(1.0f, 1.0f), Vector2(0.0f, -22.0f), Vector2(90.0f, 40.0f),
                                  "", T::kLabelSize + 3.0f, true, TextAlignment::MiddleRight);
    // Both arrows take the same spot between value and difference, and CarSpecDisplay receives
    // them as two objects so it can show one without the other. The second is the same triangle
    // turned by 180 degrees to point down.
    GameObject& up = ui.Element("Better", row, Vector2(1.0f, 1.0f), Vector2(-104.0f, -22.0f), Vector2(20.0f, 16.0f));
    UiBuilder::Fill(up, kBetter, ImageShape::Triangle);
    GameObject& down = ui.Element("Worse", row, Vector2(1.0f, 1.0f), Vector2(-104.0f, -22.0f), Vector2(20.0f, 16.0f));
    down.transform().SetLocalRotation(math::Euler(0.0f, 0.0f, 180.0f));
    UiBuilder::Fill(down, T::kDanger, ImageShape::Triangle);
    display.posDeltaImage = &up;
    display.negDeltaImage = &down;
    GameObject& track = ui.Element("Track", row, Vector2(0.0f, 0.0f), Vector2(0.0f, 14.0f), Vector2(564.0f, 12.0f),
                                   Vector2(0.0f, 0.5f));
    UiBuilder::Fill(track, Vector4(1.0f, 1.0f, 1.0f, 0.12f), ImageShape::RoundedRectangle).cornerRadius = 6.0f;
    // Both bars stretch over the whole track. As filled images they show their length through the
    // fill amount, so a changed value needs no new rectangle.
    auto bar = [&](const char* barName, const Vector4& colour) -> Image& {
        GameObject& object = ui.Stretched(barName, track);
        Image& image = UiBuilder::Fill(object, colour, ImageShape::RoundedRectangle);
        image.cornerRadius = 6.0f;
        image.type = ImageType::Filled;
        image.fillMethod = FillMethod::Horizontal;
        return image;
    };
    // Made before the value bar. The two cover the same rectangle, so their order decides which
    // lies on top; keep it when adding to the track.
    display.deltaBar = &bar("DeltaBar", kBetter);
    display.valueBar = &bar("ValueBar", Vector4(0.9f, 0.9f, 0.92f, 1.0f));
    return display;
}

/// A buy face: "BUY" over the price and its money icon.
Button& BuyFace(const UiBuilder& ui, GameObject& menu, const char* name, bool affordable, bool gems, Text*& price) {
    // All four faces share this corner and size, and Cars gets each as an object of its own.
    // affordable picks the button style and the price colour, while gems affects only the icon.
    // The price label goes back through the reference parameter, straight into the shop's field.
    Button& face = ui.ThemedButton(name, menu, Vector2(1.0f, 0.0f), Vector2(-kMargin, kMargin), Vector2(420.0f, 128.0f),
                                   "BUY", affordable ? ButtonStyle::Primary : ButtonStyle::Secondary,
                                   Vector2(1.0f, 0.0f), T::kBodySize);
    // Moves "BUY" into the upper part of the face to make room for the price. On the 128 high
    // face, 55 to 92 percent is about 70 to 118, while the price, 52 high about y = 40, reaches up
    // to 66.
    if (Text* caption = UiBuilder::CaptionOf(face)) {
        caption->alignment = TextAlignment::UpperCenter;
        caption->gameObject().GetComponent<RectTransform>()->Stretch(Vector2(0.0f, 0.55f), Vector2(1.0f, 0.92f));
    }
    const Vector4 colour = affordable ? T::kOnAccent : T::kDanger;
    // The number ends just before its icon, the pair about the face's middle for a five-digit price.
    price = &ui.Label("Price", face.gameObject(), Vector2(0.5f, 0.0f), Vector2(56.0f, 40.0f), Vector2(300.0f, 52.0f),
                      "0", T::kHeadingSize - 4.0f, true, TextAlignment::MiddleRight, colour);
    // With the pivot on the right, x = 56 is the number's right edge, and a longer price grows to
    // the left. The icon is 40 wide about x = 86, so it begins at 66 and leaves 10 between the
    // two.
    price->gameObject().GetComponent<RectTransform>()->pivot = Vector2(1.0f, 0.5f);
    // When the car is too expensive, the number turns to the danger colour but the icon keeps the
    // colour of its currency, so it still tells cash from gems.
    MoneyIcon(ui, face.gameObject(), Vector2(0.5f, 0.0f), Vector2(86.0f, 40.0f),
              affordable ? T::kOnAccent : (gems ? T::kGems : T::kCash), gems ? 1 : 0, 40.0f);
    return face;
}

}  // namespace

// Builds the scene once, from the back to the front: set and camera, shop logic, general menu and
// top bar, menu switcher, shutter, and finally the panels that need all of these. References to
// assets go into many components and callbacks, so assets has to live at least as long as the
// scene.
void GarageScene::Build(Scene& scene, GameAssets& assets, const GarageSceneOptions& options) {
    const UiBuilder ui(scene);
    GameObject& carPlace = GarageSet::Build(scene);

    GameObject& cameraObject = scene.CreateGameObject(kCameraObject);
    cameraObject.transform().SetRotation(math::Euler(10.0f, 215.0f, 0.0f));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 42.0f;
    camera.farClipPlane = 200.0f;
    auto& orbit = cameraObject.AddComponent<MouseOrbitImproved>();
    orbit.input = options.input;
    orbit.needTouch = options.phoneProfile;
    orbit.target = &carPlace.transform();
    // Lifts the point the camera looks at above the origin of the car's place, so the view turns
    // about the car's body and not about the ground under it.
    orbit.targetOffset = Vector3(0.0f, 0.55f, 0.0f);
    // The start values lie inside the limits set below: a distance of 7.2 between 4.2 and 10, and
    // the 10 degree tilt given to the camera above between 2 and 55. A start outside them would
    // make the view jump when the limits are applied.
    orbit.distance = 7.2f;
    orbit.distanceMin = 4.2f;
    orbit.distanceMax = 10.0f;
    orbit.yMinLimit = 2.0f;
    orbit.yMaxLimit = 55.0f;

    // The drag area lies behind every menu: a press that no button takes turns the view.
    Canvas& orbitCanvas = ui.MakeCanvas("OrbitCanvas", -10);
    GameObject& area = ui.Stretched("OrbitArea", orbitCanvas.gameObject());
    area.AddComponent<OrbitPressArea>().orbit = &orbit;

    // The canvases are stacked by their order numbers: the drag area at -10, the menus at 0 and
    // the shutter at 100. A new canvas that the shutter has to cover needs a number below 100.
    Canvas& canvas = ui.MakeCanvas(kMenuCanvas, 0);
    GameObject& root = canvas.gameObject();
    UiFocusNavigator& navigator = UiFocusNavigator::Create(ui, options.input);

    auto& shop = scene.CreateGameObject("CarShop").AddComponent<Cars>();
    // The shop gets pointers to the same wallets, car list and store that the top bar and the car
    // card use, so there is no second copy of the player's state to keep in step.
    shop.UpdatePerformanceRating = &assets.updatePerformanceRating;
    shop.allCarsList = &assets.cars.carList;
    shop.playerCarList = &assets.playerCarList;
    shop.playerCashData = &assets.playerCredits;
    shop.playerGemsData = &assets.playerDiamonds;
    shop.store = &assets.store;
    // Null when the game brings no highway battle assets, so code that uses this pointer must
    // allow for that.
    shop.carResources = assets.highwayBattles ? &assets.highwayBattles->carResources : nullptr;
    shop.carPlace = &carPlace.transform();
    shop.SetShopList(assets.cars.shop);
    shop.carShopSpend = [&assets](int cash, int gems, const std::string& carId) {
        assets.analytics.CarShopSpend(cash, gems, carId);
    };
    shop.onCarPlaced = [&assets](VDK_CarControllerV3& car) {
        // Comes before the early return, so a car without specs cannot be driven around the garage
        // either.
        car.SetCanControl(false);
        if (car.carSpecs == nullptr) return;
        // A car without a tuning controller is dressed from a default CarData. The record is
        // copied, so dressing works on the state at the time of placing.
        const CarData record = car.tuningController != nullptr ? car.tuningController->carData : CarData{};
        // A component is added on every call, so this counts on each placed car being a new
        // object. The two lists must be set before Dress, which comes last for that reason.
        auto& visuals = car.gameObject().AddComponent<CarVisuals>();
        visuals.paintMaterials = &assets.paintMaterials;
        visuals.wheelParts = &assets.wheelParts;
        visuals.Dress(*car.carSpecs, record);
    };

    GameObject& general = ui.Stretched("GeneralMenu", root);
    BuildCurrentCarCard(ui, general, root, assets, assets.updatePerformanceRating);
    const GeneralButtons buttons = BuildGeneralButtons(ui, general, options.input);
    BuildCommunityButton(ui, general, assets);
    const TopBar bar = BuildTopBar(ui, root, assets, options.input);
    // The notice hangs on the canvas root and not on the general menu, so it stays when that menu
    // is hidden.
    if (!assets.store.IsPersistent()) {
        // The save is played from memory (read-only folder, full disk): the player must know
        // before playing on that nothing from now on will be kept.
        ui.Label("SaveProblemNotice", root, Vector2(0.5f, 1.0f), Vector2(0.0f, -kTopBar - T::kGrid),
                 Vector2(1100.0f, 40.0f), "PROGRESS CANNOT BE SAVED (" + assets.store.SaveProblem() + ")",
                 T::kLabelSize, true, TextAlignment::MiddleCenter, T::kDanger);
    }

    auto& menus = root.AddComponent<GarageMenuSwitcher>();
    menus.generalMenu = &general;
    menus.title = bar.title;
    menus.backButton = &bar.back->gameObject();
    menus.navigator = &navigator;
    // The navigator's back action and the BACK button run the same menus.Back(), so both ways of
    // leaving a menu behave alike.
    navigator.SetBase(&root, [&menus] { menus.Back(); });
    menus.titleRect = bar.title->gameObject().GetComponent<RectTransform>();
    menus.titleMargin = kMargin;
    // The title's offset from BuildTopBar without its margin: titleMargin + titleIndent is the x
    // at which the title clears the back button.
    menus.titleIndent = 150.0f + 3.0f * T::kGrid;
    menus.onBackAtRoot = options.quit;
    menus.topMenu = bar.layouts;
    // Title and car info both depend on which top bar buttons are showing, so they are placed anew
    // whenever the layout changes. carInfo and the settings object are captured by value because
    // bar is a local of Build. The button's own active flag then chooses between the two right
    // edges.
    bar.layouts->onLayoutChanged = [&menus, carInfo = bar.carInfo, settings = &bar.settings->gameObject()] {
        menus.PlaceTitle();
        carInfo.PlaceAt(settings->activeSelf() ? kCarInfoBesideSettings : kCarInfoBesideStats);
    };
    // The car stands beside an open menu's panel, not under it.
    auto& framing = cameraObject.AddComponent<OrbitFraming>();
    framing.orbit = &orbit;
    framing.input = options.input;
    framing.topBar = bar.strip;
    // Asked on demand, so the framing follows whichever menu is open. A menu that covers part of
    // the view names its panels through SetFramePanels, as BuildShop does.
    framing.coveringPanels = [&menus] { return menus.OpenMenuFramePanels(); };
    bar.back->onClick.AddListener([&menus] { menus.Back(); });
    // Buttons are bound by menu name, and at this point the menus are not registered yet; the
    // shop, for one, follows in BuildShop. The name used here and the one given to RegisterMenu
    // must therefore be the same constant.
    menus.BindButton(*buttons.upgrades, GarageMenuSwitcher::kUpgradesMenu);
    menus.BindButton(*buttons.stance, GarageMenuSwitcher::kStanceMenu);
    menus.BindButton(*buttons.paint, GarageMenuSwitcher::kPaintMenu);
    menus.BindButton(*buttons.rims, GarageMenuSwitcher::kRimsMenu);
    menus.BindButton(*buttons.carList, GarageMenuSwitcher::kCarListMenu);
    menus.BindButton(*buttons.shop, GarageMenuSwitcher::kShopMenu);
    menus.BindButton(*bar.settings, GarageMenuSwitcher::kSettingsMenu);
    // The menus' own user-flow counts.
    const auto countFlow = [&assets](Button& button, const char* eventName) {
        button.onClick.AddListener([&assets, eventName] { assets.analytics.UserFlow(eventName); });
    };
    countFlow(*buttons.upgrades, UserFlowManager::TuningOpenedEvent);
    countFlow(*buttons.carList, UserFlowManager::CarsMenuEvent);
    countFlow(*bar.settings, UserFlowManager::SettingsMenuEvent);
    menus.BindButton(*buttons.tournament, TournamentMenuPanel::kMenuName);

    auto& starter = scene.CreateGameObject("General").AddComponent<General>();
    starter.GeneralMenu = &general;
    starter.cars = &shop;
    // Opens the shop by name, so it can be set before the shop menu exists. It must not be called
    // until BuildShop has registered that menu.
    starter.openShop = [&menus] { menus.Open(GarageMenuSwitcher::kShopMenu); };
    GarageAds::ConnectTestDriveReturn(starter, assets);

    // The shutter opens on the garage once the car stands, and closes before a race loads.
    Canvas& shutterCanvas = ui.MakeCanvas("ShutterCanvas", 100);
    GameObject& black = ui.Stretched("Black", shutterCanvas.gameObject());
    // The image itself is fully opaque. How much of it shows is left to the CanvasGroup on the
    // same object, which the shutter controller is given.
    UiBuilder::Fill(black, Vector4(0.0f, 0.0f, 0.0f, 1.0f), ImageShape::Rectangle, true);
    auto& group = black.AddComponent<CanvasGroup>();
    auto& shutter = black.AddComponent<ShutterController>();
    shutter.canvasGroup = &group;
    shutter.storedVolume = assets.appliedSettings.masterVolume;
    // The starter, the pre-race step and the race loaders all share this one shutter. Separate
    // ones would lie over each other, and one could stay closed while another opens.
    starter.shutterController = &shutter;

    // The race buttons count their user-flow events through analytics.
    GarageRaceHooks raceHooks = options.raceHooks;
    if (!raceHooks.recordUserFlow)
        raceHooks.recordUserFlow = [&assets](const std::string& name) { assets.analytics.UserFlow(name); };
    // The interstitial step before a race: the race loaders run it, and it loads the race after.
    InterstitialShowController& preRace = GarageAds::BuildPreRaceStep(root, assets);
    // BuildPreRaceStep is given only the host and the assets, so the shutter is attached here,
    // before any race button can be wired to the step.
    preRace.shutterController = &shutter;
    // The initialisers follow the order of the struct's fields, so a new field needs its value at
    // the matching place. parts is a local and gone when Build returns: a panel's callback may
    // capture the objects it refers to, but not parts itself.
    GarageSceneParts parts{scene,     assets,           options,
                           ui,        root,             menus,
                           shop,      navigator,        assets.updatePerformanceRating,
                           *buttons.battle, *buttons.freeDrive, &shutter,
                           GarageAds::WithPreRaceStep(raceHooks, preRace), nullptr, nullptr};
    // The shop comes first because it stores the test-drive panel in shop.testDrive, where
    // ConnectRaceLoading looks for it. That call comes last because it reads parts.raceLoader; run
    // too early, it would find null, log an error and connect nothing.
    BuildShop(parts);
    BuildMenuPanels(parts);
    GarageAds::ConnectRaceLoading(parts, preRace);
    Log::Info("Garage scene built");
}

// Builds the shop menu and hands its widgets to Cars, which does the browsing, buying and
// selecting. The buttons here only forward clicks. All pointers are set before the menu is hidden
// and registered, because the opening callback uses the shop, its message label and the info panel
// straight away.
void GarageScene::BuildShop(GarageSceneParts& parts) {
    const UiBuilder& ui = parts.ui;
    Cars& shop = parts.cars;
    GameObject& menu = ui.Stretched("ShopMenu", parts.menuCanvas);

    GameObject& panel = ui.Panel("CarInfo", menu, Vector2(0.0f, 1.0f), Vector2(kMargin, -kTopBar - 3.0f * T::kGrid),
                                 Vector2(620.0f, 620.0f), Vector2(0.0f, 1.0f));
    auto& info = panel.AddComponent<CarInfoController>();
    info.carsObject = &shop;
    info.carName = &ui.Label("CarName", panel, Vector2(0.0f, 1.0f), Vector2(28.0f, -44.0f), Vector2(570.0f, 48.0f), "",
                             T::kBodySize + 6.0f, true, TextAlignment::MiddleLeft);
    info.performanceRatingDisplayController = &RatingBadge(ui, panel, Vector2(28.0f, -80.0f), parts.assets);
    ui.Label("CompareCaption", panel, Vector2(0.0f, 1.0f), Vector2(28.0f, -184.0f), Vector2(570.0f, 32.0f),
             "COMPARED WITH YOUR CAR", T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);
    auto& comparison = panel.AddComponent<CarInfoDisplay>();
    // The same two colours as the arrows in SpecRow, so a figure and its arrow agree.
    comparison.posColor = kBetter;
    comparison.negColor = T::kDanger;
    // The rows are 84 high and 96 apart, which leaves 12 between them. The last one starts at -500
    // and ends at -584, inside the 620 high panel; a fifth would end at -680 and needs a taller
    // panel.
    comparison.speedDisplay = &SpecRow(ui, panel, "TopSpeedRow", "TOP SPEED", -212.0f);
    comparison.powerDisplay = &SpecRow(ui, panel, "PowerRow", "POWER", -308.0f);
    comparison.torqueDisplay = &SpecRow(ui, panel, "TorqueRow", "TORQUE", -404.0f);
    comparison.weightDisplay = &SpecRow(ui, panel, "WeightRow", "WEIGHT", -500.0f);
    info.carInfoDisplay = &comparison;
    // The link goes both ways: info points at the shop, and the shop points at info. Both ends
    // have to be set before the first car is shown in the menu.
    shop.carInfoController = &info;

    // The car's research points, beside its rating (cars you own only).
    GameObject& points = ui.Element("ResearchPoints", panel, Vector2(1.0f, 1.0f), Vector2(-28.0f, -116.0f),
                                    Vector2(240.0f, 64.0f), Vector2(1.0f, 0.5f));
    ui.Label("Caption", points, Vector2(0.0f, 0.5f), Vector2(0.0f), Vector2(80.0f, 40.0f), "RP", T::kLabelSize,
             true, TextAlignment::MiddleLeft, T::kLabel);
    auto& researchPoints = points.AddComponent<CarTuningExperienceDisplayController>();
    researchPoints.carTuningExperienceManager = &parts.assets.carTuningExperince;
    researchPoints.AutoUpdateOnStart = false;  // the shop fills it with the car on show
    researchPoints.CarTuningPoints = &ui.Label("Points", points, Vector2(1.0f, 0.5f), Vector2(0.0f),
                                               Vector2(170.0f, 56.0f), "0", T::kHeadingSize - 4.0f, true,
                                               TextAlignment::MiddleRight, T::kText);
    shop.carTuningExperienceDisplayController = &researchPoints;

    // Stepping through the list: under the car, clear of the info panel and of the buy faces.
    constexpr float kStepperX = 552.0f;
    GameObject& stepper = ui.Element("ShopStepper", menu, Vector2(0.0f), Vector2(kStepperX, kMargin),
                                     Vector2(432.0f, 120.0f), Vector2(0.0f));
    // The parts fill the stepper's 432 exactly: this button takes 0 to 96, the position text is
    // 240 wide about x = 216 and so covers 96 to 336, and the next button takes 336 to 432. Change
    // the widths together.
    Button& previous = ui.ThemedButton("PreviousCar", stepper, Vector2(0.0f), Vector2(0.0f), Vector2(96.0f, 120.0f),
                                       "<", ButtonStyle::Secondary, Vector2(0.0f), T::kHeadingSize);
    previous.onClick.AddListener([&shop] { shop.previousCarReplacer(); });
    shop.positionText = &ui.Label("ShopPosition", stepper, Vector2(0.0f), Vector2(216.0f, 60.0f),
                                  Vector2(240.0f, 48.0f), "", T::kBodySize, true, TextAlignment::MiddleCenter,
                                  T::kText);
    Button& next = ui.ThemedButton("NextCar", stepper, Vector2(0.0f), Vector2(336.0f, 0.0f), Vector2(96.0f, 120.0f),
                                   ">", ButtonStyle::Secondary, Vector2(0.0f), T::kHeadingSize);
    next.onClick.AddListener([&shop] { shop.nextCarReplacer(); });

    // The four faces cover cash or gems, affordable or not. All of them call buyCar, so a face is
    // only the look of the offer and the decision is made there, not by which button was clicked.
    Button& canBuy = BuyFace(ui, menu, "BuyForCash", true, false, shop.canBuyText);
    canBuy.onClick.AddListener([&shop] { shop.buyCar(); });
    Button& cantBuy = BuyFace(ui, menu, "CannotBuyForCash", false, false, shop.cantBuyText);
    cantBuy.onClick.AddListener([&shop] { shop.buyCar(); });  // says why it cannot
    Button& canBuyGems = BuyFace(ui, menu, "BuyForGems", true, true, shop.canBuyGemsText);
    canBuyGems.onClick.AddListener([&shop] { shop.buyCar(); });
    Button& cantBuyGems = BuyFace(ui, menu, "CannotBuyForGems", false, true, shop.cantBuyGemsText);
    cantBuyGems.onClick.AddListener([&shop] { shop.buyCar(); });
    shop.canBuy = &canBuy.gameObject();
    shop.cantBuy = &cantBuy.gameObject();
    shop.canBuyGems = &canBuyGems.gameObject();
    shop.cantBuyGems = &cantBuyGems.gameObject();

    // SELECT and TUNE use the same corner and the same 420 by 128 as the buy faces, so Cars gets
    // their objects too and can swap them for one another.
    Button& select = ui.ThemedButton("SelectCar", menu, Vector2(1.0f, 0.0f), Vector2(-kMargin, kMargin),
                                     Vector2(420.0f, 128.0f), "SELECT", ButtonStyle::Primary, Vector2(1.0f, 0.0f),
                                     T::kHeadingSize - 4.0f);
    select.onClick.AddListener([&shop] { shop.selectCarFunc(); });
    shop.selectCar = &select.gameObject();
    GarageMenuSwitcher& menus = parts.menus;
    Button& tune = ui.ThemedButton("TuneSelectedCar", menu, Vector2(1.0f, 0.0f), Vector2(-kMargin, kMargin),
                                   Vector2(420.0f, 128.0f), "TUNE", ButtonStyle::Secondary, Vector2(1.0f, 0.0f),
                                   T::kHeadingSize - 4.0f);
    // Bound through the switcher like the general menu's buttons, so going from the shop to the
    // upgrades menu follows the same path as any other change of menu.
    menus.BindButton(tune, GarageMenuSwitcher::kUpgradesMenu);
    shop.tuneSelectedCar = &tune.gameObject();
    // Shifted left by the 420 width of the faces and one gap, so the panel stands beside them.
    // Keeping the object in shop.testDrive also lets ConnectRaceLoading find its TestDriveButton.
    shop.testDrive = &GarageAds::BuildTestDrivePanel(parts, menu, Vector2(-kMargin - 420.0f - kGap, kMargin),
                                                     Vector2(280.0f, 128.0f));
    shop.shopMessage = &ui.Label("ShopMessage", menu, Vector2(1.0f, 0.0f), Vector2(-kMargin, kMargin + 128.0f + 36.0f),
                                 Vector2(720.0f, 44.0f), "", T::kBodySize, true, TextAlignment::MiddleRight, T::kDanger);
    // On a narrow window the stepper gives way to the faces: to the left margin, then a row of its own.
    auto& row = menu.AddComponent<UiStepperRowFit>();
    row.stepper = stepper.GetComponent<RectTransform>();
    // The pointers are dereferenced here, so the loop has to stay below all seven assignments. The
    // faces that share one corner are all listed, because which of them is showing changes with
    // the car.
    for (GameObject* face : {shop.canBuy, shop.cantBuy, shop.canBuyGems, shop.cantBuyGems, shop.selectCar,
                             shop.tuneSelectedCar, shop.testDrive})
        row.rightButtons.push_back(face->GetComponent<RectTransform>());
    row.message = shop.shopMessage->gameObject().GetComponent<RectTransform>();
    row.input = parts.options.input;
    // The same constant that places the stepper above, so on a wide window the fit leaves it where
    // it was built.
    row.preferredX = kStepperX;
    row.margin = kMargin;
    row.gap = kGap;

    menu.SetActive(false);
    // The first callback runs on opening and the second on closing. Closing places the current car
    // again only if another one is on show, for example after browsing past it without buying;
    // otherwise the car on the turntable is left alone and not loaded again.
    menus.RegisterMenu(GarageMenuSwitcher::kShopMenu, "CAR SHOP", menu, [&shop, &info] {
        // Browsing starts from the current car.
        shop.carPlacer(true, {});
        // Removes a message left from an earlier visit, such as a refused purchase.
        shop.shopMessage->text.clear();
        // Comes after carPlacer, so the panel describes the car that has just been placed and not
        // the one shown before.
        info.UpdateCarInfo();
    },
                       [&shop] {
                           // Back in the garage the current car stands on the turntable again.
                           if (shop.GetActiveCarId() != shop.playerCarList->CurrentCarID()) shop.carPlacer(true, {});
                       });
    // Only the info panel counts as covering the view. The stepper and the buy faces lie along the
    // bottom edge and do not push the car aside.
    menus.SetFramePanels(GarageMenuSwitcher::kShopMenu, {&panel});
}

// The builders run one after another on the same parts, and a later one may use what an earlier
// one stored there, so check for such a dependency before changing the order.
void GarageScene::BuildMenuPanels(GarageSceneParts& parts) {
    // Panels of the other garage menus register here, one line each.
    GarageTuningMenus::Build(parts);
    parts.trackSelection = &TrackSelectPanel::Build(parts);  // before the cups, which race through it
    TournamentMenuPanel::Build(parts);
    PaintAndWheelsPanels::Build(parts);
    // Further settings entries go into the menu it returns (SettingsMenu::AddRow, AddOption).
    SettingsMenu settings = SettingsMenuPanel::Build(parts);
    // Takes the handle that the settings builder returned, so it can run only after the settings
    // menu exists.
    AddPrivacyEntry(parts, settings);
}

// Adds a settings row whose option opens the consent dialog. settings is used only while building
// and is not captured, because it is a local of BuildMenuPanels; the dialog and the consent
// service, which the callbacks do refer to, live in the scene and in the assets.
void GarageScene::AddPrivacyEntry(GarageSceneParts& parts, SettingsMenu& settings) {
    // The privacy question again, over the garage: a new answer is stored and reaches the services at once.
    ConsentDialog& dialog = ConsentDialog::Build(parts.ui, &parts.navigator, GameScenes::kConsentCanvasOrder);
    LocalConsentService& consent = parts.assets.consentService;
    GameObject& row = settings.AddRow(Options::kGameplayTab, "PrivacyRow", "PRIVACY");
    // Two callbacks, one inside the other: the outer one runs on each click and reads the stored
    // answer then, so the dialog opens with the latest choice; the inner one receives the new
    // answer and stores it.
    settings.AddOption(row, "PrivacyChoice", "DATA AND ADS", 0, 1, [&dialog, &consent] {
        dialog.Show([&consent](bool accepted) { consent.StoreAnswer(accepted); }, consent.StoredAnswer(),
                    /*mayClose=*/true);
    });
}

}  // namespace sr
