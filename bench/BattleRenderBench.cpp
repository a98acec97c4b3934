// Drawing a highway battle: one frame's cost, and a minute of battle rendered offscreen.

#include <benchmark/benchmark.h>

#include <GL/glcorearb.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/OffscreenBattle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

namespace sr {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kInTheRace = 8.0f;  ///< s: both cars on the road, traffic about, the live HUD up

std::unique_ptr<OffscreenBattle> OpenBattle(const std::string& track, benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    OffscreenBattle::Options options;
    options.track = track;
    options.width = kWidth;
    options.height = kHeight;
    options.samples = 1;
    std::string error;
    auto battle = OffscreenBattle::Create(options, error);
    if (!battle) state.SkipWithError(error.c_str());
    return battle;
}

// One battle frame, 8 s in: draw calls, triangles and the CPU time of building
// and submitting it (scene walk, culling, sorting, GL calls and the UI's draw
// lists), with the GPU's work (llvmpipe's, on these CPUs) kept out of the timing.
void BM_BattleFrameBuild(benchmark::State& state) {
    const std::string track = state.range(0) == 0 ? "Midday Highway" : "Harbor Night Run";
    auto battle = OpenBattle(track, state);
    if (!battle) return;
    battle->RunUntil(kInTheRace);
    for (int i = 0; i < 3; ++i) battle->Draw();  // warm up: uploads and list growth
    glFinish();
    double buildMs = 0.0, sceneMs = 0.0, uiMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle->Draw();
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const RenderStats& s = battle->renderer().stats();
        buildMs += s.cpuMilliseconds;
        sceneMs += s.sceneMilliseconds;
        uiMs += wallMs - s.cpuMilliseconds;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const RenderStats& s = battle->renderer().stats();
    const auto n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["objects_drawn"] = s.objectsDrawn;
    state.counters["objects_culled"] = s.objectsCulled;
    state.counters["lights"] = s.lightsUsed;
    state.counters["build_3d_ms"] = buildMs / n;
    state.counters["scene_walk_ms"] = sceneMs / n;
    state.counters["build_ui_ms"] = uiMs / n;
    state.counters["ui_elements"] = battle->ui().elementsDrawn();
}
BENCHMARK(BM_BattleFrameBuild)->Arg(0)->Arg(1)->ArgName("night")->Unit(benchmark::kMillisecond);

// Sixty seconds of a battle (3000 frames at the 20 ms game step: simulation,
// the frame's updates and a finished offscreen picture each) at 1280x720: the
// frames per second the whole loop reaches, a reference figure for llvmpipe.
void BM_BattleMinuteRendered(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = OpenBattle("Midday Highway", state);
        if (!battle) return;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        long long frames = 0;
        while (battle->sceneTime() < 60.0f) {
            battle->engine().RunFrames(1);
            battle->Draw();
            glFinish();
            ++frames;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["fps"] = static_cast<double>(frames) / wall;
        state.counters["x_real_time"] = 60.0 / wall;
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleMinuteRendered)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace sr
