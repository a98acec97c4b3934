#include "app/OffscreenBattle.h"

#include <stdlib.h>

#include <system_error>

#include "app/BattleSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"
#include "platform/store/ScratchFolder.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattlePresentation.h"

namespace sr {

namespace {
}  // namespace

/// In the order they are made; the engine (and with it the scene) goes first on teardown.
struct OffscreenBattle::Parts {
    ScratchFolder scratch{"streetracer-shot"};
    Options options;
    std::unique_ptr<GraphicsContext> context;
    Renderer renderer;
    UiRenderer ui;
    RenderTarget target;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<BattleSetup> setup;
    float startTime = 0.0f;

    ~Parts() {
        if (engine) engine->scenes().UnloadAll();  // bodies before the physics world
        setup.reset();
        physics.reset();
        audio.reset();
        engine.reset();  // meshes while the context is current
        target.Release();
        ui.Shutdown();
        renderer.Shutdown();
    }
};

std::unique_ptr<OffscreenBattle> OffscreenBattle::Create(const Options& options, std::string& error) {
    auto p = std::make_unique<Parts>();
    p->options = options;
    if (options.makeContext) {
        WindowOptions window;
        window.offscreen = true;
        window.width = options.width;
        window.height = options.height;
        p->context = GraphicsContext::Create(window, error);
        if (!p->context) {
            error = "no OpenGL context: " + error;
            return nullptr;
        }
    }
    if (!p->renderer.Initialize(error) || !p->ui.Initialize(UiFontSettings{}, error) ||
        !p->target.Create(options.width, options.height, options.samples, error)) {
        return nullptr;
    }
    EngineOptions engineOptions;
    engineOptions.seed = options.seed;
    p->engine = std::make_unique<Engine>(engineOptions);
    if (options.input != nullptr) {
        options.input->SetScreenSize(
            Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
        p->engine->AddSystem(*options.input);
    }
    p->physics = std::make_unique<PhysicsWorld>(*p->engine);
    if (options.withSound) {
        AudioOptions audio;
        audio.openDevice = false;
        p->audio = std::make_unique<AudioSystem>(audio);
        p->engine->AddSystem(*p->audio);
    }
    if (!options.saveDir && p->scratch.path().empty()) {
        error = "cannot make a scratch folder for a new game";
        return nullptr;
    }
    // A picture of the player's save is taken from a copy in memory: the store is never changed.
    p->setup = BattleSetup::Boot(*p->engine, options.saveDir.value_or(p->scratch.path()),
                                 options.phoneProfile ? "phone" : "desktop", error,
                                 options.saveDir ? PrefStore::Access::ReadOnly : PrefStore::Access::ReadWrite);
    if (!p->setup) return nullptr;
    if (options.car && !p->setup->SelectCar(*options.car, error)) return nullptr;
    const int trackIndex = p->setup->TrackIndex(options.track);
    if (trackIndex < 0) {
        error = "unknown track '" + options.track + "'";
        return nullptr;
    }
    HighwayBattlePresentationOptions shown;
    shown.sounds = options.withSound ? &p->setup->sounds() : nullptr;
    shown.store = &p->setup->game().store;
    shown.cameraSettings = &p->setup->game().cameraModeSettings;
    shown.input = options.input;
    shown.phoneProfile = options.phoneProfile;
    shown.storedVolume = p->setup->game().appliedSettings.masterVolume;
    shown.screenSize = Vector2(static_cast<float>(options.width), static_cast<float>(options.height));
    const std::string name = p->setup->RegisterBattle(trackIndex, shown, options.input == nullptr, error);
    if (name.empty()) return nullptr;
    p->engine->scenes().LoadScene(name);
    p->engine->RunFrames(1);  // the load lands at the end of the first frame
    p->startTime = p->engine->time().unscaledTime();
    return std::unique_ptr<OffscreenBattle>(new OffscreenBattle(std::move(p)));
}

OffscreenBattle::OffscreenBattle(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
OffscreenBattle::~OffscreenBattle() = default;

float OffscreenBattle::sceneTime() const { return parts_->engine->time().unscaledTime() - parts_->startTime; }

void OffscreenBattle::RunUntil(float seconds) {
    // The frame time is the engine's headless step; a frozen (ended) battle still passes real time.
    while (sceneTime() + 1e-4f < seconds) parts_->engine->RunFrames(1);
}

void OffscreenBattle::Draw() {
    Parts& p = *parts_;
    if (p.context) p.context->MakeCurrent();
    const RenderViewport viewport{p.target.framebuffer(), p.options.width, p.options.height};
    p.renderer.RenderScenes(p.engine->scenes(), viewport);
    p.ui.Draw(p.engine->scenes().activeScene(), &p.engine->scenes().persistentScene(), viewport,
              p.engine->time().unscaledDeltaTime());
}

void OffscreenBattle::Capture(PixelImage& image) {
    Draw();
    parts_->target.ReadPixels(image);
}

Engine& OffscreenBattle::engine() { return *parts_->engine; }
Scene& OffscreenBattle::scene() { return parts_->engine->scenes().activeScene(); }
Renderer& OffscreenBattle::renderer() { return parts_->renderer; }
UiRenderer& OffscreenBattle::ui() { return parts_->ui; }
BattleSetup& OffscreenBattle::setup() { return *parts_->setup; }
int OffscreenBattle::width() const { return parts_->options.width; }
int OffscreenBattle::height() const { return parts_->options.height; }

}  // namespace sr
