/*
 * Times the engine's frame loop under three loads: small components being updated, routines
 * resumed every frame, and routines that stay asleep. Each benchmark owns a fresh Engine, fills
 * its active scene before the timed loop, and then runs one RunFrame per iteration, so the set-up
 * is never part of the figure.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace sr {
namespace {

class Spinner : public Component {
public:
    void Update() override { angle += 0.5f; }
    float angle = 0.0f;
};

class Mover : public Component {
public:
    void Update() override { distance += speed; }
    float distance = 0.0f;
    float speed = 1.0f;
};

class Ticker : public Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// One frame of 1000 objects with three components each (one physics step,
// Update and LateUpdate passes). Reported per component update.
void BM_FrameOf1000ObjectsWith3Components(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = scene.CreateGameObject("object");
        go.AddComponent<Spinner>();
        go.AddComponent<Mover>();
        go.AddComponent<Ticker>();
    }
    // One frame is run untimed, so whatever the engine does only on a first frame stays out of the
    // measurement.
    engine.RunFrames(1);
    for (auto _ : state) engine.RunFrame(20000);
    state.SetItemsProcessed(state.iterations() * 3000);
    // The rate flag divides the count by elapsed time and the invert flag flips that, giving
    // seconds per update: 30 us for 3000 updates is 1e-8 s, printed as 10n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 3000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf1000ObjectsWith3Components)->Unit(benchmark::kMicrosecond);

class Host : public Component {};

Routine EveryFrame() {
    // The loop never ends, so all 1000 routines are still waiting at every timed frame.
    for (;;) co_await NextFrame();
}

// Resuming 1000 routines that all wait for the next frame.
void BM_Resume1000WaitingRoutines(benchmark::State& state) {
    Engine engine;
    Host& host = engine.scenes().activeScene().CreateGameObject("host").AddComponent<Host>();
    for (int i = 0; i < 1000; ++i) host.StartRoutine(EveryFrame());
    engine.RunFrames(1);
    for (auto _ : state) engine.RunFrame(20000);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

Routine LongWait() { co_await WaitSeconds(1e6f); }

// The cost of 1000 routines that are waiting but not due.
void BM_Scan1000SleepingRoutines(benchmark::State& state) {
    Engine engine;
    Host& host = engine.scenes().activeScene().CreateGameObject("host").AddComponent<Host>();
    for (int i = 0; i < 1000; ++i) host.StartRoutine(LongWait());
    for (auto _ : state) engine.RunFrame(20000);
}
BENCHMARK(BM_Scan1000SleepingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
