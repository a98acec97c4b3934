/*
 * Builds the scene shown before a race in two complete versions on one stretch of road: a meetup
 * where the player steps through parked rivals, and a tournament screen with the two cars side by
 * side. Each version has its own world objects with a camera, its own canvas and its own menu
 * controller; the mode switcher is created first and is given both. The controllers decide when
 * cars are parked and call back into Park here to do it. Both versions share the road, the car
 * resources and a single black shutter, which the tournament half creates and the meetup half
 * reuses.
 */
#include "scenes/PreRaceScene.h"

#include <cmath>

#include "car/CarSetupState.h"
#include "car/CarSpecs.h"
#include "matchmaking/MeetupMenuController.h"
#include "matchmaking/PreRaceMenuController.h"
#include "matchmaking/PreRaceModeSwitcher.h"
#include "matchmaking/RivalDifficultyDisplayController.h"
#include "matchmaking/RivalInfoDisplayController.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrafficRoad.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "race/CountdownController.h"
#include "race/ShutterController.h"
#include "scenes/CarResources.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RoadScenery.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"
#include "tournament/TournamentManager.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

using T = UiTheme;

/// The bar across the top of the screen, as wide as the screen (on a narrow one its back button
/// stays at the left edge).
GameObject& TopBar(const UiBuilder& ui, GameObject& root) {
    // The width of 0 works together with the anchors set below: they span the parent from edge to
    // edge and the size is added to that span. With the single anchor given here the bar would
    // have no width.
    GameObject& bar = ui.Element("TopBar", root, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, T::kTopBarHeight}, {0.5f, 1.0f});
    auto* rect = bar.GetComponent<RectTransform>();
    rect->anchorMin = Vector2(0.0f, 1.0f);
    rect->anchorMax = Vector2(1.0f, 1.0f);
    return bar;
}

/// A caption over its value on the rival panel; returns the value's label.
Text& Field(const UiBuilder& ui, GameObject& panel, const char* name, float y, const char* caption, float size,
            const Vector4& colour) {
    // Caption and value share one object name, so a search by name cannot tell them apart; use the
    // returned reference.
    ui.Label(name, panel, {0.0f, 1.0f}, {48.0f, y}, {560.0f, 32.0f}, caption, T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    // The value stands 48 under its caption: the difficulty caption at -340 puts its value at
    // -388, which is also the height of the difficulty bars.
    return ui.Label(name, panel, {0.0f, 1.0f}, {48.0f, y - 48.0f}, {560.0f, size + 12.0f}, "", size, true,
                    TextAlignment::MiddleLeft, colour);
}
constexpr float kFirstSpot = 14.0f;   ///< m along the road from the player's spawn to the first rival
constexpr float kSpotSpacing = 12.0f; ///< m between parked rivals
constexpr float kSpotLateral = 2.6f;  ///< m either side of the centre line, alternating
constexpr float kSpotAngle = 28.0f;   ///< degrees the parked cars turn toward the centre line

/// A car standing still at a spot on the road: built from the catalogue, set up from its
/// record, dressed, settled on its springs and held in place.
VDK_CarControllerV3* Park(const CarResources& resources, Scene& scene, GameObject& parent, const CarSetupState& state,
                          const CarData& record, const Transform& spot, bool lights) {
    // Null is a normal answer: a state without specs, a path that yields no object or an object
    // without a car controller all end here, and callers must check for it.
    if (state.carSpecs == nullptr) return nullptr;
    const std::string path = std::string(CarObjectResources::kPathPrefix) + state.carSpecs->CarId;
    // Placed 0.75 m above the spot at first; the exact height is set further down, once the car
    // has been set up.
    GameObject* object = resources.Instantiate(path, scene, spot.position() + Vector3(0.0f, 0.75f, 0.0f),
                                               spot.rotation(), &parent);
    if (object == nullptr) return nullptr;
    auto* car = object->GetComponent<VDK_CarControllerV3>();
    if (car == nullptr) return nullptr;
    // Tuning is loaded before the height is measured below, so the measurement is taken on the car
    // as it is set up.
    if (car->tuningController != nullptr) car->tuningController->TuningStageLoad(record, state, true);
    car->SetCanControl(false);
    if (lights) car->ActivateLights(true, 5.0f);
    object->AddComponent<CarVisuals>().Dress(*state.carSpecs, record);
    if (auto* body = object->GetComponent<Rigidbody>()) {
        const Vector3 place = spot.position();
        // The centre goes to its standing height plus 5 cm, so the car drops a little and settles.
        // With the spot at 2.0 and a distance of 0.6 the body starts at 2.65.
        body->transform().SetPosition(Vector3(place.x, place.y + car->GetCenterToWheelsDistance() + 0.05f, place.z));
        // Clears any motion before the body is released to gravity, so it starts from rest.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        // Only sliding along X and Z is locked. Height and rotation stay free, because the car has
        // to sink onto its springs and find its own level.
        body->SetConstraints(kFreezePositionX | kFreezePositionZ);
        body->SetUseGravity(true);
        // A kinematic body would ignore gravity and hang at the starting height.
        body->SetIsKinematic(false);
    }
    return car;
}

/// The five parking spots of the meetup, down the road from the player's spawn, each with
/// the camera's view of it as a child pose (the camera holder takes the spot's pose).
std::vector<Transform*> RivalSpots(Scene& scene, GameObject& parent, const BuiltRoad& road) {
    // The spots are children of the given parent and belong to the scene; the list only points at
    // them.
    std::vector<Transform*> spots;
    for (int k = 0; k < 5; ++k) {
        Vector3 position, forward, right;
        // Even spots lie on the side of the right vector, odd ones on the other.
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        // Distances count from the player's spawn along the path, not in a straight line: the five
        // spots lie 14, 26, 38, 50 and 62 m on, also round a bend.
        road.roadPath.Sample(road.playerSpawn.pathDistance + kFirstSpot + static_cast<float>(k) * kSpotSpacing,
                             position, forward, right);
        GameObject& spot = scene.CreateGameObject("RivalSpot", &parent);
        // Heading of the road, 0 along +Z, turned toward the centre line. On a road along +Z the
        // first spot, on the right, gets -28 degrees and the second, on the left, +28. Pitch and
        // roll stay 0, so a spot is level even on a slope.
        const float yaw = std::atan2(forward.x, forward.z) * math::kRad2Deg - side * kSpotAngle;
        spot.transform().SetPositionAndRotation(position + right * (side * kSpotLateral), math::Euler(0.0f, yaw, 0.0f));
        spots.push_back(&spot.transform());
    }
    return spots;
}

/// The rating badge of one side of the tournament pre-race: class letter on its colour and the number.
void RatingSide(const UiBuilder& ui, GameObject& panel, PreRaceMenuController& menu, bool player) {
    // One layout serves both cards. The flag picks the heading and the colour here, and at the end
    // which four fields of the menu receive the labels and the badge.
    const Vector4 colour = player ? T::kPlayer : T::kRival;
    ui.Label("Side", panel, {0.0f, 1.0f}, {40.0f, -44.0f}, {480.0f, 36.0f}, player ? "YOU" : "OPPONENT", T::kLabelSize,
             true, TextAlignment::MiddleLeft, colour);
    // Name, class and rating are built empty; the menu writes them through the pointers stored at
    // the end.
    Text& name = ui.Label("CarName", panel, {0.0f, 1.0f}, {40.0f, -96.0f}, {480.0f, 52.0f}, "", T::kBodySize + 4.0f,
                          true, TextAlignment::MiddleLeft, T::kText);
    GameObject& badge = ui.Element("ClassBadge", panel, {0.0f, 0.0f}, {40.0f, 32.0f}, {80.0f, 80.0f}, {0.0f, 0.0f});
    // The accent is only a starting colour: the image is handed to the menu, which also holds the
    // list of rating colours.
    Image& badgeImage = UiBuilder::Fill(badge, T::kAccent, ImageShape::RoundedRectangle);
    badgeImage.cornerRadius = T::kCornerRadius;
    Text& level = ui.Label("Class", badge, {0.5f, 0.5f}, {0.0f, 0.0f}, {80.0f, 80.0f}, "", T::kHeadingSize, true,
                           TextAlignment::MiddleCenter, T::kText);
    ui.Label("PrCaption", panel, {0.0f, 0.0f}, {144.0f, 72.0f}, {80.0f, 40.0f}, "PR", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    Text& number = ui.Label("Rating", panel, {0.0f, 0.0f}, {200.0f, 72.0f}, {280.0f, 80.0f}, "", T::kBigNumberSize,
                            true, TextAlignment::MiddleLeft, colour);
    (player ? menu.playersCarName : menu.opponentsCarName) = &name;
    (player ? menu.playersCarPRImage : menu.opponentsCarPRImage) = &badgeImage;
    (player ? menu.playersCarPRLevel : menu.opponentsCarPRLevel) = &level;
    (player ? menu.playersCarPR : menu.opponentsCarPR) = &number;
}

void BuildShutter(const UiBuilder& ui, GameAssets& assets, std::function<void(float)>& open,
                  std::function<void(float)>& close, ShutterController*& made) {
    // The first call creates the shutter and stores it in made; a later call with the same pointer
    // skips this and only connects its own pair of callbacks. Two shutters would each cover the
    // screen on their own.
    if (made == nullptr) {
        // Sorted at 100, over the two menu canvases at 0, so the black covers whichever of them is
        // on.
        Canvas& shutterCanvas = ui.MakeCanvas("ShutterCanvas", 100);
        GameObject& black = ui.Stretched("Black", shutterCanvas.gameObject());
        UiBuilder::Fill(black, Vector4(0.0f, 0.0f, 0.0f, 1.0f), ImageShape::Rectangle, true);
        auto& group = black.AddComponent<CanvasGroup>();
        made = &black.AddComponent<ShutterController>();
        made->canvasGroup = &group;
        // Read once, when the shutter is created.
        made->storedVolume = assets.appliedSettings.masterVolume;
    }
    // Copied into a local pointer for the lambdas. The made parameter refers to a variable of
    // PreRaceScene::Build, which is gone by the time a menu calls them.
    ShutterController* shutter = made;
    open = [shutter](float seconds) { shutter->ShutterOpen(seconds); };
    close = [shutter](float seconds) { shutter->ShutterClose(seconds); };
}

/// The tournament's pre-race: the two cars at the battle's spawn points, their ratings, the countdown.
GameObject& BuildTournamentPreRace(Scene& scene, GameAssets& assets, const BuiltRoad& road, GameObject& world,
                                   ShutterController*& shutter) {
    // highwayBattles is used without a check, so the assets must hold it before the scene is
    // built.
    HighwayBattleAssets& battles = *assets.highwayBattles;
    const Vector3 middle = (road.playerSpawn.position + road.botSpawn.position) * 0.5f;
    const Vector3 forward = road.playerSpawn.rotation * Vector3(0.0f, 0.0f, 1.0f);
    GameObject& cameraObject = scene.CreateGameObject("TournamentCamera", &world);
    // The camera stands 11 m ahead of the midpoint between the cars and 2.4 m up, looking back at
    // a point 0.6 m above that midpoint, so both cars show their fronts. With the spawns at x = -2
    // and x = 2 facing +Z, the eye is at (0, 2.4, 11).
    const Vector3 eye = middle + forward * 11.0f + Vector3(0.0f, 2.4f, 0.0f);
    cameraObject.transform().SetPositionAndRotation(eye, math::LookRotation(middle + Vector3(0.0f, 0.6f, 0.0f) - eye));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    camera.farClipPlane = 2500.0f;
    // Empty objects that carry only a pose, since the menu takes its spawn points as transforms.
    GameObject& playerSpot = scene.CreateGameObject("PlayerSpawnPoint", &world);
    playerSpot.transform().SetPositionAndRotation(road.playerSpawn.position, road.playerSpawn.rotation);
    GameObject& opponentSpot = scene.CreateGameObject("OpponentSpawnPoint", &world);
    opponentSpot.transform().SetPositionAndRotation(road.botSpawn.position, road.botSpawn.rotation);

    // A local that ends with this function, so no callback below may capture it.
    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas("TournamentPreRaceCanvas", 0);
    GameObject& root = canvas.gameObject();
    auto& menu = root.AddComponent<PreRaceMenuController>();
    auto& countdown = root.AddComponent<CountdownController>();
    menu.TrackSceneName = road.definition.BattleSceneName;
    menu.ActivateCarLights = road.definition.night;
    menu.PlayerSpawnPoint = &playerSpot.transform();
    menu.OpponentSpawnPoint = &opponentSpot.transform();
    menu.playerCarList = &assets.playerCarList;
    menu.matchMaker = &battles.matchMaker;
    menu.performanceRatingColorList = &assets.cars.ratingColors;
    // Bound to the object inside the assets, so the reference captured below stays good for as
    // long as the assets do.
    const CarResources& resources = battles.carResources;
    // Adapts Park to this menu, which wants the object and not its controller. A car that could
    // not be parked stays null.
    menu.parkCar = [&resources, &scene, &world](const CarSetupState& state, const CarData& record,
                                               const Transform& spot, bool lights) -> GameObject* {
        VDK_CarControllerV3* car = Park(resources, scene, world, state, record, spot, lights);
        return car != nullptr ? &car->gameObject() : nullptr;
    };
    menu.startCountdown = [&countdown](float seconds, float go, std::function<void()> atEnd) {
        // The listener is added before the countdown starts, so the end cannot be missed. Each
        // call adds another one, so this is meant to be called once for each scene.
        countdown.OnTimeOut.AddListener(std::move(atEnd));
        countdown.StartCountDown(seconds, go);
    };
    // Gives an empty string while the countdown's text is switched off, so the label clears
    // without a case of its own.
    menu.currentCountdownText = [&countdown] { return countdown.countdownTextEnabled ? countdown.countdownText : ""; };

    GameObject& bar = TopBar(ui, root);
    UiBuilder::Fill(bar, T::kPanel, ImageShape::Rectangle, true);
    Button& garage = ui.ThemedButton("GarageButton", bar, {0.0f, 0.5f}, {T::kSafeMargin, 0.0f}, {200.0f, 80.0f},
                                     "GARAGE", ButtonStyle::Secondary, {0.0f, 0.5f});
    garage.onClick.AddListener([&menu] { menu.ToGarage(); });
    const TournamentManager& cups = assets.tournamentManager;
    // Falls back in steps: the cup's title, its id when the title is empty, and the plain word
    // when no cup is set. The result is read once and stays fixed for this scene.
    const std::string cup = cups.CurrentCupData != nullptr ? (cups.CurrentCupData->title.empty() ? cups.CurrentCupData->cupId
                                                                                                 : cups.CurrentCupData->title)
                                                           : "TOURNAMENT";
    ui.Label("Title", bar, {0.0f, 0.5f}, {T::kSafeMargin + 224.0f, 0.0f}, {1300.0f, 80.0f},
             cup + "  ·  " + std::string(TournamentManager::StageName(cups.currentWinStreak())) + "  ·  " +
                 road.definition.TrackName,
             T::kHeadingSize, true, TextAlignment::MiddleLeft);

    // The two cards mirror each other in the lower corners, leaving the middle of the screen to
    // the cars and the countdown.
    GameObject& left = ui.Panel("PlayerCard", root, {0.0f, 0.0f}, {T::kSafeMargin, T::kSafeMargin}, {560.0f, 260.0f},
                                {0.0f, 0.0f});
    RatingSide(ui, left, menu, true);
    GameObject& right = ui.Panel("OpponentCard", root, {1.0f, 0.0f}, {-T::kSafeMargin, T::kSafeMargin},
                                 {560.0f, 260.0f}, {1.0f, 0.0f});
    RatingSide(ui, right, menu, false);
    // 130 is half the height of a card, so the letters stand level with the middle of both.
    ui.Label("Versus", root, {0.5f, 0.0f}, {0.0f, T::kSafeMargin + 130.0f}, {300.0f, 80.0f}, "VS", T::kHeadingSize,
             true, TextAlignment::MiddleCenter, T::kAccent);
    menu.countdownText = &ui.Label("Countdown", root, {0.5f, 0.5f}, {0.0f, 200.0f}, {600.0f, 240.0f}, "", 200.0f, true,
                                   TextAlignment::MiddleCenter, T::kAccent);
    // Comes after the menu is created, because the callbacks are written straight into its fields.
    // This is the call that makes the shutter.
    BuildShutter(ui, assets, menu.openShutter, menu.closeShutter, shutter);
    return root;
}

}  // namespace

void PreRaceScene::Build(Scene& scene, GameAssets& assets, std::size_t trackIndex) {
    // Callbacks made below keep references into these assets, so the assets must outlive the
    // scene.
    HighwayBattleAssets& battles = *assets.highwayBattles;
    const BuiltRoad& road = battles.Road(trackIndex);
    // First in the scene: it decides which screen starts before either does.
    auto& switcher = scene.CreateGameObject("PreRaceModeSwitcher").AddComponent<PreRaceModeSwitcher>();
    switcher.tournamentManager = &assets.tournamentManager;
    RoadScenery::Build(scene, road);
    // The road holds the parked cars up.
    scene.CreateGameObject("Road").AddComponent<TrafficRoad>(TrafficRoad::Shared{road}).CreateColliders();

    // Each version's cars, spots and camera hang under one of these two objects, so a whole world
    // can be switched at once.
    GameObject& meetupWorld = scene.CreateGameObject("MeetupWorldObjects");
    GameObject& tournamentWorld = scene.CreateGameObject("TournamentWorldObjects");
    // Passed by reference to both halves: null for the tournament, which is built first and fills
    // it, and set by the time the meetup connects its own callbacks.
    ShutterController* shutter = nullptr;
    switcher.TournamentWorldObjects = &tournamentWorld;
    // Built whether or not a tournament is running; the choice between the versions is left to the
    // switcher.
    switcher.TournamentLogics = &BuildTournamentPreRace(scene, assets, road, tournamentWorld, shutter);

    const std::vector<Transform*> spots = RivalSpots(scene, meetupWorld, road);
    // The camera is a child with a fixed local pose, so moving the holder to a spot gives the same
    // view of each rival, whatever way the spot is turned.
    GameObject& holder = scene.CreateGameObject("CameraHolder", &meetupWorld);
    GameObject& cameraObject = scene.CreateGameObject("MeetupCamera", &holder);
    const Vector3 eye(-3.4f, 1.5f, 5.8f);  // ahead of the parked car and to its left, the panel on the right
    cameraObject.transform().SetLocalPosition(eye);
    // Both points are local to the parked car, which faces +Z. The camera aims 2.2 m to the car's
    // left rather than at the car itself. Seen from the front that is to the right, so the car
    // appears left of centre, clear of the rival panel.
    cameraObject.transform().SetLocalRotation(math::LookRotation(Vector3(-2.2f, 0.55f, 0.0f) - eye));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 2500.0f;

    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(kCanvas, 0);
    GameObject& root = canvas.gameObject();
    auto& meetup = root.AddComponent<MeetupMenuController>();
    meetup.meetupManager = &battles.meetupManager;
    meetup.DifficultyMults = battles.meetupConfig.DifficultyMults;
    // The race starts the battle scene that belongs to the same road the rivals are parked on.
    meetup.TrackSceneName = road.definition.BattleSceneName;
    meetup.RivalsSpawnPoints = spots;
    meetup.CameraHolder = &holder.transform();
    meetup.ActivateCarLights = road.definition.night;
    const CarResources& resources = battles.carResources;
    // Hands back the controller itself, unlike the tournament's version. It is null when no car
    // could be made.
    meetup.parkCar = [&resources, &scene, &meetupWorld](const CarSetupState& state, const CarData& record,
                                                       const Transform& spot, bool lights) {
        return Park(resources, scene, meetupWorld, state, record, spot, lights);
    };
    switcher.MeetupWorldObjects = &meetupWorld;
    // The canvas object carries the menu controller, so switching it switches both the screen and
    // its logic.
    switcher.MeetupLogics = &root;

    // Top bar: back, the screen's title and the track.
    GameObject& bar = TopBar(ui, root);
    UiBuilder::Fill(bar, T::kPanel, ImageShape::Rectangle, true);
    Button& back = ui.ThemedButton("BackButton", bar, {0.0f, 0.5f}, {T::kSafeMargin, 0.0f}, {150.0f, 80.0f}, "BACK",
                                   ButtonStyle::Secondary, {0.0f, 0.5f});
    back.onClick.AddListener([&meetup] { meetup.ToGarage(); });
    ui.Label("Title", bar, {0.0f, 0.5f}, {T::kSafeMargin + 176.0f, 0.0f}, {1200.0f, 80.0f},
             "MEETUP  ·  " + road.definition.TrackName, T::kHeadingSize, true, TextAlignment::MiddleLeft);

    // The rival panel at the right.
    GameObject& panel = ui.Panel("RivalPanel", root, {1.0f, 0.5f}, {-T::kSafeMargin, 16.0f}, {660.0f, 700.0f},
                                 {1.0f, 0.5f});
    // The two display controllers sit on the panel and only receive their labels here; the texts
    // stay empty until a rival is shown.
    auto& info = panel.AddComponent<RivalInfoDisplayController>();
    info.racerLevelBalance = &assets.racerLevelBalance;
    info.rivalIndexText = &ui.Label("RivalNumber", panel, {0.0f, 1.0f}, {48.0f, -56.0f}, {300.0f, 48.0f}, "",
                                    T::kBodySize, true, TextAlignment::MiddleLeft, T::kAccent);
    ui.Label("RivalCaption", panel, {1.0f, 1.0f}, {-48.0f, -56.0f}, {300.0f, 48.0f}, "RIVAL", T::kLabelSize, true,
             TextAlignment::MiddleRight, T::kLabel);
    info.carNameText = &ui.Label("RivalCar", panel, {0.0f, 1.0f}, {48.0f, -124.0f}, {580.0f, 64.0f}, "",
                                 T::kHeadingSize, true, TextAlignment::MiddleLeft, T::kText);
    info.prDisplay = &Field(ui, panel, "Rating", -196.0f, "RATING", T::kBigNumberSize, T::kRival);
    auto& difficulty = panel.AddComponent<RivalDifficultyDisplayController>();
    difficulty.DifficultyText = &Field(ui, panel, "Difficulty", -340.0f, "DIFFICULTY", T::kBodySize + 4.0f, T::kText);
    // The bars line up at the right margin and read from left to right: the offsets are -192, -120
    // and -48 for 0, 1 and 2. Each is 56 wide in steps of 72, which leaves gaps of 16. The 2 in
    // the formula is the last index of three levels and must follow LevelCount.
    for (int i = 0; i < RivalDifficultyDisplayController::LevelCount; ++i) {
        GameObject& barObject = ui.Element("DifficultyBar", panel, {1.0f, 1.0f},
                                           {-48.0f - static_cast<float>(2 - i) * 72.0f, -388.0f}, {56.0f, 24.0f},
                                           {1.0f, 0.5f});
        difficulty.DifficultyBars[static_cast<std::size_t>(i)] =
            &UiBuilder::Fill(barObject, T::kAccent, ImageShape::RoundedRectangle);
    }
    ui.Label("RewardCaption", panel, {0.0f, 1.0f}, {48.0f, -460.0f}, {560.0f, 32.0f}, "WIN REWARD", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    info.cashRewardText = &ui.Label("CashReward", panel, {0.0f, 1.0f}, {48.0f, -512.0f}, {280.0f, 60.0f}, "",
                                    T::kHeadingSize, true, TextAlignment::MiddleLeft, T::kCash);
    info.xpRewardText = &ui.Label("ResearchReward", panel, {1.0f, 1.0f}, {-48.0f, -512.0f}, {280.0f, 60.0f}, "",
                                  T::kHeadingSize, true, TextAlignment::MiddleRight, T::kText);
    // The two buttons share the lower edge of the panel: 48 + 260 from each side of its 660 leaves
    // 44 between them.
    Button& previous = ui.ThemedButton("PrevRival", panel, {0.0f, 0.0f}, {48.0f, 48.0f}, {260.0f, T::kButtonHeight},
                                       "< PREV", ButtonStyle::Secondary, {0.0f, 0.0f});
    previous.onClick.AddListener([&meetup] { meetup.PrevRival(); });
    Button& next = ui.ThemedButton("NextRival", panel, {1.0f, 0.0f}, {-48.0f, 48.0f}, {260.0f, T::kButtonHeight},
                                   "NEXT >", ButtonStyle::Secondary, {1.0f, 0.0f});
    next.onClick.AddListener([&meetup] { meetup.NextRival(); });
    // Set after the labels have been assigned, so the meetup controller gets displays that are
    // ready to be filled.
    meetup.rivalInfoDisplayController = &info;
    meetup.rivalDifficultyDisplayController = &difficulty;

    Button& race = ui.ThemedButton("RaceButton", root, {1.0f, 0.0f}, {-T::kSafeMargin, T::kSafeMargin},
                                   {400.0f, 128.0f}, "RACE", ButtonStyle::Primary, {1.0f, 0.0f},
                                   T::kHeadingSize);  // the screen's one action, lettered like the garage's BATTLE
    race.onClick.AddListener([&meetup] { meetup.StartRace(); });

    // The shutter already exists, so this call only connects the meetup's own open and close to
    // it. It relies on the tournament half having been built earlier.
    BuildShutter(ui, assets, meetup.openShutter, meetup.closeShutter, shutter);
}

}  // namespace sr
