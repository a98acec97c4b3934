#include "scenes/PreRaceScene.h"

#include "matchmaking/MeetupMenuController.h"
#include "matchmaking/RivalDifficultyDisplayController.h"
#include "matchmaking/RivalInfoDisplayController.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "race/ShutterController.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RoadScenery.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
using T = UiTheme;

/// A caption over its value on the rival panel; returns the value's label.
Text& Field(const UiBuilder& ui, GameObject& panel, const char* name, float y, const char* caption, float size,
            const Vector4& colour) {
    ui.Label(name, panel, {0.0f, 1.0f}, {48.0f, y}, {560.0f, 32.0f}, caption, T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    return ui.Label(name, panel, {0.0f, 1.0f}, {48.0f, y - 48.0f}, {560.0f, size + 12.0f}, "", size, true,
                    TextAlignment::MiddleLeft, colour);
}
}  // namespace

void PreRaceScene::Build(Scene& scene, GameAssets& assets, std::size_t trackIndex) {
    HighwayBattleAssets& battles = *assets.highwayBattles;
    const BuiltRoad& road = battles.Road(trackIndex);
    RoadScenery::Build(scene, road);
    GameObject& cameraObject = scene.CreateGameObject("MeetupCamera");
    cameraObject.transform().SetPositionAndRotation(road.playerSpawn.position + Vector3(0.0f, 3.0f, 0.0f),
                                                    road.playerSpawn.rotation);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 55.0f;
    camera.farClipPlane = 2500.0f;

    const UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(kCanvas, 0);
    GameObject& root = canvas.gameObject();
    auto& meetup = root.AddComponent<MeetupMenuController>();
    meetup.meetupManager = &battles.meetupManager;
    meetup.DifficultyMults = battles.meetupConfig.DifficultyMults;
    meetup.TrackSceneName = road.definition.BattleSceneName;

    // Top bar: back, the screen's title and the track.
    GameObject& bar = ui.Element("TopBar", root, {0.5f, 1.0f}, {0.0f, 0.0f}, {1920.0f, T::kTopBarHeight}, {0.5f, 1.0f});
    UiBuilder::Fill(bar, T::kPanel, ImageShape::Rectangle, true);
    Button& back = ui.ThemedButton("BackButton", bar, {0.0f, 0.5f}, {T::kSafeMargin, 0.0f}, {150.0f, 80.0f}, "BACK",
                                   ButtonStyle::Secondary, {0.0f, 0.5f});
    back.onClick.AddListener([&meetup] { meetup.ToGarage(); });
    ui.Label("Title", bar, {0.0f, 0.5f}, {T::kSafeMargin + 176.0f, 0.0f}, {1200.0f, 80.0f},
             "MEETUP  ·  " + road.definition.TrackName, T::kHeadingSize, true, TextAlignment::MiddleLeft);

    // The rival panel at the right.
    GameObject& panel = ui.Panel("RivalPanel", root, {1.0f, 0.5f}, {-T::kSafeMargin, 16.0f}, {660.0f, 700.0f},
                                 {1.0f, 0.5f});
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
    Button& previous = ui.ThemedButton("PrevRival", panel, {0.0f, 0.0f}, {48.0f, 48.0f}, {260.0f, T::kButtonHeight},
                                       "< PREV", ButtonStyle::Secondary, {0.0f, 0.0f});
    previous.onClick.AddListener([&meetup] { meetup.PrevRival(); });
    Button& next = ui.ThemedButton("NextRival", panel, {1.0f, 0.0f}, {-48.0f, 48.0f}, {260.0f, T::kButtonHeight},
                                   "NEXT >", ButtonStyle::Secondary, {1.0f, 0.0f});
    next.onClick.AddListener([&meetup] { meetup.NextRival(); });
    meetup.rivalInfoDisplayController = &info;
    meetup.rivalDifficultyDisplayController = &difficulty;

    Button& race = ui.ThemedButton("RaceButton", root, {1.0f, 0.0f}, {-T::kSafeMargin, T::kSafeMargin},
                                   {400.0f, 128.0f}, "RACE", ButtonStyle::Primary, {1.0f, 0.0f});
    race.onClick.AddListener([&assets] { assets.analytics.AnyRaceStarted(); });
    race.onClick.AddListener([&meetup] { meetup.StartRace(); });

    Canvas& shutterCanvas = ui.MakeCanvas("ShutterCanvas", 100);
    GameObject& black = ui.Stretched("Black", shutterCanvas.gameObject());
    UiBuilder::Fill(black, Vector4(0.0f, 0.0f, 0.0f, 1.0f), ImageShape::Rectangle, true);
    auto& group = black.AddComponent<CanvasGroup>();
    auto& shutter = black.AddComponent<ShutterController>();
    shutter.canvasGroup = &group;
    shutter.storedVolume = assets.appliedSettings.masterVolume;
    meetup.openShutter = [&shutter](float seconds) { shutter.ShutterOpen(seconds); };
    meetup.closeShutter = [&shutter](float seconds) { shutter.ShutterClose(seconds); };
}

}  // namespace sr
