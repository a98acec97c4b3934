/*
 * Runs the local analytics service against a file in a temporary folder and reads that file back
 * to check what was written. Each test builds its own service, and Start pins the clock and drains
 * the main-thread queue, so expected lines can be compared as exact text. Consent decides whether
 * events reach the disk, and the service's log divides them between one active file and a limited
 * number of sealed ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/store/JsonRecord.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

// OrderedJson keeps the keys in file order, so a later dump() reveals the order in which fields
// were written. A missing file gives an empty list, while a malformed line throws from parse.
std::vector<OrderedJson> ReadLines(const std::filesystem::path& file) {
    std::vector<OrderedJson> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(OrderedJson::parse(line));
    return lines;
}

class AnalyticsLog : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    std::filesystem::path File() const { return folder.Path() / "analytics.jsonl"; }
    void Start(LocalAnalyticsService& service) {
        // The clock is replaced before Initialize because the initialize event is stamped with it
        // too.
        service.SetClock([] { return 1767000000000LL; });
        service.Initialize([] {});
        queue.Drain();
    }

    test::TempFolder folder;
    MainThreadQueue queue;
};

TEST_F(AnalyticsLog, EventsAreWrittenAsOneJsonObjectALineWithTheirFieldsInOrder) {
    LocalAnalyticsService service(queue, File());
    // Consent has to come before Start: an event raised without it is not kept, so the initialize
    // line would be missing and only four lines would remain.
    service.SetConsent(true);
    Start(service);
    service.ResourceEvent(ResourceFlowType::Sink, "Cash", 3000, "Car", "E30");
    service.DesignEvent("UserFlow:RaceMenu:1_Times");
    service.DesignEvent("CarsExploration:E30:CarBought", 2.0);
    service.AdImpressionEvent({"local", "LocalNetwork", "0a1b2c3d4e5f6a7b", "INTER", 0.0125});

    const std::vector<OrderedJson> lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].dump(), R"({"event":"initialize","ts":1767000000000})");
    EXPECT_EQ(lines[1].dump(),
              R"({"event":"resource","flow":"Sink","currency":"Cash","amount":3000,"itemType":"Car","itemId":"E30","ts":1767000000000})");
    EXPECT_EQ(lines[2].dump(), R"({"event":"design","id":"UserFlow:RaceMenu:1_Times","ts":1767000000000})");
    EXPECT_EQ(lines[3].dump(), R"({"event":"design","id":"CarsExploration:E30:CarBought","value":2,"ts":1767000000000})");
    EXPECT_EQ(lines[4].dump(),
              R"({"event":"ad_impression","ad_platform":"local","ad_source":"LocalNetwork","ad_unit_name":"0a1b2c3d4e5f6a7b","ad_format":"INTER","value":0.0125,"currency":"USD","ts":1767000000000})");
}

TEST_F(AnalyticsLog, NothingIsWrittenWithoutConsentAndAWithdrawalDiscardsWhatWasKept) {
    LocalAnalyticsService service(queue, File());
    Start(service);
    service.DesignEvent("UserFlow:RaceMenu:1_Times");
    EXPECT_FALSE(std::filesystem::exists(File()));  // not even an empty file

    service.SetConsent(true);
    service.DesignEvent("UserFlow:RaceMenu:2_Times");
    ASSERT_EQ(ReadLines(File()).size(), 1u);  // the event before the consent is not kept for later
    // Sealing here gives the withdrawal below both a sealed file and an active one to remove.
    ASSERT_TRUE(service.log().SealActive());
    service.DesignEvent("UserFlow:RaceMenu:3_Times");

    service.SetConsent(false);
    service.DesignEvent("UserFlow:RaceMenu:5_Times");
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(service.log().SealedFiles().empty());
}

TEST_F(AnalyticsLog, TheLogSealsFullFilesAndDropsTheOldestBeyondItsCap) {
    // At most 400 bytes a file and two sealed files. A line such as the one for value 10 takes 90
    // bytes with its newline, so no more than four fit in a file and the 40 events overflow the
    // cap many times.
    LocalAnalyticsService service(queue, File(), EventLogLimits{400, 2});
    service.SetConsent(true);
    Start(service);
    LogCapture log;
    for (int i = 0; i < 40; ++i) service.DesignEvent("RacingProgress:BattleWins:" + std::to_string(i) + "_Wins", i);

    const std::vector<std::filesystem::path> sealed = service.log().SealedFiles();
    ASSERT_EQ(sealed.size(), 2u);
    std::uintmax_t total = std::filesystem::file_size(File());
    // Starts below the first value, 0. The initialize line has no value to read, but it sat in the
    // oldest file, which has been dropped by now.
    int lastValue = -1;
    for (const auto& file : sealed) {
        EXPECT_LE(std::filesystem::file_size(file), 400u) << file;
        total += std::filesystem::file_size(file);
        for (const OrderedJson& line : ReadLines(file)) {
            // Oldest first, each file in order: the values only grow.
            EXPECT_GT(line["value"].get<int>(), lastValue);
            lastValue = line["value"].get<int>();
        }
    }
    EXPECT_LE(total, 3u * 400u);
    // The newest event is in the file being written, and dropping was said.
    EXPECT_EQ(ReadLines(File()).back()["value"], 39);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Event log full"));
}

}  // namespace
}  // namespace sr
