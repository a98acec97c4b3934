#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

// Counts the program's operator new calls, to show that a steady frame builds
// without allocating (ImGui's and the GL driver's own heaps are not counted).
namespace {
std::atomic<long long> gAllocations{0};
}
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // operator new above is malloc
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace sr {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

/// The demo scene on an offscreen 1280x720 target, ready to draw.
struct DemoFrame {
    std::unique_ptr<GraphicsContext> context;
    Renderer renderer;
    UiRenderer ui;
    RenderTarget target;
    std::unique_ptr<Engine> engine;
    std::string error;

    bool Open(bool night) {
        WindowOptions window;
        window.offscreen = true;
        window.width = kWidth;
        window.height = kHeight;
        context = GraphicsContext::Create(window, error);
        if (!context || !renderer.Initialize(error) || !ui.Initialize(UiFontSettings{}, error) ||
            !target.Create(kWidth, kHeight, 1, error)) {
            return false;
        }
        engine = std::make_unique<Engine>();
        engine->scenes().RegisterScene("Demo", [night](Scene& s) {
            BuildDemoScene(s, DemoSceneOptions{night, true});
        });
        engine->scenes().LoadScene("Demo");
        engine->RunFrames(2);
        return true;
    }
    void Draw() {
        const RenderViewport viewport{target.framebuffer(), kWidth, kHeight};
        renderer.RenderScenes(engine->scenes(), viewport);
        ui.Draw(engine->scenes().activeScene(), &engine->scenes().persistentScene(), viewport, 1.0f / 60.0f);
    }
    ~DemoFrame() {
        engine.reset();  // meshes go while the context is current
        target.Release();
        ui.Shutdown();
        renderer.Shutdown();
    }
};

void ReportStats(benchmark::State& state, const Renderer& renderer, double buildMs, double sceneMs,
                 long long allocations) {
    const RenderStats& s = renderer.stats();
    const auto n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["objects_drawn"] = s.objectsDrawn;
    state.counters["build_ms"] = buildMs / n;
    state.counters["scene_walk_ms"] = sceneMs / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

// Building and submitting one frame of the demo scene (3D and UI), without
// waiting for the GPU: what the CPU spends on drawing each frame.
void BM_DemoFrameBuild(benchmark::State& state) {
    DemoFrame frame;
    if (!frame.Open(state.range(0) != 0)) {
        state.SkipWithError(("no offscreen GL context: " + frame.error).c_str());
        return;
    }
    frame.renderer.SetShadowMapSize(static_cast<int>(state.range(1)));
    for (int i = 0; i < 3; ++i) frame.Draw();  // warm up: uploads and list growth
    glFinish();
    double buildMs = 0.0;
    double sceneMs = 0.0;
    const long long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        frame.Draw();
        buildMs += frame.renderer.stats().cpuMilliseconds;
        sceneMs += frame.renderer.stats().sceneMilliseconds;
        state.PauseTiming();
        glFinish();  // the GPU's (llvmpipe's) work stays out of the timing
        state.ResumeTiming();
    }
    ReportStats(state, frame.renderer, buildMs, sceneMs, gAllocations.load() - allocationsBefore);
}
// Day with sun shadows (1024, the medium quality's map), day without, night (the moon casts none).
BENCHMARK(BM_DemoFrameBuild)
    ->Args({0, 1024})
    ->Args({0, 0})
    ->Args({1, 1024})
    ->ArgNames({"night", "shadow_map"})
    ->Unit(benchmark::kMillisecond);

// A whole frame including the rasterisation (llvmpipe on the CPU here) and a
// read-back, as a screenshot takes it: a reference figure for frames per second.
void BM_DemoFrameFinished(benchmark::State& state) {
    DemoFrame frame;
    if (!frame.Open(false)) {
        state.SkipWithError(("no offscreen GL context: " + frame.error).c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) frame.Draw();
    glFinish();
    double buildMs = 0.0;
    double sceneMs = 0.0;
    const long long allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        frame.Draw();
        buildMs += frame.renderer.stats().cpuMilliseconds;
        sceneMs += frame.renderer.stats().sceneMilliseconds;
        glFinish();
    }
    ReportStats(state, frame.renderer, buildMs, sceneMs, gAllocations.load() - allocationsBefore);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoFrameFinished)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sr
