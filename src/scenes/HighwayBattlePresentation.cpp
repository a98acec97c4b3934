/*
 * Adds the view, sound hooks and controls to a battle scene whose logic objects already exist.
 * `Build` first looks up those objects, then creates the scenery, the camera, the HUD, the touch
 * controls, the menus and the shutter, and joins the two sides with plain pointers. The session
 * controller receives the camera, the dashboard feed and the touch controls; the overlay, menu and
 * binder components receive pointers to the logic they show. Order matters: later steps use
 * objects made by earlier ones, such as the blur on the camera and the panels that the rival
 * marker must keep clear of. The dashboard and touch control builders are also exposed for use
 * outside the battle.
 */
#include "scenes/HighwayBattlePresentation.h"

#include <string>

#include "camera/CameraBlur.h"
#include "camera/ChaseCamera.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/audio/AudioListener.h"
#include "platform/store/PrefStore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardInputs.h"
#include "platform/vehicle/VDK_UIController.h"
#include "race/BattleOverlayDisplay.h"
#include "race/CountdownController.h"
#include "race/GamePauseController.h"
#include "race/HealthBarController.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "race/OpponentDistanceFeeder.h"
#include "race/RaceMenuController.h"
#include "race/RaceResultController.h"
#include "race/ShutterController.h"
#include "race/WaypointIndicatorHolder.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/RaceResultsScreen.h"
#include "scenes/RaceVisualsBinder.h"
#include "scenes/RoadScenery.h"
#include "scenes/TrafficVisuals.h"
#include "ui/DashboardDisplay.h"
#include "ui/Gauge.h"
#include "ui/TouchControlsDisplay.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"
#include "vehicle/MobileInputControls.h"
#include "vehicle/OnScreenSteeringWheel.h"

namespace sr {

namespace {

constexpr Vector4 kWhite = UiTheme::kText;
constexpr Vector4 kPanel = UiTheme::kPanel;
constexpr Vector4 kAccent = UiTheme::kAccent;
constexpr Vector4 kPlayerColour = UiTheme::kPlayer;
// Shared by the rival's bar, its caption and the marker over the rival's car, so the player can
// match the three by colour.
constexpr Vector4 kRivalColour = UiTheme::kRival;

/// The scene's pieces of logic the presentation shows.
struct Logic {
    // Each pointer stays null when the scene lacks that component. A missing session stops the
    // whole build; missing results, traffic or shutter skip just the parts that need them.
    HighwayBattleSessionController* session = nullptr;
    HighwayBattleMatchController* match = nullptr;
    RaceResultController* results = nullptr;
    CountdownController* countdown = nullptr;
    HealthBarController* healthBar = nullptr;
    GameplayEventsDisplay* events = nullptr;
    ShutterController* shutter = nullptr;
    OpponentDistanceFeeder* distanceFeeder = nullptr;
    WaypointIndicatorHolder* marker = nullptr;
    TrafficSpawner* traffic = nullptr;
};

// The first three components are read from the object named `kSessionObject`, so they must stay
// together on it. The others are found by type wherever they sit, which relies on the scene
// holding one of each.
Logic FindLogic(Scene& scene) {
    Logic l;
    if (GameObject* session = scene.Find(HighwayBattleScene::kSessionObject)) {
        l.session = session->GetComponent<HighwayBattleSessionController>();
        l.match = session->GetComponent<HighwayBattleMatchController>();
        l.results = session->GetComponent<RaceResultController>();
    }
    l.countdown = scene.FindObjectOfType<CountdownController>();
    l.healthBar = scene.FindObjectOfType<HealthBarController>();
    l.events = scene.FindObjectOfType<GameplayEventsDisplay>();
    l.shutter = scene.FindObjectOfType<ShutterController>();
    l.distanceFeeder = scene.FindObjectOfType<OpponentDistanceFeeder>();
    l.marker = scene.FindObjectOfType<WaypointIndicatorHolder>();
    l.traffic = scene.FindObjectOfType<TrafficSpawner>();
    return l;
}

// --- the race HUD ---

void BuildBattleBar(Scene& scene, GameObject& hud, BattleOverlayDisplay& display) {
    const UiBuilder ui(scene);
    GameObject& bar =
        ui.Element("BattleBar", hud, {0.5f, 1.0f}, {0.0f, -28.0f}, {1120.0f, 120.0f}, {0.5f, 1.0f});
    // `Build` reads this for the marker's keep-out list, so the bar has to be built before that
    // list is filled.
    display.barRoot = &bar;
    // Builds one half of the bar; `sign` is -1 for the left and 1 for the right. A back 460 wide
    // centred at 300 runs from 70 to 530 units off the middle, which leaves 10 units beside the
    // clock's 60-unit radius and stays inside the root's half width of 560.
    auto side = [&](const char* name, float sign, const Vector4& colour, const char* caption) -> Image& {
        GameObject& back = ui.Element(name, bar, {0.5f, 0.5f}, {sign * 300.0f, 8.0f}, {460.0f, 38.0f});
        UiBuilder::Fill(back, Vector4(0.02f, 0.02f, 0.03f, 0.7f), ImageShape::RoundedRectangle).cornerRadius = 8.0f;
        // 448 by 28 inside the 460 by 38 back leaves a dark rim of 6 units at the ends and 5 above
        // and below.
        GameObject& fillObject = ui.Element("Fill", back, {0.5f, 0.5f}, {0.0f, 0.0f}, {448.0f, 28.0f});
        Image& fill = UiBuilder::Fill(fillObject, colour, ImageShape::RoundedRectangle);
        fill.cornerRadius = 6.0f;
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        fill.fillOrigin = sign < 0.0f ? 1 : 0;  // both bars drain away from the clock
        // Under its bar on a dark pill of its own: it reads over a bright sky or a white barrier alike.
        GameObject& captionBack = ui.Element("CaptionBack", bar, {0.5f, 0.5f}, {sign * 300.0f, -40.0f}, {150.0f, 40.0f});
        UiBuilder::Fill(captionBack, Vector4(0.02f, 0.02f, 0.03f, 0.7f), ImageShape::RoundedRectangle).cornerRadius =
            8.0f;
        ui.Label("Caption", captionBack, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 40.0f}, caption, 28.0f, true,
                 TextAlignment::MiddleCenter, colour);
        return fill;
    };
    display.playerFill = &side("PlayerHP", -1.0f, kPlayerColour, "YOU");
    display.opponentFill = &side("RivalHP", 1.0f, kRivalColour, "RIVAL");
    GameObject& clock = ui.Element("Clock", bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
    UiBuilder::Fill(clock, Vector4(0.02f, 0.02f, 0.03f, 0.78f), ImageShape::Ellipse);
    GameObject& clockRing = ui.Element("Ring", clock, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
    UiBuilder::Fill(clockRing, kAccent, ImageShape::Ring).ringThickness = 5.0f;
    // "99" is a placeholder that shows until the overlay display writes the clock.
    display.clockText =
        &ui.Label("Time", clock, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 80.0f}, "99", 58.0f, true);
}

/// The tachometer (its face generated for the car), the needle, speed, unit and gear.
GameObject& BuildDashboard(Scene& scene, GameObject& hud, DashboardInputs& feed, bool phone) {
    const UiBuilder ui(scene);
    // Nearly every measure of the dial below is a fraction of this size, so changing it scales the
    // face, needle and texts together. The phone dial stands at the bottom centre because the
    // touch buttons are anchored to both lower corners.
    const float size = phone ? 300.0f : 360.0f;
    GameObject& dial =
        phone ? ui.Element("Tachometer", hud, {0.5f, 0.0f}, {0.0f, 16.0f}, {size, size}, {0.5f, 0.0f})
              : ui.Element("Tachometer", hud, {1.0f, 0.0f}, {-36.0f, 30.0f}, {size, size}, {1.0f, 0.0f});
    UiBuilder::Fill(ui.Stretched("Face", dial), Vector4(0.02f, 0.022f, 0.03f, 0.72f), ImageShape::Ellipse);
    Gauge& gauge = dial.AddComponent<Gauge>();
    // A 220-degree scale, the sweep a fully filled arc image covers.
    gauge.startAngle = 70.0f;
    // 290 - 70 gives the 220-degree sweep; the remaining 140 degrees stay open. The two arcs below
    // are turned by these angles, so the marks and arcs move together when either changes.
    gauge.endAngle = 290.0f;
    // A main mark for each 1000 units, with labels divided by 1000, so the mark at 8000 reads 8.
    gauge.mainIntervals = 1000.0f;
    gauge.labelValueDivisor = 1000.0f;
    gauge.labelMargin = size * 0.1f;
    gauge.mainMarksLen = size * 0.05f;
    gauge.mainMarksMargin = size * 0.03f;
    // Makes one coloured arc as a partly filled ring. `turn` is in degrees, counterclockwise when
    // positive, and moves the point where the fill begins. At size 360 the ring is 338.4 across
    // and 12.6 thick.
    auto arc = [&](const char* name, const Vector4& colour, bool clockwise, float turn) -> Image& {
        GameObject& object =
            ui.Element(name, dial, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.94f, size * 0.94f});
        // 0.017453292 is pi / 180, since `glm::angleAxis` takes radians.
        object.transform().SetLocalRotation(glm::angleAxis(turn * 0.017453292f, Vector3(0.0f, 0.0f, 1.0f)));
        Image& image = UiBuilder::Fill(object, colour, ImageShape::Ring);
        image.ringThickness = size * 0.035f;
        image.type = ImageType::Filled;
        image.fillMethod = FillMethod::Radial360;
        image.fillOrigin = 0;
        image.fillClockwise = clockwise;
        return image;
    };
    // The scale arc starts at the first mark and runs clockwise; the red arc runs back from the last.
    gauge.backgroundZone = &arc("ScaleArc", Vector4(0.85f, 0.87f, 0.9f, 0.85f), true, -gauge.startAngle);
    // 360 - 290 turns this arc 70 degrees counterclockwise, while the scale arc is turned 70
    // degrees clockwise. Their starting points are thus 140 degrees apart, at the two ends of the
    // open part of the dial.
    gauge.redlineZone = &arc("RedArc", gauge.redZoneColor, false, 360.0f - gauge.endAngle);
    GameObject& templates = ui.Element("Templates", dial, {0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 10.0f});
    templates.SetActive(false);  // styles for the generated face, never drawn themselves
    Text& labelStyle = templates.AddComponent<Text>("0", size * 0.085f);
    labelStyle.bold = true;
    gauge.markText = &labelStyle;
    GameObject& markStyles =
        ui.Element("MarkStyles", templates, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f});
    // The two mark styles sit on separate objects, so each has an `Image` of its own colour for
    // the gauge to take as a pattern.
    gauge.mainMark = &markStyles.AddComponent<Image>(Vector4(0.9f, 0.9f, 0.92f, 0.9f));
    GameObject& redStyle =
        ui.Element("RedMarkStyle", templates, {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f});
    gauge.redZoneMark = &redStyle.AddComponent<Image>(gauge.redZoneColor);
    // Has to come after the angles, arcs and styles are set, because the face is generated from
    // them.
    gauge.RegenerateWithArgs(8000.0f, 6500.0f);  // a face before a car is bound

    auto& display = dial.AddComponent<DashboardDisplay>();
    // The display is the link between the feed and the dial: it gets the feed to read from, and
    // below the needle and texts to write to.
    display.dashboard = &feed;
    display.tachometer = &gauge;
    // The pivot lies 8% up the needle, so it turns near its lower end. At size 360 the needle is
    // 151.2 long, with about 139 reaching outwards and a tail of about 12 behind the centre.
    GameObject& pivot = ui.Element("NeedlePivot", dial, {0.5f, 0.5f}, {0.0f, 0.0f},
                                {size * 0.025f, size * 0.42f}, {0.5f, 0.08f});
    UiBuilder::Fill(pivot, kAccent, ImageShape::RoundedRectangle).cornerRadius = 3.0f;
    display.needle = &pivot.transform();
    // 28.8 across at size 360, a radius of 14.4 that reaches past the needle's 12-unit tail.
    UiBuilder::Fill(ui.Element("Hub", dial, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.08f, size * 0.08f}),
         Vector4(0.15f, 0.15f, 0.17f, 1.0f), ImageShape::Ellipse);
    display.speedText = &ui.Label("Speed", dial, {0.5f, 0.5f}, {0.0f, -size * 0.2f},
                               {size * 0.6f, size * 0.22f}, "0", size * 0.2f, true);
    display.unitText = &ui.Label("Unit", dial, {0.5f, 0.5f}, {0.0f, -size * 0.34f},
                              {size * 0.5f, size * 0.1f}, "km/h", size * 0.07f);
    GameObject& gearBox =
        ui.Element("GearBox", dial, {0.5f, 0.5f}, {0.0f, size * 0.14f}, {size * 0.15f, size * 0.15f});
    UiBuilder::Fill(gearBox, Vector4(0.0f, 0.0f, 0.0f, 0.55f), ImageShape::RoundedRectangle).cornerRadius = 8.0f;
    display.gearText =
        &ui.Label("Gear", gearBox, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.15f, size * 0.15f}, "1",
               size * 0.12f, true, TextAlignment::MiddleCenter, kAccent);
    return dial;
}

// Returns the dark back and not the whole panel. The caller keeps the rival marker off the
// returned object, so the marker avoids the 360 by 116 readout but may cross the message lines,
// which would otherwise block a 600 by 260 area.
GameObject& BuildEventsPanel(Scene& scene, GameObject& hud, BattleOverlayDisplay& display) {
    const UiBuilder ui(scene);
    GameObject& panel =
        ui.Element("DrivingEvents", hud, {0.0f, 1.0f}, {36.0f, -28.0f}, {600.0f, 260.0f}, {0.0f, 1.0f});
    GameObject& back = ui.Element("Back", panel, {0.0f, 1.0f}, {0.0f, 0.0f}, {360.0f, 116.0f}, {0.0f, 1.0f});
    UiBuilder::Fill(back, kPanel, ImageShape::RoundedRectangle).cornerRadius = 16.0f;
    ui.Label("PointsCaption", panel, {0.0f, 1.0f}, {24.0f, -42.0f}, {110.0f, 40.0f}, "PTS", 26.0f, true,
          TextAlignment::MiddleLeft);
    display.pointsText = &ui.Label("Points", panel, {0.0f, 1.0f}, {140.0f, -40.0f}, {210.0f, 64.0f}, "0",
                                54.0f, true, TextAlignment::MiddleLeft, kAccent);
    ui.Label("DistanceCaption", panel, {0.0f, 1.0f}, {24.0f, -90.0f}, {110.0f, 32.0f}, "DIST", 22.0f,
          true, TextAlignment::MiddleLeft);
    display.distanceText = &ui.Label("Distance", panel, {0.0f, 1.0f}, {140.0f, -90.0f}, {210.0f, 40.0f},
                                  "0.0 km", 30.0f, false, TextAlignment::MiddleLeft);
    // The car's own damage shows as the "Hit damage" lines below; the battle's hit
    // points are the bars at the top, so the panel has no second health readout.
    display.olderMessageText =
        &ui.Label("OlderMessage", panel, {0.0f, 1.0f}, {8.0f, -150.0f}, {590.0f, 40.0f}, "", 28.0f, false,
               TextAlignment::MiddleLeft, Vector4(1.0f, 1.0f, 1.0f, 0.6f));
    // Both message lines start empty. The newest one takes the lower, larger and fully opaque
    // line, with the older one above it at 60% opacity.
    display.newestMessageText =
        &ui.Label("NewestMessage", panel, {0.0f, 1.0f}, {8.0f, -194.0f}, {590.0f, 46.0f}, "", 36.0f, true,
               TextAlignment::MiddleLeft, Vector4(1.0f, 0.85f, 0.3f, 1.0f));
    return back;
}

// The marker's pivot is the middle of its bottom edge, so the position given to `markerRect` is
// the point just under the diamond, with the distance figure above it.
void BuildMarker(Scene& scene, GameObject& hud, BattleOverlayDisplay& display) {
    const UiBuilder ui(scene);
    GameObject& marker =
        ui.Element("RivalMarker", hud, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 90.0f}, {0.5f, 0.0f});
    GameObject& diamond = ui.Element("Diamond", marker, {0.5f, 0.0f}, {0.0f, 16.0f}, {24.0f, 24.0f});
    // 0.7853982 is pi / 4: a 45-degree turn stands the 24-unit square on its corner, about 34
    // units from tip to tip.
    diamond.transform().SetLocalRotation(glm::angleAxis(0.7853982f, Vector3(0.0f, 0.0f, 1.0f)));
    UiBuilder::Fill(diamond, kRivalColour);
    display.markerRect = marker.GetComponent<RectTransform>();
    // On a dark pill: the red figure reads over a red car or a bright road alike.
    GameObject& back = ui.Element("DistanceBack", marker, {0.5f, 0.0f}, {0.0f, 56.0f}, {136.0f, 38.0f});
    UiBuilder::Fill(back, Vector4(0.02f, 0.02f, 0.03f, 0.65f), ImageShape::RoundedRectangle).cornerRadius = 8.0f;
    display.markerText = &ui.Label("Distance", back, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 40.0f}, "0 m", 30.0f, true,
                                   TextAlignment::MiddleCenter, kRivalColour);
}

// --- touch controls ---

VDK_UIController& TouchButton(Scene& scene, GameObject& parent, TouchControlsDisplay& display,
                              const char* name, const Vector2& anchor, const Vector2& position,
                              const Vector2& size, const char* caption) {
    const UiBuilder ui(scene);
    GameObject& object = ui.Element(name, parent, anchor, position, size, anchor);
    Image& picture = UiBuilder::Fill(object, kWhite, ImageShape::RoundedRectangle);
    picture.cornerRadius = 28.0f;
    auto& control = object.AddComponent<VDK_UIController>();
    control.pressedColor = Color{1.0f, 0.72f, 0.25f, 0.85f};
    ui.Label("Caption", object, {0.5f, 0.5f}, {0.0f, 0.0f}, size, caption, 44.0f, true,
          TextAlignment::MiddleCenter, Vector4(0.05f, 0.05f, 0.06f, 0.9f));
    // The display needs the control together with its picture; a button left out of this list
    // would be unknown to it.
    display.controls.push_back({&control, &picture});
    return control;
}

// Builds the controls of all steering schemes at once, for the phone profile or not. The left
// brake, the left arrow and the wheel share the same lower left corner, so they are alternatives
// and not one layout. `isPC` is the opposite of `phone`.
MobileInputControls& BuildTouchControls(Scene& scene, InputSystem* input, bool phone,
                                        const Vector2& screenSize) {
    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kTouchCanvas, 2);
    GameObject& root = canvas.gameObject();
    auto& controls = root.AddComponent<MobileInputControls>();
    controls.input = input;
    controls.isPC = !phone;
    auto& display = root.AddComponent<TouchControlsDisplay>();
    display.input = input;
    // Gives the display a size to work with when `input` is null, as in offscreen pictures.
    display.screenSize = screenSize;
    controls.gasButton =
        &TouchButton(scene, root, display, "Gas", {1.0f, 0.0f}, {-50.0f, 50.0f}, {230.0f, 320.0f}, "GAS");
    controls.brakeButtonRight = &TouchButton(scene, root, display, "BrakeRight", {1.0f, 0.0f},
                                             {-310.0f, 50.0f}, {230.0f, 230.0f}, "BRAKE");
    controls.brakeButtonLeft = &TouchButton(scene, root, display, "BrakeLeft", {0.0f, 0.0f}, {50.0f, 50.0f},
                                            {260.0f, 260.0f}, "BRAKE");
    controls.leftButton =
        &TouchButton(scene, root, display, "Left", {0.0f, 0.0f}, {50.0f, 50.0f}, {220.0f, 220.0f}, "<");
    controls.rightButton =
        &TouchButton(scene, root, display, "Right", {0.0f, 0.0f}, {300.0f, 50.0f}, {220.0f, 220.0f}, ">");

    GameObject& wheel =
        ui.Element("SteeringWheel", root, {0.0f, 0.0f}, {50.0f, 50.0f}, {400.0f, 400.0f}, {0.0f, 0.0f});
    // The steering component sits on the 400-unit parent, while the display gets the transform of
    // the 360-unit child picture. The picture can therefore be turned without turning the area
    // that takes the touches.
    auto& steering = wheel.AddComponent<OnScreenSteeringWheel>();
    controls.steeringWheel = &steering;
    display.steeringWheel = &steering;
    GameObject& picture = ui.Element("Picture", wheel, {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 360.0f});
    UiBuilder::Fill(picture, Vector4(1.0f, 1.0f, 1.0f, 0.55f), ImageShape::Ring).ringThickness = 42.0f;
    // The spoke, column and top mark are children of the picture, so they turn along with the ring
    // and make the steering angle visible.
    UiBuilder::Fill(ui.Element("Spoke", picture, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 34.0f}),
         Vector4(1.0f, 1.0f, 1.0f, 0.45f));
    UiBuilder::Fill(ui.Element("Column", picture, {0.5f, 0.5f}, {0.0f, -80.0f}, {34.0f, 150.0f}),
         Vector4(1.0f, 1.0f, 1.0f, 0.45f));
    // Its height of 42 equals the ring's thickness and its offset of 21 is half of that, so the
    // mark covers the band at the top of the wheel.
    UiBuilder::Fill(ui.Element("TopMark", picture, {0.5f, 1.0f}, {0.0f, -21.0f}, {30.0f, 42.0f}), kAccent);
    display.steeringWheelPicture = &picture.transform();

    // Gear buttons for the manual gearbox: beside the pedals, or stacked in tilt mode.
    auto gearGroup = [&](const char* name, const Vector2& up, const Vector2& down) -> GameObject& {
        // The group fills the whole canvas, so the buttons' offsets still count from the screen's
        // corner, and switching the group on or off affects both buttons together.
        GameObject& group = ui.Stretched(name, root);
        Button& upButton = ui.MakeButton("GearUp", group, {1.0f, 0.0f}, up, {150.0f, 110.0f}, "+", 60.0f,
                                      Vector4(1.0f, 1.0f, 1.0f, 0.55f));
        // `controls` is itself a reference, so the capture refers to the component and stays valid
        // after this function returns, for as long as the component lives. The same holds for the
        // `menu` and `chase` captures in `BuildMenus`.
        upButton.onClick.AddListener([&controls] { controls.GearUp(); });
        Button& downButton = ui.MakeButton("GearDown", group, {1.0f, 0.0f}, down, {150.0f, 110.0f}, "-",
                                        60.0f, Vector4(1.0f, 1.0f, 1.0f, 0.55f));
        downButton.onClick.AddListener([&controls] { controls.GearDown(); });
        return group;
    };
    // The columns follow the pedals' middles: gas is at 50 + 230 / 2 = 165 from the right and the
    // brake at 310 + 115 = 425. The vertical pair shares the 165 column, 140 apart, which leaves
    // 30 between buttons 110 high. Moving a pedal means moving these too.
    controls.gearButtonsDiagonal = &gearGroup("GearButtonsDiagonal", {-165.0f, 470.0f}, {-425.0f, 370.0f});
    controls.gearButtonsVertical = &gearGroup("GearButtonsVertical", {-165.0f, 610.0f}, {-165.0f, 470.0f});
    return controls;
}

// --- menus and shutter ---

void BuildMenus(Scene& scene, GameObject& hud, const Logic& logic, const HighwayBattlePresentationOptions& options,
                ChaseCamera& chase, GameObject& touchControls) {
    const UiBuilder ui(scene);
    auto& pause = scene.CreateGameObject("GamePause").AddComponent<GamePauseController>();
    // Read once here, so the pause holds the volume as it stood when the scene was built.
    pause.storedVolume = options.FullVolume();
    // The pause and the end of the battle soften the view behind their screens.
    if (auto* blur = chase.gameObject().GetComponent<CameraBlur>()) pause.EnableCameraBlur = &blur->enableBlur;
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kMenuCanvas, 10);
    auto& menu = canvas.gameObject().AddComponent<RaceMenuController>();
    menu.pauseController = &pause;
    // May be null, as may `results`, when the session object carries no such component.
    menu.matchController = logic.match;
    menu.results = logic.results;
    menu.input = options.input;
    menu.onRaceAgain = options.onRaceAgain;
    menu.onQuit = options.onQuit;
    menu.touchControls = &touchControls;

    // The pause and view buttons sit on the HUD, top right.
    Button& pauseButton = ui.MakeButton("PauseButton", hud, {1.0f, 1.0f}, {-80.0f, -80.0f},
                                     {100.0f, 100.0f}, "", 30.0f, Vector4(0.03f, 0.035f, 0.05f, 0.7f));
    // Draws the pause sign from two bars 14 wide centred at -14 and 14, which leaves a gap of 14;
    // this is why the button's caption is empty.
    for (float x : {-14.0f, 14.0f}) {
        UiBuilder::Fill(ui.Element("Bar", pauseButton.gameObject(), {0.5f, 0.5f}, {x, 0.0f}, {14.0f, 46.0f}),
             kWhite);
    }
    pauseButton.onClick.AddListener([&menu] { menu.OpenPauseScreen(); });
    // The menu holds the button's object and not just its click, so it can control the button as a
    // whole.
    menu.pauseButton = &pauseButton.gameObject();
    Button& viewButton = ui.MakeButton("ViewButton", hud, {1.0f, 1.0f}, {-200.0f, -80.0f},
                                    {120.0f, 100.0f}, "VIEW", 26.0f, Vector4(0.03f, 0.035f, 0.05f, 0.7f));
    // Sets light text on the near-black button. It relies on `MakeButton` giving the button a
    // child called "Label" with a `Text` on it; the result is used without a check, so a renamed
    // child would break this line.
    viewButton.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->color = kWhite;
    // Goes straight to the chase camera, unlike the other buttons here, which go through the menu.
    viewButton.onClick.AddListener([&chase] { chase.ToggleMode(); });

    GameObject& screen = ui.Stretched("PauseScreen", canvas.gameObject());
    UiBuilder::Fill(screen, Vector4(0.0f, 0.0f, 0.02f, 0.6f), ImageShape::Rectangle, true);
    ui.Label("Title", screen, {0.5f, 0.5f}, {0.0f, 220.0f}, {900.0f, 160.0f}, "PAUSED", 120.0f, true);
    Button& resume = ui.MakeButton("Resume", screen, {0.5f, 0.5f}, {0.0f, 30.0f}, {520.0f, 120.0f},
                                "RESUME", 52.0f, kAccent);
    // The screen's buttons call the menu and not `pause` directly, so the menu can keep the screen
    // and the paused state in step.
    resume.onClick.AddListener([&menu] { menu.ClosePauseScreen(); });
    Button& endRace = ui.MakeButton("EndRace", screen, {0.5f, 0.5f}, {0.0f, -130.0f}, {520.0f, 120.0f},
                                 "END RACE", 52.0f, Vector4(0.85f, 0.85f, 0.88f, 1.0f));
    endRace.onClick.AddListener([&menu] { menu.EndRaceFromPauseScreen(); });
    menu.endRaceButton = &endRace;
    // The screen is not switched off here; the menu is given it to show and hide.
    menu.pauseScreen = &screen;

    // Without a result controller there is no end card, and the pause screen still works.
    if (logic.results != nullptr) {
        RaceResultsScreen::Build(ui, canvas.gameObject(), hud, *logic.results, menu, options);
        // `HighwayBattleScene::Build` does not set this link, so a battle run without the
        // presentation has no shutter tied to its results. The pointer may be null here.
        logic.results->shutterController = logic.shutter;
    }
}

void BuildShutter(Scene& scene, ShutterController* shutter, float storedVolume) {
    const UiBuilder ui(scene);
    // The canvases are stacked by their order: HUD 0, touch controls 2, menus 10 and shutter 100,
    // so the black layer covers all of them.
    Canvas& canvas = ui.MakeCanvas(HighwayBattlePresentation::kShutterCanvas, 100);
    GameObject& layer = ui.Stretched("Black", canvas.gameObject());
    UiBuilder::Fill(layer, Vector4(0.0f, 0.0f, 0.0f, 1.0f), ImageShape::Rectangle, true);
    auto& group = layer.AddComponent<CanvasGroup>();
    // Starts fully black, so the half-prepared scene stays covered until the shutter controller,
    // which is handed this group, opens it.
    group.alpha = 1.0f;
    if (shutter != nullptr) {
        shutter->canvasGroup = &group;
        shutter->storedVolume = storedVolume;
    }
}

}  // namespace

float HighwayBattlePresentationOptions::FullVolume() const {
    // Falls back when there is no store and also when the store has no "Volume" yet, so the
    // default of 100 in the next line is not what decides a missing key.
    if (store == nullptr || !store->HasKey("Volume")) return storedVolume;
    // The cast comes before the division: a stored 70 gives 0.7, whereas an integer division would
    // give 0. The result is not clamped.
    return static_cast<float>(store->GetInt("Volume", 100)) / 100.0f;
}

void HighwayBattlePresentation::Build(Scene& scene, const BuiltRoad& road,
                                      const HighwayBattlePresentationOptions& options) {
    const UiBuilder ui(scene);
    // The lookup runs before anything is created, so a scene without a session is left as it was,
    // with an error in the log.
    const Logic logic = FindLogic(scene);
    if (logic.session == nullptr) {
        Log::Error("HighwayBattlePresentation: the scene has no battle session; nothing to show");
        return;
    }
    RoadScenery::Build(scene, road);

    // The camera exists before the cars do: a car looks for the race camera when it wakes.
    GameObject& cameraObject = scene.CreateGameObject(kCameraObject);
    // Starts 3 units above the player's spawn point and facing the same way, so the view is
    // sensible before there is a car to follow.
    cameraObject.transform().SetPositionAndRotation(road.playerSpawn.position + Vector3(0.0f, 3.0f, 0.0f),
                                                    road.playerSpawn.rotation);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 2500.0f;
    cameraObject.AddComponent<AudioListener>();
    auto& chase = cameraObject.AddComponent<ChaseCamera>();
    // The settings, store and input are passed on as they are, null included; whatever they point
    // to has to outlive the camera.
    chase.settings = options.cameraSettings;
    chase.store = options.store;
    chase.input = options.input;
    chase.camera = &camera;
    logic.session->camera = &chase;
    // Has to be on the camera before `BuildMenus` runs, which looks it up there and links the
    // pause to it. Added later, the pause would find nothing and leave the view sharp.
    cameraObject.AddComponent<CameraBlur>().camera = &camera;

    auto& binder = scene.CreateGameObject("RaceVisuals").AddComponent<RaceVisualsBinder>();
    // The binder gets the session and not the cars, because the cars do not exist yet at this
    // point.
    binder.session = logic.session;
    binder.sounds = options.sounds;
    if (logic.traffic != nullptr) {
        // The component goes on the spawner's own object. Lamps are lit on tracks whose definition
        // is marked as night.
        logic.traffic->gameObject().AddComponent<TrafficVisuals>().lampsLit = road.definition.night;
    }

    Canvas& hudCanvas = ui.MakeCanvas(kHudCanvas, 0);
    GameObject& hud = hudCanvas.gameObject();
    // One feed serves both sides: the session gets it as `dashboardInputs`, and the dial's display
    // reads from the same object. Two separate feeds would leave the dial without the car's
    // values.
    auto& feed = scene.CreateGameObject("Dashboard", &hud).AddComponent<DashboardInputs>();
    logic.session->dashboardInputs = &feed;
    GameObject& dial = BuildDashboard(scene, hud, feed, options.phoneProfile);
    auto& overlay = hud.AddComponent<BattleOverlayDisplay>();
    overlay.countdown = logic.countdown;
    overlay.healthBar = logic.healthBar;
    overlay.marker = logic.marker;
    overlay.markerDistance = logic.distanceFeeder;
    overlay.events = logic.events;
    overlay.input = options.input;
    overlay.screenSize = options.screenSize;
    BuildBattleBar(scene, hud, overlay);
    GameObject& pointsPanel = BuildEventsPanel(scene, hud, overlay);
    BuildMarker(scene, hud, overlay);
    // Has to follow the three builders: `barRoot` is set by `BuildBattleBar`, and the dial and
    // points panel are what the other two return. The marker keeps clear of these so that it does
    // not hide the readouts.
    overlay.markerKeepOut = {overlay.barRoot, &dial, &pointsPanel};
    overlay.countdownText =
        &ui.Label("Countdown", hud, {0.5f, 0.56f}, {0.0f, 0.0f}, {700.0f, 320.0f}, "", 230.0f, true,
               TextAlignment::MiddleCenter, Vector4(1.0f, 0.95f, 0.85f, 1.0f));

    // Built for every profile, so the session and the menu get a valid object even off the phone.
    // It comes before the menus because `BuildMenus` needs its game object.
    MobileInputControls& touch =
        BuildTouchControls(scene, options.input, options.phoneProfile, options.screenSize);
    logic.session->mobileInput = &touch;
    BuildMenus(scene, hud, logic, options, chase, touch.gameObject());
    BuildShutter(scene, logic.shutter, options.FullVolume());
}

// The `sr::` is needed: inside this member the plain name would find the member itself and call it
// without end. Qualified, it reaches the file-local function of the same name.
GameObject& HighwayBattlePresentation::BuildDashboard(Scene& scene, GameObject& hud, DashboardInputs& feed,
                                                     bool phone) {
    return sr::BuildDashboard(scene, hud, feed, phone);
}

// Qualified with `sr::` for the same reason as `BuildDashboard` above.
MobileInputControls& HighwayBattlePresentation::BuildTouchControls(Scene& scene, InputSystem* input, bool phone,
                                                                   const Vector2& screenSize) {
    return sr::BuildTouchControls(scene, input, phone, screenSize);
}

}  // namespace sr
