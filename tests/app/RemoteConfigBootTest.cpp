#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/BootCommand.h"
#include "app/CommandLine.h"
#include "config/RemoteConfigController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/PrefStore.h"
#include "platform/store/ScratchFolder.h"
#include "platform/store/TempFolder.h"
#include "scenes/GameAssets.h"
#include "support/LocalHttpServer.h"

namespace sr {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kTimeout = 1000ms;
constexpr const char* kDocument = R"({"abindex":"B","rewards":{"HbC":2000},"quality":{"FPS":30}})";
constexpr const char* kRemoteLine = "Config Origin Remote";
constexpr const char* kCachedLine = "No settings loaded this session; using cached values from a previous session.";
constexpr const char* kDefaultLine = "No settings loaded this session; using default values.";

/// What one boot against a configuration address ended with.
struct BootResult {
    bool reachedGarage = false;
    double seconds = 0.0;
    float cashMultiplier = 0.0f;
    int fpsLimit = 0;
    std::string abIndex;
    std::vector<LogEntry> log;

    bool Logged(const std::string& line) const {
        return std::any_of(log.begin(), log.end(), [&](const LogEntry& e) { return e.message == line; });
    }
    bool LoggedWarning(const std::string& fragment) const {
        return std::any_of(log.begin(), log.end(), [&](const LogEntry& e) {
            return e.level == LogLevel::Warning && e.message.find(fragment) != std::string::npos;
        });
    }
};

/// Boots the game in `folder` with the remote configuration at `url` and a
/// one-second time-out (a data folder setting, as a player would set it).
BootResult Boot(const std::filesystem::path& folder, const std::string& url) {
    {
        std::ofstream settings(folder / "settings.json");
        settings << R"({"remoteConfigTimeoutMs":)" << kTimeout.count() << "}";
    }
    LogCapture capture;
    BootResult result;
    Engine engine;
    GameAssetsOptions options;
    options.dataDir = folder;
    options.remoteConfigUrl = url;
    std::string error;
    std::unique_ptr<GameAssets> assets = GameAssets::Create(engine, options, error);
    EXPECT_NE(assets, nullptr) << error;
    if (!assets) return result;
    const auto start = std::chrono::steady_clock::now();
    result.reachedGarage = RunBootChain(engine, *assets, 10s);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cashMultiplier = assets->rewardsConfigHolder.HighwayBattleCashMult;
    result.fpsLimit = assets->qualitySwitchSettings.FPSLimit;
    result.abIndex = assets->store.GetString("abindex", "");
    result.log = capture.Entries();
    return result;
}

/// A local server answering the ways a configuration server can, good and bad.
class RemoteConfigBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        httplib::Server& server = local.server();
        server.Get("/config.json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kDocument, "application/json");
        });
        server.Get("/error", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("{}", "application/json");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            local.StallUpTo(10s);
            response.set_content(kDocument, "application/json");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"rewards":{"HbC":)", "application/json");
        });
        server.Get("/wrong-type", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"rewards":{"HbC":"double"}})", "application/json");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            std::string body = R"({"rewards":{"HbC":2000},"padding":")";
            body.append(5u << 20, 'x');
            body += "\"}";
            response.set_content(body, "application/json");
        });
        local.Start();
    }

    struct Failure {
        const char* name;
        std::string url;
        const char* reason;  ///< in the warning that names the failure
    };

    std::vector<Failure> Failures() const {
        return {
            {"ServerError", local.Url("/error"), "HTTP 500"},
            {"Stall", local.Url("/stall"), "timed out"},
            {"BrokenJson", local.Url("/broken"), "not valid JSON"},
            {"WrongType", local.Url("/wrong-type"), "rewards.HbC: expected an integer"},
            {"FiveMegabytes", local.Url("/huge"), "too large"},
            {"ClosedConnection", closing.Url("/config.json"), "connection broken"},
            {"Refused", "http://127.0.0.1:" + std::to_string(testing::UnusedLocalPort()) + "/config.json",
             "connection failed"},
            {"Credentials", "https://player:secret@127.0.0.1/config.json?key=secret", "user name or password"},
        };
    }

    testing::LocalHttpServer local;
    testing::ClosingServer closing;
};

// A failed fetch may hold the boot up by at most the time-out and one second.
// The bound is taken over a boot that fetched a good document just before, so
// that a slow machine (a sanitizer build, a loaded runner) loading the garage
// does not count as waiting on the server: the checks show the boot cannot hang
// on it, not how fast the garage loads.
constexpr double kAllowedWait = 1.0 + 1.0;

double BootBound(const testing::LocalHttpServer& server) {
    ScratchFolder folder("sr-remote-boot-baseline");
    return Boot(folder.path(), server.Url("/config.json")).seconds + kAllowedWait;
}

TEST_F(RemoteConfigBootTest, AGoodDocumentIsAppliedStoredAndCached) {
    ScratchFolder folder("sr-remote-boot");
    const BootResult boot = Boot(folder.path(), local.Url("/config.json"));
    ASSERT_TRUE(boot.reachedGarage);
    EXPECT_TRUE(boot.Logged(kRemoteLine));
    EXPECT_TRUE(boot.Logged("Initialized Config rewards"));
    EXPECT_FLOAT_EQ(boot.cashMultiplier, 2.0f);
    EXPECT_EQ(boot.fpsLimit, 30);
    EXPECT_EQ(boot.abIndex, "B");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "remote_config.json"));
}

TEST_F(RemoteConfigBootTest, EveryFailureEndsInTimeWithTheBuiltInValues) {
    for (const Failure& failure : Failures()) {
        const double bound = BootBound(local);
        ScratchFolder folder("sr-remote-boot");
        const BootResult boot = Boot(folder.path(), failure.url);
        ASSERT_TRUE(boot.reachedGarage) << failure.name;
        EXPECT_LT(boot.seconds, bound) << failure.name;
        EXPECT_TRUE(boot.Logged(kDefaultLine)) << failure.name;
        EXPECT_TRUE(boot.LoggedWarning(failure.reason)) << failure.name;
        for (const LogEntry& e : boot.log)
            EXPECT_EQ(e.message.find("secret"), std::string::npos) << failure.name << ": " << e.message;
        EXPECT_FLOAT_EQ(boot.cashMultiplier, 1.0f) << failure.name;
        EXPECT_EQ(boot.fpsLimit, 60) << failure.name;
        EXPECT_EQ(boot.abIndex, "A") << failure.name;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "remote_config.json")) << failure.name;
    }
}

TEST_F(RemoteConfigBootTest, EveryFailureAfterAGoodFetchKeepsTheCachedValues) {
    ScratchFolder folder("sr-remote-boot");
    ASSERT_TRUE(Boot(folder.path(), local.Url("/config.json")).reachedGarage);
    const std::string cached = [&] {
        std::ifstream in(folder.path() / "remote_config.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const Failure& failure : Failures()) {
        const double bound = BootBound(local);
        const BootResult boot = Boot(folder.path(), failure.url);
        ASSERT_TRUE(boot.reachedGarage) << failure.name;
        EXPECT_LT(boot.seconds, bound) << failure.name;
        EXPECT_TRUE(boot.Logged(kCachedLine)) << failure.name;
        EXPECT_FLOAT_EQ(boot.cashMultiplier, 2.0f) << failure.name;
        EXPECT_EQ(boot.abIndex, "B") << failure.name;
        std::ifstream in(folder.path() / "remote_config.json");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), cached)
            << failure.name << ": a failed fetch leaves the cache as it was";
    }
}

TEST_F(RemoteConfigBootTest, ADamagedCacheFallsBackToTheBuiltInValues) {
    ScratchFolder folder("sr-remote-boot");
    {
        std::ofstream cache(folder.path() / "remote_config.json");
        cache << R"({"rewards":{"HbC":)";
    }
    const BootResult boot = Boot(folder.path(), local.Url("/error"));
    ASSERT_TRUE(boot.reachedGarage);
    EXPECT_TRUE(boot.Logged(kDefaultLine));
    EXPECT_TRUE(boot.LoggedWarning("the cache"));
    EXPECT_FLOAT_EQ(boot.cashMultiplier, 1.0f);
}

TEST(ServiceAddressOptionTest, AnAddressThatCannotBeReachedIsRefusedBeforeTheRun) {
    const struct {
        const char* option;
        const char* address;
    } cases[] = {
        {"--remote-config", "ftp://127.0.0.1/config.json"},
        {"--remote-config", "config.json"},
        {"--analytics-url", "http://"},
        {"--analytics-url", "https://user:secret@127.0.0.1/events"},
    };
    test::TempFolder data;
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommandLine({"--data-dir", data.Path().string(), c.option, c.address, "boot"}), kExitUsage)
            << c.option << " " << c.address;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.option), std::string::npos) << err;
        EXPECT_EQ(err.find("secret"), std::string::npos) << "a password in an address is not echoed";
    }
    EXPECT_FALSE(std::filesystem::exists(PrefStore::FileIn(data.Path()))) << "a refused run boots nothing";
}

TEST(RemoteConfigExampleTest, TheShippedExampleIsAcceptedWhole) {
    std::ifstream in(std::string(SR_SOURCE_DIR) + "/examples/remote-config/config.json");
    const OrderedJson document = OrderedJson::parse(in, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(document.is_object());
    std::string error;
    EXPECT_TRUE(RemoteConfigController::CheckDocument(document, error)) << error;
    EXPECT_EQ(document.size(), 13u) << "abindex and the twelve records";
}

}  // namespace
}  // namespace sr
