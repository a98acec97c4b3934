#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/BootCommand.h"
#include "platform/core/Engine.h"
#include "platform/store/ScratchFolder.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

/// Game seconds a new game's boot takes to reach the garage.
float BootSeconds() {
    ScratchFolder folder("sr-boot-chain");
    Engine engine;
    GameAssetsOptions options;
    options.dataDir = folder.path();
    std::string error;
    std::unique_ptr<GameAssets> assets = GameAssets::Create(engine, options, error);
    EXPECT_NE(assets, nullptr) << error;
    if (!assets) return -1.0f;
    EXPECT_TRUE(RunBootChain(engine, *assets, std::chrono::seconds(10)));
    return engine.time().unscaledTime();
}

TEST(BootChainTest, TakesTheSameFramesEveryRun) {
    // The dependency check answers from a worker thread; however long it takes, the
    // frames the boot runs (and so every clock after it) must not depend on it.
    const float first = BootSeconds();
    EXPECT_GT(first, 0.0f);
    for (int run = 0; run < 4; ++run) EXPECT_EQ(BootSeconds(), first) << "run " << run;
}

}  // namespace
}  // namespace sr
