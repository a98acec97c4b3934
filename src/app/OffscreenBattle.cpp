/*
 * Sets up one headless highway battle and renders its current frame into an offscreen target when
 * asked. Creation boots the game, checks the track, makes the picture, adds the optional input and
 * audio systems and starts the battle last; the first failure ends it with null. Stepping and
 * drawing are separate: running the battle on renders nothing, and drawing shows whatever frame
 * the engine has reached. One Parts object owns everything, and its teardown order keeps the
 * picture's context alive until the scene is gone.
 */
#include "app/OffscreenBattle.h"

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/OffscreenPicture.h"
#include "app/RunningBattle.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/PixelImage.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {

/// In the order they are made; the battle (and with it the scene) goes first on teardown.
struct OffscreenBattle::Parts {
    Options options;
    std::unique_ptr<BattleRunner> runner;
    OffscreenPicture picture;
    std::unique_ptr<AudioSystem> audio;
    // Kept here and not as a local of `Create`, because the stage handed to the battle holds a
    // pointer to it.
    HighwayBattlePresentationOptions shown;
    std::unique_ptr<RunningBattle> battle;

    ~Parts() {
        battle.reset();  // meshes while the context is current
        // Goes after the battle, whose stage listed this system by raw pointer.
        audio.reset();
    }
};

std::unique_ptr<OffscreenBattle> OffscreenBattle::Create(const Options& options, std::string& error,
                                                         bool* usageError) {
    // Cleared first, so that on a null result the caller can tell an unknown track (true) from
    // every other failure (false).
    if (usageError != nullptr) *usageError = false;
    auto p = std::make_unique<Parts>();
    p->options = options;
    HeadlessOptions headless;
    headless.saveDir = options.saveDir;
    headless.deviceProfile = options.phoneProfile ? "phone" : "desktop";
    p->runner = BattleRunner::Create(headless, error);
    if (!p->runner) return nullptr;
    BattleRequest request;
    request.seed = options.seed;
    // The track is checked before a GL context is made: an unknown one is the caller's mistake.
    if (!p->runner->ResolveTrack(options.track, request.track, error)) {
        if (usageError != nullptr) *usageError = true;
        return nullptr;
    }
    OffscreenPicture::Options picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.samples = options.samples;
    picture.makeContext = options.makeContext;
    if (!p->picture.Create(picture, error)) return nullptr;
    BattleStage stage;
    if (options.input != nullptr) {
        // The input system gets the picture's size, the same one the presentation receives as
        // `screenSize` below.
        options.input->SetScreenSize(
            Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
        stage.systems.push_back(options.input);
    }
    if (options.withSound) {
        AudioOptions audio;
        audio.openDevice = false;
        p->audio = std::make_unique<AudioSystem>(audio);
        stage.systems.push_back(p->audio.get());
    }
    BootedGame& game = p->runner->game();
    HighwayBattlePresentationOptions& shown = p->shown;
    shown.sounds = options.withSound ? &game.sounds() : nullptr;
    shown.store = &game.game().store;
    shown.cameraSettings = &game.game().cameraModeSettings;
    shown.input = options.input;
    shown.phoneProfile = options.phoneProfile;
    shown.storedVolume = game.game().appliedSettings.masterVolume;
    shown.screenSize = Vector2(static_cast<float>(options.width), static_cast<float>(options.height));
    stage.presentation = &p->shown;
    // Without an input system nobody can steer, so the car drives itself exactly when
    // `options.input` is null.
    stage.playerSelfDrives = options.input == nullptr;
    p->battle = p->runner->Start(request, stage, error);
    if (!p->battle) return nullptr;
    return std::unique_ptr<OffscreenBattle>(new OffscreenBattle(std::move(p)));
}

OffscreenBattle::OffscreenBattle(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// Defaulted here and not in the header, because `unique_ptr` needs the complete `Parts` to delete
// it.
OffscreenBattle::~OffscreenBattle() = default;

float OffscreenBattle::sceneTime() const { return parts_->battle->realSceneTime(); }

// `seconds` is a point in scene time, not a duration, so a time already reached runs no frame. The
// small margin absorbs rounding in the summed frame times: at 0.99995 with a target of 1, the sum
// 1.00005 is not below 1 and no extra frame runs.
void OffscreenBattle::RunUntil(float seconds) {
    // The frame time is the engine's headless step; a frozen (ended) battle still passes real time.
    while (sceneTime() + 1e-4f < seconds) parts_->battle->Step();
}

void OffscreenBattle::Draw() { parts_->picture.Draw(parts_->battle->engine()); }

void OffscreenBattle::Capture(PixelImage& image) {
    Draw();
    parts_->picture.ReadPixels(image);
}

Engine& OffscreenBattle::engine() { return parts_->battle->engine(); }
Scene& OffscreenBattle::scene() { return parts_->battle->scene(); }
Renderer& OffscreenBattle::renderer() { return parts_->picture.renderer(); }
UiRenderer& OffscreenBattle::ui() { return parts_->picture.ui(); }
RunningBattle& OffscreenBattle::battle() { return *parts_->battle; }
BattleRunner& OffscreenBattle::runner() { return *parts_->runner; }
int OffscreenBattle::width() const { return parts_->options.width; }
int OffscreenBattle::height() const { return parts_->options.height; }

}  // namespace sr
