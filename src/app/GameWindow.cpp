/*
 * Opens the game's window, wires input, UI, audio and drawing into an engine, and runs its frames.
 * Open builds everything into one heap-allocated Parts, whose address stays the same while the
 * GameWindow owns it, so the parts can refer to one another. StepFrame plays one frame with a
 * given time step. Run calls it in real time until the engine is asked to quit or a frame limit is
 * reached, while a scripted player can call it directly. RunWindowed does the whole sequence with
 * the demo scene.
 */
#include "app/GameWindow.h"

#include <imgui.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "app/DemoScene.h"
#include "app/FramePresenter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineFramePool.h"
#include "platform/input/InputSystem.h"
#include "platform/input/MergedInputSource.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInputModule.h"
#include "platform/ui/UiRenderer.h"

namespace sr {
namespace {

constexpr const char* kDemoScene = "Demo";

void DrawStatsWindow(const Renderer& renderer, const Engine& engine) {
    const RenderStats& s = renderer.stats();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    const float dt = engine.time().unscaledDeltaTime();
    // The first frame of Run has a step of 0, so the division needs the guard.
    ImGui::Text("%.1f fps (%.2f ms)", dt > 0.0f ? 1.0f / dt : 0.0f, dt * 1000.0f);
    ImGui::Text("draw calls %d, triangles %lld", s.drawCalls, static_cast<long long>(s.triangles));
    ImGui::Text("objects %d drawn, %d culled, %d lights, %d particles", s.objectsDrawn, s.objectsCulled,
                s.lightsUsed, s.particles);
    ImGui::Text("frame build %.2f ms", s.cpuMilliseconds);
    ImGui::End();
}

}  // namespace

/// Declared in the order they must be made (and, reversed, torn down): the
/// engine goes first, while the renderer and the GL context still live.
struct GameWindow::Parts {
    std::unique_ptr<GraphicsContext> context;
    Renderer renderer;
    UiRenderer ui;
    QualitySettings quality;
    // Not owned. It starts at the window's own settings; after FollowQuality the given settings
    // must live as long as frames are stepped, because each frame reads them.
    QualitySettings* followedQuality = &quality;  ///< the level the renderer follows
    std::unique_ptr<SdlInputSource> source;
    ScriptedInputSource scripted;
    std::unique_ptr<MergedInputSource> merged;
    std::unique_ptr<InputSystem> input;
    UiEventSystem uiEvents;
    std::unique_ptr<UiInputModule> uiInput;
    AudioSystem audio;
    std::unique_ptr<FramePresenter> presenter;
    std::unique_ptr<Engine> engine;
    bool showStats = false;

    // This body runs before any member is destroyed, so the engine goes while the systems added to
    // it still exist. The context is declared first and is therefore destroyed last, after both
    // shutdowns.
    ~Parts() {
        engine.reset();  // meshes and sources go while the context is current
        ui.Shutdown();
        renderer.Shutdown();
    }
};

// The level is read each frame, so a change (the settings menu, the automatic switch)
// reaches the next frame without the window holding a subscription to the game's assets.
void GameWindow::ApplyQuality(Parts& p) {
    const QualitySettings& q = *p.followedQuality;
    p.renderer.SetMaxLights(q.maxLights());
    p.renderer.SetShadowMapSize(q.shadowMapSize());
}

// Applies the new level at once, so the renderer has it even before the next frame.
void GameWindow::FollowQuality(QualitySettings& settings) {
    parts_->followedQuality = &settings;
    ApplyQuality(*parts_);
}

std::unique_ptr<GameWindow> GameWindow::Open(const GlobalOptions& options, std::string& error) {
    auto p = std::make_unique<Parts>();
    p->context = GraphicsContext::Create(options.window, error);
    if (!p->context) return nullptr;
    if (!p->renderer.Initialize(error) || !p->ui.Initialize(UiFontSettings{}, error)) return nullptr;
    // The debug callback below keeps this pointer, because p itself is emptied when the parts move
    // into the GameWindow.
    Parts* raw = p.get();
    ApplyQuality(*p);

    p->source = std::make_unique<SdlInputSource>(p->context->window());
    // Refers to both sources, so real devices and scripted input reach the game through the same
    // InputSystem.
    p->merged = std::make_unique<MergedInputSource>(*p->source, p->scripted);
    p->input = std::make_unique<InputSystem>(*p->merged);
    // In the phone profile the mouse stands in for a finger.
    p->input->settings.mouseAsTouch = options.device.value_or("desktop") == "phone";
    p->input->SetScreenSize(Vector2(static_cast<float>(p->context->drawableWidth()),
                                    static_cast<float>(p->context->drawableHeight())));
    p->uiInput = std::make_unique<UiInputModule>(*p->input, p->uiEvents);
    p->presenter = std::make_unique<FramePresenter>(*p->context, p->renderer, p->ui);

    EngineOptions engineOptions;
    // Without a seed option the engine keeps its own default.
    if (options.seed) engineOptions.seed = *options.seed;
    p->engine = std::make_unique<Engine>(engineOptions);
    p->engine->routines().framePool().Reserve(RoutineFramePool::kPlayFrameBytes,
                                              RoutineFramePool::kPlayFramesPerSize);
    p->ui.debugWindows = [raw] {
        if (raw->showStats) DrawStatsWindow(raw->renderer, *raw->engine);
    };
    // Added along the path of the data: input first, then the UI module that reads it, with the
    // presenter last. The engine gets references only; Parts owns the systems.
    p->engine->AddSystem(*p->input);
    p->engine->AddSystem(*p->uiInput);
    p->engine->AddSystem(p->audio);
    p->engine->AddSystem(*p->presenter);
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(p)));
}

GameWindow::GameWindow(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// Defaulted here, where Parts is a complete type, as unique_ptr needs that to delete it.
GameWindow::~GameWindow() = default;

Engine& GameWindow::engine() { return *parts_->engine; }
InputSystem& GameWindow::input() { return *parts_->input; }
AudioSystem& GameWindow::audio() { return parts_->audio; }
Renderer& GameWindow::renderer() { return parts_->renderer; }
GraphicsContext& GameWindow::context() { return *parts_->context; }
UiRenderer& GameWindow::ui() { return parts_->ui; }
ScriptedInputSource& GameWindow::scriptedInput() { return parts_->scripted; }
void GameWindow::SetDrawFrames(bool draw) { parts_->presenter->drawFrames = draw; }

// Screen size and quality are set before the engine runs, so this frame already uses them. The
// keys are read afterwards, when the input system has had its turn in RunFrame.
void GameWindow::StepFrame(std::int64_t deltaMicros) {
    Parts& p = *parts_;
    // The screen the UI and the touch areas are laid out for follows the window's size.
    p.input->SetScreenSize(Vector2(static_cast<float>(p.context->drawableWidth()),
                                   static_cast<float>(p.context->drawableHeight())));
    ApplyQuality(p);
    p.engine->RunFrame(deltaMicros);
    if (escapeQuits && p.input->GetKeyDown(Key::Escape)) p.engine->RequestQuit();
    if (p.input->GetKeyDown(Key::F3)) p.showStats = !p.showStats;
    const Vector2 mouse = p.input->mousePosition();
    // Input counts y from the bottom and the debug windows from the top. On a screen 720 high, y =
    // 700 becomes 20.
    p.ui.SetDebugMouse(Vector2(mouse.x, p.input->screenSize().y - mouse.y),
                       p.input->GetMouseButton(MouseButton::Left));
}

WindowedRunResult GameWindow::Run(const WindowedRunLimits& limits) {
    Parts& p = *parts_;
    WindowedRunResult result;
    result.windowOpened = true;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!p.engine->quitRequested()) {
        const auto now = Clock::now();
        const auto delta = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        // No time has passed before the first frame, so it gets 0. Later steps run from frame
        // start to frame start and include the sleep below.
        StepFrame(result.frames == 0 ? 0 : delta);
        ++result.frames;
        // A limit of 0 means no limit. Leaving here skips the sleep after the last frame.
        if (limits.maxFrames > 0 && result.frames >= limits.maxFrames) break;
        // Without vsync, keep to the target frame rate instead of spinning.
        const int targetFrameRate = p.followedQuality->targetFrameRate();
        if (!p.context->vsyncActive() && targetFrameRate > 0) {
            const auto frameTime = std::chrono::microseconds(1000000 / targetFrameRate);
            // The wait counts from the frame's start, so work time is included. At 60 fps the
            // frame time is 16666 microseconds, and a frame that took 5 ms sleeps for about 11.7
            // ms. A frame that ran over doesn't wait at all.
            std::this_thread::sleep_until(now + frameTime);
        }
    }
    Log::Infof("Window closed after {} frames", result.frames);
    return result;
}

WindowedRunResult RunWindowed(const GlobalOptions& options, const WindowedRunLimits& limits) {
    std::string error;
    auto window = GameWindow::Open(options, error);
    if (!window) {
        Log::Warningf("Cannot open a window: {}", error);
        // A default result; windowOpened is set only in Run, which is how a caller can tell the
        // two cases apart.
        return {};
    }
    window->engine().scenes().RegisterScene(kDemoScene,
                                            [](Scene& scene) { BuildDemoScene(scene, DemoSceneOptions{}); });
    window->engine().scenes().LoadScene(kDemoScene);
    return window->Run(limits);
}

}  // namespace sr
