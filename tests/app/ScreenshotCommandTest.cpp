#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/PixelImage.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotCommandTest, BadOptionsAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"screenshot", "--size", "12x34"},  // too small
        {"screenshot", "--size", "1280"},   // no height
        {"screenshot", "--size", "axb"},   {"screenshot", "--size"}, {"screenshot", "--out"},
        {"screenshot", "--out", ""},       {"screenshot", "--fog"},  {"--windowed", "800"},
        {"screenshot", "--track", "x", "--at", "0x10"}, {"screenshot", "--track", "x", "--at", "inf"},
        {"screenshot", "--track", "x", "--at", "+5"},   {"--data-dir", "/dev/null", "prefs", "list"},
    };
    for (const auto& args : bad) EXPECT_EQ(RunCommandLine(args), kExitUsage) << args.back();
}

TEST(ScreenshotCommandTest, ASizeTheContextCannotDrawIsRefusedUpFront) {
    SR_REQUIRE_GL();
    const fs::path out = fs::temp_directory_path() / ("sr_screenshot_big_" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(RunCommandLine({"screenshot", "--size", "16384x16384", "--out", out.string()}), kExitUsage);
    EXPECT_FALSE(fs::exists(out));
}

TEST(ScreenshotCommandTest, WritesThePictureOfTheAskedSize) {
    SR_REQUIRE_GL();
    const fs::path out = fs::temp_directory_path() / ("sr_screenshot_" + std::to_string(::getpid()) + ".png");
    fs::remove(out);
    ASSERT_EQ(RunCommandLine({"screenshot", "--out", out.string(), "--size", "320x200", "--night"}), kExitOk);
    ASSERT_TRUE(fs::exists(out));
    // The PNG header holds the size: width and height as big-endian words at bytes 16..23.
    std::FILE* f = std::fopen(out.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof(header), f), sizeof(header));
    std::fclose(f);
    EXPECT_EQ((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19], 320);
    EXPECT_EQ((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23], 200);
    fs::remove(out);

    // A folder that does not exist: a clear failure, not a crash.
    EXPECT_EQ(RunCommandLine({"screenshot", "--out", "/nonexistent-folder/x.png", "--size", "64x64"}),
              kExitFailure);
}

}  // namespace
}  // namespace sr
