// Heap allocations of the drawn battle in steady play: the frame's simulation,
// its 3D picture, the HUD with its text, and ImGui's draw lists.

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "app/OffscreenBattle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMemoryPool.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

/// ImGui allocates through functions of its own (malloc by default), past the global
/// allocation functions the test binary counts: these count its blocks too.
std::atomic<std::size_t> gImGuiAllocations{0};
void* CountingImGuiAlloc(std::size_t size, void*) {
    gImGuiAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountingImGuiFree(void* block, void*) { std::free(block); }

/// Ours, ImGui's and those of Bullet's that its pool could not serve.
std::size_t HeapAllocations() {
    return testing::AllocationCount() + gImGuiAllocations.load(std::memory_order_relaxed) +
           BulletMemoryPool::HeapAllocations();
}

struct DrawnBattle {
    const char* name;
    const char* track;
    bool phoneProfile;  ///< the on-screen driving controls drawn over the picture
};

void PrintTo(const DrawnBattle& value, std::ostream* out) { *out << value.name; }

class BattleFrameAllocation : public ::testing::TestWithParam<DrawnBattle> {
protected:
    void SetUp() override {
        SR_REQUIRE_GL();
        ImGui::SetAllocatorFunctions(CountingImGuiAlloc, CountingImGuiFree);
        Log::SetMinimumLevel(LogLevel::Warning);
    }
    void TearDown() override { Log::SetMinimumLevel(LogLevel::Info); }
};

TEST_P(BattleFrameAllocation, DrawnFramesInSteadyPlayAllocateNothing) {
    OffscreenBattle::Options options;
    options.track = GetParam().track;
    options.width = 640;
    options.height = 360;
    options.samples = 1;
    options.phoneProfile = GetParam().phoneProfile;
    options.withSound = true;
    options.makeContext = false;  // the tests' shared context
    std::string error;
    const std::size_t imguiBeforeCreate = gImGuiAllocations.load();
    auto battle = OffscreenBattle::Create(options, error);
    ASSERT_NE(battle, nullptr) << error;
    ASSERT_GT(gImGuiAllocations.load(), imguiBeforeCreate) << "ImGui's blocks are counted";
    // Into the race, then a second of drawn frames: uploads, first draws and list growth.
    battle->RunUntil(7.0f);
    const auto frame = [&] {
        battle->engine().RunFrames(1);
        battle->Draw();
    };
    for (int i = 0; i < 50; ++i) frame();
    const std::size_t ours = testing::AllocationCount();
    const std::size_t imgui = gImGuiAllocations.load();
    const std::size_t before = HeapAllocations();
    // Four seconds of play at the game step, every frame drawn: the cars race, traffic
    // passes, the HUD's numbers and the clock change.
    for (int i = 0; i < 200; ++i) frame();
    const std::size_t during = HeapAllocations() - before;
    const std::size_t oursDuring = testing::AllocationCount() - ours;
    const std::size_t imguiDuring = gImGuiAllocations.load() - imgui;
    EXPECT_EQ(during, 0u) << oursDuring << " of ours, " << imguiDuring << " of ImGui's";
    EXPECT_GT(battle->sceneTime(), 11.9f);
    EXPECT_GT(battle->renderer().stats().drawCalls, 50) << "the frames drew the battle";
    EXPECT_GT(battle->ui().elementsDrawn(), 10) << "and its HUD";
}

INSTANTIATE_TEST_SUITE_P(Battles, BattleFrameAllocation,
                         ::testing::Values(DrawnBattle{"DayDesktop", "Midday Highway", false},
                                           DrawnBattle{"NightDesktop", "Harbor Night Run", false},
                                           DrawnBattle{"DayPhone", "Midday Highway", true}),
                         [](const ::testing::TestParamInfo<DrawnBattle>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sr
