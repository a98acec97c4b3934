/*
 * Builds the track menu, with one card per track on a strip, and the garage's race loaders behind
 * it. A card joins two components: a TrackButton for buying the track and a
 * TrackSelectButtonController that hands its scenes to the shared TrackSelectController. Build
 * also completes the race hooks, so that a race button can open this menu with a mode and a
 * callback, and the RaceLoader later loads the race. It stores the hooks and the loader in
 * `parts`, where TournamentMenuPanel::Build reads them, so this has to run before that panel is
 * built.
 */
#include "scenes/TrackSelectPanel.h"

#include <spdlog/fmt/fmt.h>

#include "garage/GarageMenuSwitcher.h"
#include "platform/core/Scene.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/FreeDriveLoader.h"
#include "race/RaceLoader.h"
#include "race/RandomBattleLoader.h"
#include "race/ShutterController.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RewardedOffersPanel.h"
#include "ui/TrackButton.h"
#include "ui/TrackListController.h"
#include "ui/TrackSelectButtonController.h"
#include "ui/TrackSelectController.h"
#include "ui/TrackSelectListView.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {

using T = UiTheme;
// Three cards side by side at the bottom, so the car on its turntable stays in view above them.
constexpr float kCardWidth = 560.0f;
constexpr float kCardHeight = 328.0f;
constexpr float kCardGap = 4.0f * T::kGrid;
constexpr float kInset = 24.0f;
// Three insets and two buttons fill the card: 560 - 72 = 488, halved to 244 each.
constexpr float kButtonWidth = (kCardWidth - 3.0f * kInset) / 2.0f;  ///< buy on the left, race on the right
constexpr float kPreviewHeight = 80.0f;
constexpr Vector4 kDaySky{0.36f, 0.58f, 0.82f, 1.0f};
constexpr Vector4 kNightSky{0.06f, 0.08f, 0.2f, 1.0f};

// Finds the road data by exact track name; the first match wins. The result is null when the
// battle assets are absent or no name matches, and points into those assets otherwise. BuildCard
// accepts null.
const TrackDefinition* DefinitionOf(const GameAssets& assets, const std::string& trackName) {
    if (!assets.highwayBattles) return nullptr;
    for (const TrackDefinition& track : assets.highwayBattles->tracks)
        if (track.TrackName == trackName) return &track;
    return nullptr;
}

// A night track with three lanes gives "NIGHT  ·  3 LANES"; without a definition the line stays
// empty.
std::string Describe(const TrackDefinition* track) {
    if (track == nullptr) return "";
    return fmt::format("{}  ·  {} LANES", track->night ? "NIGHT" : "DAY", track->road.laneCount);
}

/// A price face: the price over its action, as the track shop writes it ("20000$<br>BUY").
Button& PriceButton(const UiBuilder& ui, GameObject& card, const char* name, ButtonStyle style, Text*& caption) {
    // Creates the button without text and hands its caption back through `caption`, so that
    // TrackButton can write the price later. Both price faces use this same spot at the bottom
    // left.
    Button& button = ui.ThemedButton(name, card, {0.0f, 0.0f}, {kInset, kInset}, {kButtonWidth, 96.0f}, "", style,
                                     {0.0f, 0.0f}, T::kBodySize - 2.0f);
    caption = UiBuilder::CaptionOf(button);
    return button;
}

/// One track's card: the shop's button and the selection's button on it.
TrackButton& BuildCard(const UiBuilder& ui, GameObject& menu, GameObject& strip, GameAssets& assets,
                       const TrackData& track, float x, TrackSelectController& selection, TrackListController& list,
                       RewardedOffersPanel& offers) {
    GameObject& card = ui.Panel(track.TrackName.c_str(), strip, {0.0f, 0.0f}, {x, 0.0f}, {kCardWidth, kCardHeight},
                                {0.0f, 0.0f});
    const TrackDefinition* definition = DefinitionOf(assets, track.TrackName);
    GameObject& preview = ui.Element("Preview", card, {0.5f, 1.0f}, {0.0f, -16.0f},
                                     {kCardWidth - 32.0f, kPreviewHeight}, {0.5f, 1.0f});
    // A track without a definition gets the day sky.
    UiBuilder::Fill(preview, definition != nullptr && definition->night ? kNightSky : kDaySky,
                    ImageShape::RoundedRectangle)
        .cornerRadius = T::kCornerRadius;
    GameObject& road = ui.Element("Road", preview, {0.5f, 0.0f}, {0.0f, 0.0f}, {kCardWidth - 32.0f, 28.0f},
                                  {0.5f, 0.0f});
    UiBuilder::Fill(road, Vector4(0.16f, 0.16f, 0.18f, 1.0f));
    ui.Label("TrackName", card, {0.0f, 1.0f}, {kInset, -kPreviewHeight - 56.0f}, {kCardWidth - 2.0f * kInset, 52.0f},
             track.TrackName, T::kHeadingSize - 8.0f, true, TextAlignment::MiddleLeft, T::kText);
    ui.Label("Details", card, {0.0f, 1.0f}, {kInset, -kPreviewHeight - 104.0f}, {kCardWidth - 2.0f * kInset, 36.0f},
             Describe(definition), T::kLabelSize, true, TextAlignment::MiddleLeft, T::kLabel);

    auto& shopButton = card.AddComponent<TrackButton>();
    // The name ties the card to its track in the shop.
    shopButton.trackName = track.TrackName;
    // The lock: a badge on the preview while the track is not owned.
    GameObject& locked = ui.Element("Locked", preview, {1.0f, 1.0f}, {-16.0f, -16.0f}, {176.0f, 48.0f}, {1.0f, 1.0f});
    UiBuilder::Fill(locked, Vector4(0.0f, 0.0f, 0.0f, 0.7f), ImageShape::RoundedRectangle).cornerRadius = 24.0f;
    ui.Label("LockText", locked, {0.5f, 0.5f}, {0.0f, 0.0f}, {176.0f, 44.0f}, "LOCKED", T::kLabelSize, true,
             TextAlignment::MiddleCenter, T::kDanger);
    shopButton.lockedUi = &locked;

    const std::string buyName = "Buy " + track.TrackName;
    Button& buy = PriceButton(ui, card, buyName.c_str(), ButtonStyle::Primary, shopButton.canBuyText);
    buy.onClick.AddListener([&shopButton] { shopButton.BuyTrack(); });
    Button& getCash = PriceButton(ui, card, "GetCashButton", ButtonStyle::Secondary, shopButton.cantBuyText);
    // The cash offers over the list; back on it, the wallet's change has turned the face to BUY if it now suffices.
    getCash.onClick.AddListener([&offers, &menu] { offers.Open(&menu); });
    // These two faces overlap, so only one may be active at a time: buying when the price is
    // covered, getting cash when it is not.
    shopButton.canBuy = &buy.gameObject();
    shopButton.cantBuy = &getCash.gameObject();

    const std::string raceName = "Race " + track.TrackName;
    Button& race = ui.ThemedButton(raceName.c_str(), card, {1.0f, 0.0f}, {-kInset, kInset}, {kButtonWidth, 96.0f},
                                   "RACE", ButtonStyle::Primary, {1.0f, 0.0f}, T::kHeadingSize - 4.0f);
    auto& selectButton = card.AddComponent<TrackSelectButtonController>();
    // The card holds both scenes, the one before a battle and the free drive one, since the mode
    // is known only when the menu is opened.
    selectButton.PreRaceScene = track.PreBattleSceneName;
    selectButton.FreeDriveScene = track.FreeDriveSceneName;
    selectButton.trackSelectController = &selection;
    race.onClick.AddListener([&selectButton] { selectButton.Select(); });
    // The race button serves both components: its click goes to the selection, while the shop side
    // also holds a pointer to it.
    shopButton.raceBoughtTrack = &race;
    list.trackButtons.push_back(&shopButton);
    return shopButton;
}

}  // namespace

// Returns the selection, which lives on the menu object. The menu is left inactive and opens
// through the switcher.
TrackSelectController& TrackSelectPanel::Build(GarageSceneParts& parts) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    GarageMenuSwitcher& menus = parts.menus;
    GameObject& menu = ui.Stretched(kMenuObject, parts.menuCanvas);

    auto& selection = menu.AddComponent<TrackSelectController>();
    selection.ActivateNoBackMenu = &assets.activateNoBackMenu;
    selection.ActivateFullMenu = &assets.activateFullMenu;
    selection.ActivateCarSelectMenu = &assets.activateCarSelectMenu;
    // Read once, here, so the switcher's general menu must already be set.
    selection.RaceModeMenu = menus.generalMenu;
    auto& list = menu.AddComponent<TrackListController>();
    list.wallet = &assets.playerCredits;
    list.trackDatabase = &assets.trackDatabase;
    list.currentPlayersTrackInventory = &assets.tracksInventory;
    list.BaseLayer = &menu;

    RewardedOffersPanel& offers = RewardedOffersPanel::Build(ui, parts.menuCanvas, assets);
    offers.navigator = &parts.navigator;
    // The cards side by side on a strip: centred while they fit the screen, dragged sideways when not.
    const auto& tracks = assets.trackDatabase.TracksList;
    // Cards plus the gaps between them: three tracks take 1680 units and two gaps. The test for an
    // empty list matters because size() - 1 on an unsigned zero would wrap to an enormous number.
    const float span = static_cast<float>(tracks.size()) * kCardWidth +
                       static_cast<float>(tracks.size() > 0 ? tracks.size() - 1 : 0) * kCardGap;
    GameObject& strip = ui.Element("TrackStrip", menu, {0.0f, 0.0f}, {T::kSafeMargin, T::kSafeMargin},
                                   {span, kCardHeight}, {0.0f, 0.0f});
    auto& view = strip.AddComponent<TrackSelectListView>();
    view.input = parts.options.input;
    view.navigator = &parts.navigator;
    std::vector<GameObject*> cards;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // Card i starts i card widths and gaps from the left, so the last card ends exactly at
        // `span`.
        const float x = static_cast<float>(i) * (kCardWidth + kCardGap);
        // BuildCard returns the shop component, whose object is the card itself.
        cards.push_back(&BuildCard(ui, menu, strip, assets, tracks[i], x, selection, list, offers).gameObject());
    }
    menu.SetActive(false);
    // The first callback is empty because nothing is rewritten here. The second dismisses the cash
    // offers, which are built on the canvas and not inside this menu, so hiding the menu would not
    // take them along.
    menus.RegisterMenu(kMenuName, kTitle, menu, {}, [&offers] { offers.Dismiss(); });
    menus.SetFramePanels(kMenuName, std::move(cards));  // the car stands above the cards
    menus.SetBackAction(kMenuName, [&selection, &menus] {
        // Back goes where the selection was opened from; the waiting race is dropped.
        const bool fromCups = selection.raceMode == RaceMode::Tournament;
        // The mode was read into `fromCups` before this call, so the choice below does not depend
        // on what the call does to the selection.
        selection.OnMenuBackPress();
        // The name has to match TournamentMenuPanel::kMenuName. If that menu was never registered,
        // back simply closes this one.
        if (fromCups && menus.HasMenu("Tournament")) {
            menus.Open("Tournament");
        } else {
            menus.Close();
        }
    });

    // The garage's race loaders: a button asks for a track, the chosen scene is loaded behind the
    // interstitial step.
    GameObject& loaders = parts.scene.CreateGameObject("RaceLoaders");
    auto& raceLoader = loaders.AddComponent<RaceLoader>();
    // Without a shutter the action stays unset. The pointer is copied into the lambda, so it does
    // not refer back to `parts`.
    if (parts.shutter != nullptr) {
        ShutterController* shutter = parts.shutter;
        raceLoader.closeShutterAction = [shutter](float seconds) { shutter->ShutterClose(seconds); };
    }
    raceLoader.raceStartedFlow = [&assets] { assets.analytics.AnyRaceStarted(); };
    // Works on a copy: hooks supplied beforehand are kept, apart from the track selection, which
    // is always replaced.
    GarageRaceHooks hooks = parts.raceHooks;
    hooks.openTrackSelection = [&menus, &selection, &assets](RaceMode mode, TrackSelectController::Callback callback) {
        // The track selection is the garage's race menu, whichever button opened it.
        assets.analytics.UserFlow(UserFlowManager::RaceMenuEvent);
        // Opens the menu first, then gives the selection its mode and the callback, which is moved
        // because it is not needed here again.
        menus.Open(kMenuName);
        selection.ActivateTrackSelectMenu(mode, std::move(callback));
    };
    // The interstitial step runs here when the game has one; without it the race loads at once.
    if (!hooks.showInterstitial) hooks.showInterstitial = [&raceLoader] { raceLoader.LoadRace(); };
    // Written back only once both hooks are in place, so panels built later copy the finished set.
    parts.raceHooks = hooks;
    parts.raceLoader = &raceLoader;

    auto& battle = loaders.AddComponent<RandomBattleLoader>();
    battle.raceLoader = &raceLoader;
    // Null when there are no highway battle assets.
    battle.meetupManager = assets.highwayBattles ? &assets.highwayBattles->meetupManager : nullptr;
    battle.tournamentManager = &assets.tournamentManager;
    // The two loaders below take their own copies of the hooks, so they must be assigned after the
    // hooks are completed.
    battle.hooks = hooks;
    // The handler refers to the loader component, so the RaceLoaders object must live as long as
    // the button can be pressed.
    parts.battleButton.onClick.AddListener([&battle] { battle.LoadBattle(); });
    auto& freeDrive = loaders.AddComponent<FreeDriveLoader>();
    freeDrive.raceLoader = &raceLoader;
    freeDrive.hooks = hooks;
    parts.freeDriveButton.onClick.AddListener([&freeDrive] { freeDrive.LoadRace(); });
    return selection;
}

}  // namespace sr
