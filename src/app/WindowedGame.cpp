/*
 * Opens the window, builds the renderer, UI, input and sound around one engine and runs the demo
 * scene in a real-time loop. The engine is handed the systems and told the scene before the first
 * frame; each pass then measures the time since the last, runs a frame and reads the keys. The
 * objects are locals that refer to one another, so they are destroyed in reverse order, the engine
 * first and the graphics context last.
 */
#include "app/WindowedGame.h"

#include <imgui.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "app/DemoScene.h"
#include "app/FramePresenter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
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
    // A step of zero prints 0.0 fps instead of dividing by it; a step of 0.02 s prints 50.0 fps
    // and 20.00 ms.
    const float dt = engine.time().unscaledDeltaTime();
    ImGui::Text("%.1f fps (%.2f ms)", dt > 0.0f ? 1.0f / dt : 0.0f, dt * 1000.0f);
    ImGui::Text("draw calls %d, triangles %lld", s.drawCalls, static_cast<long long>(s.triangles));
    ImGui::Text("objects %d drawn, %d culled, %d lights, %d particles", s.objectsDrawn, s.objectsCulled,
                s.lightsUsed, s.particles);
    ImGui::Text("frame build %.2f ms", s.cpuMilliseconds);
    ImGui::End();
}

}  // namespace

WindowedRunResult RunWindowed(const GlobalOptions& options, const WindowedRunLimits& limits) {
    WindowedRunResult result;
    std::string error;
    auto context = GraphicsContext::Create(options.window, error);
    if (!context) {
        // Only a warning, with exitStatus left at kExitOk: windowOpened staying false is what
        // tells the caller.
        Log::Warningf("Cannot open a window: {}", error);
        return result;
    }
    result.windowOpened = true;
    Renderer renderer;
    UiRenderer ui;
    if (!renderer.Initialize(error) || !ui.Initialize(UiFontSettings{}, error)) {
        std::cerr << "streetracer: " << error << "\n";
        result.exitStatus = kExitFailure;
        return result;
    }
    QualitySettings quality;
    // Called once by hand for the starting level and then on each level change, since subscribing
    // alone would leave the renderer without the initial values.
    auto applyQuality = [&renderer, &quality] {
        renderer.SetMaxLights(quality.maxLights());
        renderer.SetShadowMapSize(quality.shadowMapSize());
    };
    applyQuality();
    quality.levelChanged.Subscribe([applyQuality](int, bool) { applyQuality(); });

    SdlInputSource source(context->window());
    InputSystem input(source);
    input.settings.mouseAsTouch = options.device.value_or("desktop") == "phone";
    input.SetScreenSize(
        Vector2(static_cast<float>(context->drawableWidth()), static_cast<float>(context->drawableHeight())));
    UiEventSystem uiEvents;
    UiInputModule uiInput(input, uiEvents);
    AudioSystem audio;
    FramePresenter presenter(*context, renderer, ui);
    bool showStats = false;

    EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    Engine engine(engineOptions);
    ui.debugWindows = [&] {
        if (showStats) DrawStatsWindow(renderer, engine);
    };
    engine.AddSystem(input);
    engine.AddSystem(uiInput);
    engine.AddSystem(audio);
    engine.AddSystem(presenter);
    engine.scenes().RegisterScene(kDemoScene,
                                  [](Scene& scene) { BuildDemoScene(scene, DemoSceneOptions{}); });
    engine.scenes().LoadScene(kDemoScene);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        const auto now = Clock::now();
        const auto delta = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        // The first frame gets a step of 0, so the time between setting the clock and reaching it
        // does not move the game.
        engine.RunFrame(result.frames == 0 ? 0 : delta);
        ++result.frames;
        // The request is seen by the loop's condition, so the rest of this pass still runs.
        if (input.GetKeyDown(Key::Escape)) engine.RequestQuit();
        if (input.GetKeyDown(Key::F3)) showStats = !showStats;
        const Vector2 mouse = input.mousePosition();
        // The vertical axis is flipped for the debug windows: on a screen 720 high, a mouse at y
        // 700 is passed on as 20.
        ui.SetDebugMouse(Vector2(mouse.x, input.screenSize().y - mouse.y),
                         input.GetMouseButton(MouseButton::Left));
        if (limits.maxFrames > 0 && result.frames >= limits.maxFrames) break;
        // Without vsync, keep to the target frame rate instead of spinning.
        if (!context->vsyncActive() && quality.targetFrameRate() > 0) {
            // Whole microseconds, so 60 frames a second gives 16666. The wait is counted from the
            // start of the pass, so a frame that took 10000 sleeps only for the remaining 6666 or
            // so.
            const auto frameTime = std::chrono::microseconds(1000000 / quality.targetFrameRate());
            std::this_thread::sleep_until(now + frameTime);
        }
    }
    Log::Infof("Window closed after {} frames", result.frames);
    return result;
}

}  // namespace sr
