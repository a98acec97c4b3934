/*
 * Adds the visible and playable side to a free-drive scene whose logic already exists. Build looks
 * up the session, match and results components, then makes the scenery, the camera, the HUD, the
 * touch controls, the results card, the pause menu and the black shutter layer, and stores
 * pointers to the new widgets in the controllers that use them. Button clicks go the other way,
 * through lambdas that hold references to those controllers. The order matters: the menu looks for
 * the HUD canvas by name and takes the touch controls made before it, so both have to be there
 * first.
 */
#include "scenes/FreeDrivePresentation.h"

#include "camera/CameraBlur.h"
#include "camera/ChaseCamera.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardInputs.h"
#include "progression/MilestoneDisplayController.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/TrackMilestoneDisplayController.h"
#include "progression/TrackMilestoneManager.h"
#include "race/CountdownController.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveMenuController.h"
#include "race/FreeDriveOverlayDisplay.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"
#include "race/GamePauseController.h"
#include "race/ShutterController.h"
#include "scenes/FreeDriveScene.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/RaceResultsScreen.h"
#include "scenes/RaceVisualsBinder.h"
#include "scenes/RoadScenery.h"
#include "scenes/TrafficVisuals.h"
#include "ui/UiBuilder.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "vehicle/MobileInputControls.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {

using T = UiTheme;

/// A caption and its value in one row of a panel.
Text& Reading(const UiBuilder& ui, GameObject& panel, const char* name, const char* caption, float y,
              float valueSize, const Vector4& colour) {
    // Only the value label is returned, because the caption stays as built. The value reads "0"
    // until the display that receives the label writes to it.
    ui.Label("Caption", panel, {0.0f, 1.0f}, {28.0f, y}, {120.0f, 40.0f}, caption, T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    return ui.Label(name, panel, {1.0f, 1.0f}, {-28.0f, y}, {260.0f, 56.0f}, "0", valueSize, true,
                    TextAlignment::MiddleRight, colour);
}

// Fills the HUD canvas and a FreeDriveOverlayDisplay on it, which gets the texts, the match and
// the results as pointers. It must run after the scene's logic is built, since the event display
// and the countdown are looked up in the scene by type.
void BuildHud(Scene& scene, const HighwayBattlePresentationOptions& options, FreeDriveSessionController& session,
              FreeDriveMatchController& match, FreestyleResultController& results) {
    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kHudCanvas, 0);
    GameObject& hud = canvas.gameObject();
    auto& feed = scene.CreateGameObject("Dashboard", &hud).AddComponent<DashboardInputs>();
    // One DashboardInputs serves both ends: the session holds it here and the dashboard built next
    // is given the same object, so they must not get separate ones.
    session.dashboardInputs = &feed;
    HighwayBattlePresentation::BuildDashboard(scene, hud, feed, options.phoneProfile);

    auto& display = hud.AddComponent<FreeDriveOverlayDisplay>();
    display.events = scene.FindObjectOfType<GameplayEventsDisplay>();
    display.match = &match;
    display.results = &results;
    display.input = options.input;
    GameObject& panel = ui.Panel("PointsPanel", hud, {0.0f, 1.0f}, {T::kSafeMargin, -T::kSafeMargin},
                                 {440.0f, 210.0f}, {0.0f, 1.0f});
    display.pointsText = &Reading(ui, panel, "Points", "PTS", -48.0f, T::kHeadingSize, T::kAccent);
    display.distanceText = &Reading(ui, panel, "Distance", "DIST", -110.0f, T::kBodySize, T::kText);
    display.healthText = &Reading(ui, panel, "Health", "HEALTH", -166.0f, T::kBodySize, T::kText);
    display.countdown = scene.FindObjectOfType<CountdownController>();
    display.countdownText = &ui.Label("Countdown", hud, {0.5f, 0.56f}, {0.0f, 0.0f}, {700.0f, 320.0f}, "", 230.0f, true,
                                      TextAlignment::MiddleCenter, Vector4(1.0f, 0.95f, 0.85f, 1.0f));
    // The offset is the points panel's height of 210 plus a gap of 40, so the event line stays
    // clear below the panel; a taller panel needs a larger number here.
    display.messageText = &ui.Label("EventLine", hud, {0.0f, 1.0f}, {T::kSafeMargin, -T::kSafeMargin - 250.0f},
                                    {700.0f, 48.0f}, "", T::kBodySize, true, TextAlignment::MiddleLeft, T::kText);
    // Top right, from the edge in: pause, the camera view, END RUN; slow motion below them.
    Button& endRun = ui.ThemedButton("EndRunButton", hud, {1.0f, 1.0f}, {-288.0f, -T::kSafeMargin},
                                     {260.0f, T::kButtonHeight}, "END RUN", ButtonStyle::Secondary, {1.0f, 1.0f});
    // The capture refers to the component itself, not to the local name, so it stays valid after
    // this function returns for as long as the component lives.
    endRun.onClick.AddListener([&display] { display.EndRun(); });
    display.endRunButton = &endRun.gameObject();
    // Replaces the overlay object that FreeDriveScene::Build put in raceUI, so the results
    // controller now refers to the visible HUD.
    results.raceUI = &hud;
}

/// The pause button, the camera view and the slow-motion switch on the HUD; the pause screen on a canvas of its own.
void BuildMenus(Scene& scene, const HighwayBattlePresentationOptions& options, FreeDriveSessionController& session,
                FreeDriveMatchController& match, GamePauseController& pause, ChaseCamera& chase,
                MobileInputControls& touch) {
    const UiBuilder ui(scene);
    GameObject* hud = scene.Find(HighwayBattlePresentation::kHudCanvas);
    // The menu gets a canvas of its own, ranked 10, above the HUD at 0 and the results at 5, while
    // the shutter's 100 is above them.
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kMenuCanvas, 10);
    auto& menu = canvas.gameObject().AddComponent<FreeDriveMenuController>();
    menu.pauseController = &pause;
    menu.session = &session;
    menu.match = &match;
    menu.input = options.input;
    menu.touchControls = &touch.gameObject();
    // Without a HUD canvas the function stops here: the menu controller has its links to the
    // pause, session, match, input and touch controls, but no buttons and no pause screen are
    // made.
    if (hud == nullptr) return;

    const Vector4 buttonFill = T::kPanel;
    // Read as centres, 92 and 212 put the pause button 48 to 136 from the right edge and the view
    // button 152 to 272; END RUN in BuildHud starts at 288, so the gaps are 16 each. Moving or
    // widening one button means shifting the others, in both functions.
    Button& pauseButton = ui.MakeButton("PauseButton", *hud, {1.0f, 1.0f}, {-92.0f, -92.0f}, {88.0f, 88.0f}, "",
                                        30.0f, buttonFill);
    // The button has no caption, so two bars 12 wide, centred 14 to either side of the middle,
    // draw the pause sign with a gap of 16 between them.
    for (float x : {-14.0f, 14.0f}) {
        UiBuilder::Fill(ui.Element("Bar", pauseButton.gameObject(), {0.5f, 0.5f}, {x, 0.0f}, {12.0f, 40.0f}),
                        T::kText);
    }
    pauseButton.onClick.AddListener([&menu] { menu.OpenPauseScreen(); });
    menu.pauseButton = &pauseButton.gameObject();
    Button& viewButton = ui.MakeButton("ViewButton", *hud, {1.0f, 1.0f}, {-212.0f, -92.0f}, {120.0f, 88.0f},
                                       "VIEW", T::kLabelSize + 2.0f, buttonFill);
    viewButton.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->color = T::kText;
    viewButton.onClick.AddListener([&chase] { chase.ToggleMode(); });
    Button& slowMotion = ui.ThemedButton("SlowMotionButton", *hud, {1.0f, 1.0f}, {-T::kSafeMargin, -152.0f},
                                         {260.0f, T::kButtonHeight}, FreeDriveMenuController::kSlowMotionOff,
                                         ButtonStyle::Secondary, {1.0f, 1.0f});
    slowMotion.onClick.AddListener([&menu] { menu.SwitchSlowMotion(); });
    menu.slowMotionButton = &slowMotion.gameObject();
    menu.slowMotionCaption = UiBuilder::CaptionOf(slowMotion);

    GameObject& screen = ui.Stretched("PauseScreen", canvas.gameObject());
    UiBuilder::Fill(screen, T::kScrim, ImageShape::Rectangle, true);
    ui.Label("Title", screen, {0.5f, 0.5f}, {0.0f, 220.0f}, {900.0f, 160.0f}, "PAUSED", 120.0f, true,
             TextAlignment::MiddleCenter, T::kText);
    Button& resume = ui.ThemedButton("Resume", screen, {0.5f, 0.5f}, {0.0f, 30.0f}, {520.0f, 120.0f}, "RESUME",
                                     ButtonStyle::Primary);
    resume.onClick.AddListener([&menu] { menu.ClosePauseScreen(); });
    Button& end = ui.ThemedButton("EndRun", screen, {0.5f, 0.5f}, {0.0f, -130.0f}, {520.0f, 120.0f}, "END RUN",
                                  ButtonStyle::Secondary);
    end.onClick.AddListener([&menu] { menu.EndRunFromPauseScreen(); });
    menu.pauseScreen = &screen;
}

/// The track's milestone ring under the rewards: the points to the next milestone, the bar and a mark per milestone.
void BuildMilestoneBar(const UiBuilder& ui, GameObject& card, FreestyleResultController& results) {
    TrackMilestoneManager* ring = results.currentTrackMilestoneManager;
    // A track without a ring, or with a ring of no milestones, gets no bar, and the results keep
    // whatever milestoneDisplayController they had.
    if (ring == nullptr || ring->milestones.empty()) return;
    GameObject& row = ui.Element("Milestones", card, {0.5f, 1.0f}, {0.0f, -456.0f}, {720.0f, 140.0f}, {0.5f, 1.0f});
    auto& display = row.AddComponent<TrackMilestoneDisplayController>();
    display.trackMilestoneManager = ring;
    display.pointsToNextMilestoneText = &ui.Label("PointsToNext", row, {0.5f, 1.0f}, {0.0f, -20.0f}, {720.0f, 40.0f},
                                                  "", T::kLabelSize, true, TextAlignment::MiddleCenter, T::kLabel);
    GameObject& bar = ui.Element("Bar", row, {0.5f, 1.0f}, {0.0f, -70.0f}, {680.0f, 16.0f});
    // A radius of half the height rounds the ends fully: 8 for the bar 16 high, and 14 for the
    // marks 28 across, which makes them discs.
    UiBuilder::Fill(bar, Vector4(1.0f, 1.0f, 1.0f, 0.12f), ImageShape::RoundedRectangle).cornerRadius = 8.0f;
    Image& fill = UiBuilder::Fill(ui.Stretched("Fill", bar), T::kAccent, ImageShape::RoundedRectangle);
    fill.cornerRadius = 8.0f;
    // Filled and Horizontal make fillAmount the share of the width that is drawn, so progress is
    // shown without resizing the image. It starts at 0, an empty bar.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    display.progressBar = &fill;
    // The marks are appended in the ring's order, so milestoneDisplays[i] belongs to
    // ring->milestones[i] and both lists have the same length. A ring of five milestones gets five
    // marks, which share one spot until they are placed.
    for (std::size_t i = 0; i < ring->milestones.size(); ++i) {
        // Placed along the bar by its own position when the display first shows the ring.
        GameObject& markObject = ui.Element("Milestone", bar, {1.0f, 0.5f}, {0.0f, 0.0f}, {28.0f, 28.0f});
        auto& mark = markObject.AddComponent<MilestoneDisplayController>();
        mark.rectTransform = markObject.GetComponent<RectTransform>();
        mark.image = &UiBuilder::Fill(markObject, T::kText, ImageShape::RoundedRectangle);
        mark.image->cornerRadius = 14.0f;
        mark.cashRewardText = &ui.Label("Cash", markObject, {0.5f, 0.0f}, {0.0f, -22.0f}, {160.0f, 36.0f}, "",
                                        T::kLabelSize, true, TextAlignment::MiddleCenter, T::kCash);
        display.milestoneDisplays.push_back(&mark);
    }
    results.milestoneDisplayController = &display;
}

/// The balances under the rewards: the cash, and the current car's research points (not in a test drive,
/// whose car earns none), each rolling up from before the payment.
void BuildBalances(const UiBuilder& ui, GameObject& card, FreestyleResultController& results) {
    GameObject& row = ui.Element("Balances", card, {0.5f, 1.0f}, {0.0f, -400.0f}, {720.0f, 48.0f});
    // The two balances sit at -x and +x, so their centres are kBalanceWidth + 3 * kGrid apart and
    // a gap of 3 * kGrid is left between them. Each keeps its side when the other is not built.
    const float x = 0.5f * (RaceResultsScreen::kBalanceWidth + 3.0f * T::kGrid);
    if (results.creditsData != nullptr) {
        GameObject& holder = ui.Stretched("Cash", row);
        auto& cash = holder.AddComponent<PlayerCreditsDisplayController>();
        // Called through the base class so that WalletDisplayController's own SetWallet is the one
        // found, whatever the derived class declares under that name.
        static_cast<WalletDisplayController&>(cash).SetWallet(results.creditsData);
        cash.AutoUpdateOnStart = false;  // the results show it as it stood, then roll it on
        cash.label = &RaceResultsScreen::Balance(ui, holder, "CashBalance", -x, "CASH", T::kCash);
        results.creditsDisplayController = &cash;
    }
    // testDriveInProgress must be set before this runs, as FreeDriveScene::Build does; a later
    // change would not remove the balance.
    if (results.carTuningExperienceManager != nullptr && !results.testDriveInProgress) {
        GameObject& holder = ui.Stretched("ResearchPoints", row);
        auto& points = holder.AddComponent<CarTuningExperienceDisplayController>();
        points.carTuningExperienceManager = results.carTuningExperienceManager;
        points.AutoUpdateOnStart = false;
        points.CarTuningPoints = &RaceResultsScreen::Balance(ui, holder, "ResearchBalance", x, "CAR RP", T::kText);
        results.carTuningExperienceDisplayController = &points;
    }
}

// Builds the end-of-run card and hands the results controller the texts, rows and buttons it works
// on. The controller's fields for the wallet, research points and milestone ring must be filled
// before, because they decide which parts of the card are made.
void BuildResults(Scene& scene, FreestyleResultController& results) {
    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(FreeDrivePresentation::kResultsCanvas, 5);
    GameObject& screen = ui.Stretched("Screen", canvas.gameObject());
    UiBuilder::Fill(screen, T::kScrim, ImageShape::Rectangle, true);
    GameObject& card = ui.Element("Card", screen, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 880.0f});
    UiBuilder::Fill(card, T::kPanelSolid, ImageShape::RoundedRectangle).cornerRadius = 30.0f;
    ui.Label("Title", card, {0.5f, 1.0f}, {0.0f, -80.0f}, {820.0f, 90.0f}, "RUN OVER", T::kHeadingSize + 16.0f, true,
             TextAlignment::MiddleCenter, T::kText);
    results.resultPointsText = &ui.Label("ResultPoints", card, {0.5f, 1.0f}, {0.0f, -180.0f}, {820.0f, 100.0f}, "",
                                         T::kBigNumberSize + 8.0f, true, TextAlignment::MiddleCenter, T::kAccent);
    GameObject& xpRow = ui.Element("XpRow", card, {0.5f, 1.0f}, {0.0f, -280.0f}, {600.0f, 48.0f});
    ui.Label("Caption", xpRow, {0.0f, 0.5f}, {0.0f, 0.0f}, {300.0f, 48.0f}, "RESEARCH", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    results.rewardXpText = &ui.Label("RewardXp", xpRow, {1.0f, 0.5f}, {0.0f, 0.0f}, {300.0f, 48.0f}, "",
                                     T::kBodySize + 4.0f, true, TextAlignment::MiddleRight, T::kText);
    GameObject& cashRow = ui.Element("CashRow", card, {0.5f, 1.0f}, {0.0f, -336.0f}, {600.0f, 48.0f});
    ui.Label("Caption", cashRow, {0.0f, 0.5f}, {0.0f, 0.0f}, {300.0f, 48.0f}, "MILESTONE CASH", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    results.rewardCreditsText = &ui.Label("RewardCash", cashRow, {1.0f, 0.5f}, {0.0f, 0.0f}, {300.0f, 48.0f}, "",
                                          T::kBodySize + 4.0f, true, TextAlignment::MiddleRight, T::kCash);
    results.XPRewards = &xpRow;
    results.CashRewards = &cashRow;
    BuildBalances(ui, card, results);
    BuildMilestoneBar(ui, card, results);

    GameObject& buttons = ui.Element("Buttons", card, {0.5f, 0.0f}, {0.0f, 60.0f}, {820.0f, 110.0f}, {0.5f, 0.0f});
    // One CanvasGroup on the holder covers the three buttons beneath it, so a single alpha fades
    // them together.
    results.buttonsHolder = &buttons.AddComponent<CanvasGroup>();
    Button& garage = ui.ThemedButton("GarageButton", buttons, {0.0f, 0.5f}, {0.0f, 0.0f}, {390.0f, 110.0f}, "GARAGE",
                                     ButtonStyle::Secondary, {0.0f, 0.5f});
    garage.onClick.AddListener([&results] { results.LoadGarageInter(); });
    Button& again = ui.ThemedButton("RestartButton", buttons, {1.0f, 0.5f}, {0.0f, 0.0f}, {390.0f, 110.0f},
                                    "DRIVE AGAIN", ButtonStyle::Primary, {1.0f, 0.5f});
    again.onClick.AddListener([&results] { results.RestartMatchInter(); });
    results.restartButton = &again.gameObject();
    // Offered when the run paid milestone cash and a rewarded video is ready.
    Button& doubled = ui.ThemedButton("DoubleRewardButton", buttons, {0.5f, 1.0f}, {0.0f, 24.0f},
                                      {390.0f, T::kButtonHeight}, "DOUBLE REWARD", ButtonStyle::Secondary,
                                      {0.5f, 0.0f});
    doubled.onClick.AddListener([&results] { results.DoubleReward(); });
    results.DoubleRewardButton = &doubled.gameObject();
    doubled.gameObject().SetActive(false);
    results.raceResultUI = &canvas.gameObject();
    // raceResultUI is the same canvas that is switched off here, so activating that one object
    // brings up the whole card. It is done last, once the widgets have been built and linked.
    canvas.gameObject().SetActive(false);
}

// Lays a black sheet over the screen, on a canvas ranked above the others, and gives the shutter
// controller its CanvasGroup to fade. The sheet starts at alpha 1, so the scene comes up covered.
// A null shutter is accepted and the sheet is built all the same.
void BuildShutter(Scene& scene, ShutterController* shutter, float storedVolume) {
    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kShutterCanvas, 100);
    GameObject& layer = ui.Stretched("Black", canvas.gameObject());
    UiBuilder::Fill(layer, Vector4(0.0f, 0.0f, 0.0f, 1.0f), ImageShape::Rectangle, true);
    auto& group = layer.AddComponent<CanvasGroup>();
    group.alpha = 1.0f;
    if (shutter != nullptr) {
        shutter->canvasGroup = &group;
        shutter->storedVolume = storedVolume;
    }
}

}  // namespace

void FreeDrivePresentation::Build(Scene& scene, const BuiltRoad& road, const HighwayBattlePresentationOptions& options) {
    // FreeDriveScene::Build must have run on this scene, since it makes this object and its three
    // components. If one is missing, the error is logged and nothing is added, not even the
    // scenery.
    GameObject* sessionObject = scene.Find(FreeDriveScene::kSessionObject);
    auto* session = sessionObject != nullptr ? sessionObject->GetComponent<FreeDriveSessionController>() : nullptr;
    auto* match = sessionObject != nullptr ? sessionObject->GetComponent<FreeDriveMatchController>() : nullptr;
    auto* results = sessionObject != nullptr ? sessionObject->GetComponent<FreestyleResultController>() : nullptr;
    if (session == nullptr || match == nullptr || results == nullptr) {
        Log::Error("FreeDrivePresentation: the scene has no free-drive session; nothing to show");
        return;
    }
    RoadScenery::Build(scene, road);

    // The camera exists before the car does: a car looks for the race camera when it wakes.
    GameObject& cameraObject = scene.CreateGameObject(HighwayBattlePresentation::kCameraObject);
    cameraObject.transform().SetPositionAndRotation(road.playerSpawn.position + Vector3(0.0f, 3.0f, 0.0f),
                                                    road.playerSpawn.rotation);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 2500.0f;
    cameraObject.AddComponent<AudioListener>();
    auto& chase = cameraObject.AddComponent<ChaseCamera>();
    chase.settings = options.cameraSettings;
    chase.store = options.store;
    chase.input = options.input;
    chase.camera = &camera;
    session->camera = &chase;

    auto& binder = scene.CreateGameObject("RaceVisuals").AddComponent<RaceVisualsBinder>();
    binder.freeDriveSession = session;
    binder.sounds = options.sounds;
    // Traffic is optional here: a scene without a spawner gets no visuals for it, and with one the
    // lamps are lit on roads defined as night.
    if (auto* traffic = scene.FindObjectOfType<TrafficSpawner>())
        traffic->gameObject().AddComponent<TrafficVisuals>().lampsLit = road.definition.night;

    BuildHud(scene, options, *session, *match, *results);
    // Must come before BuildMenus, which is passed *session->mobileInput.
    session->mobileInput = &HighwayBattlePresentation::BuildTouchControls(scene, options.input, options.phoneProfile,
                                                                          options.screenSize);
    BuildResults(scene, *results);

    auto& pause = scene.CreateGameObject("GamePause").AddComponent<GamePauseController>();
    pause.storedVolume = options.FullVolume();
    // The pause and the end of the run soften the view behind their screens.
    auto& blur = chase.gameObject().AddComponent<CameraBlur>();
    blur.camera = &camera;
    // The pause controller gets the address of the blur's flag, so the CameraBlur must live as
    // long as that pointer is in use.
    pause.EnableCameraBlur = &blur.enableBlur;
    results->gamePauseController = &pause;
    BuildMenus(scene, options, *session, *match, pause, chase, *session->mobileInput);
    BuildShutter(scene, scene.FindObjectOfType<ShutterController>(), options.FullVolume());
}

}  // namespace sr
