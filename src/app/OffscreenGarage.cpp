/*
 * Boots the game into its garage with scripted input and, when drawing is on, renders frames
 * offscreen for capture. Events pushed to the script source pass through the input system and the
 * UI input module, both registered with the engine, as frames are run. Time moves on only when the
 * caller asks for it; a capture renders the present state without running a frame.
 */
#include "app/OffscreenGarage.h"

#include "app/BootedGame.h"
#include "app/OffscreenPicture.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInputModule.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"

namespace sr {

/// In the order they are made; the engine (and with it the scene) goes first on teardown.
struct OffscreenGarage::Parts {
    Options options;
    OffscreenPicture picture;
    ScriptedInputSource source;
    std::unique_ptr<InputSystem> input;
    UiEventSystem uiEvents;
    std::unique_ptr<UiInputModule> uiInput;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<BootedGame> setup;

    ~Parts() {
        if (engine) engine->scenes().UnloadAll();  // bodies before the physics world
        // The booted game was built on this engine, so it goes while the engine still exists.
        setup.reset();
        physics.reset();
        // The engine holds the input systems by reference and so must go before them. They are
        // declared earlier and are destroyed only after this body has ended.
        engine.reset();
    }
};

std::unique_ptr<OffscreenGarage> OffscreenGarage::Create(const Options& options, std::string& error) {
    auto p = std::make_unique<Parts>();
    p->options = options;
    // With `draw` off the picture is not created and `hasContext()` stays false, which both the
    // renderer hand-over below and `Capture` test for.
    if (options.draw) {
        OffscreenPicture::Options picture;
        picture.width = options.width;
        picture.height = options.height;
        picture.samples = options.samples;
        if (!p->picture.Create(picture, error)) return nullptr;
    }
    EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    p->engine = std::make_unique<Engine>(engineOptions);
    p->input = std::make_unique<InputSystem>(p->source);
    // The phone profile expects touches, so the mouse stands in for a finger there.
    p->input->settings.mouseAsTouch = options.phoneProfile;
    p->input->SetScreenSize(Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
    p->uiInput = std::make_unique<UiInputModule>(*p->input, p->uiEvents);
    p->engine->AddSystem(*p->input);
    p->engine->AddSystem(*p->uiInput);
    p->physics = std::make_unique<PhysicsWorld>(*p->engine);
    GarageSceneOptions garage;
    garage.input = p->input.get();
    garage.phoneProfile = options.phoneProfile;
    BootOptions boot;
    boot.saveDir = options.saveDir;
    boot.scratchCopy = options.scratchCopy;
    boot.deviceProfile = options.phoneProfile ? "phone" : "desktop";
    boot.garage = &garage;
    p->setup = BootedGame::Boot(*p->engine, boot, error);
    if (!p->setup) return nullptr;
    // The car list's pictures are drawn with the garage's renderer.
    if (p->picture.hasContext()) p->setup->game().renderer = &p->picture.renderer();
    return std::unique_ptr<OffscreenGarage>(new OffscreenGarage(std::move(p)));
}

OffscreenGarage::OffscreenGarage(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
OffscreenGarage::~OffscreenGarage() = default;

// Unlike a target time, `seconds` counts from now: called at 2 with 0.5 it runs until about 2.5.
// The margin of 0.0001 keeps float rounding from adding one more frame when the clock stops just
// short of the end.
void OffscreenGarage::RunFor(float seconds) {
    const float end = parts_->engine->time().unscaledTime() + seconds;
    while (parts_->engine->time().unscaledTime() + 1e-4f < end) parts_->engine->RunFrames(1);
}

// Fails only when the garage was made without drawing; `image` is then left untouched.
bool OffscreenGarage::Capture(PixelImage& image, std::string& error) {
    Parts& p = *parts_;
    if (!p.picture.hasContext()) {
        error = "the garage runs without drawing";
        return false;
    }
    p.picture.Draw(*p.engine);
    p.picture.ReadPixels(image);
    return true;
}

Engine& OffscreenGarage::engine() { return *parts_->engine; }
Scene& OffscreenGarage::scene() { return parts_->engine->scenes().activeScene(); }
BootedGame& OffscreenGarage::setup() { return *parts_->setup; }
InputSystem& OffscreenGarage::input() { return *parts_->input; }
ScriptedInputSource& OffscreenGarage::script() { return parts_->source; }

}  // namespace sr
