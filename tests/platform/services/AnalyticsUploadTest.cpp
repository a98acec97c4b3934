/*
 * Runs the uploader against an HTTP server inside the test, from events in the log to the bodies
 * that arrive. Write seals events into a file, and Tick hands the uploader a made-up time and then
 * pumps the main-thread queue until the post is settled. The server's handlers run on another
 * thread, so the accepted bodies are shared under the mutex and the count of failures to play is
 * atomic. Because the schedule follows the time passed to Tick, back-off can be tested without
 * waiting for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/HttpUploadTransport.h"
#include "platform/services/RotatingEventLog.h"
#include "platform/store/TempFolder.h"
#include "support/LocalHttpServer.h"

namespace sr {
namespace {

using namespace std::chrono_literals;
constexpr long long kSecond = 1'000'000;

/// The event log of a data folder, a main-thread queue and an uploader posting
/// through the game's HTTP transport to a server of the test.
class AnalyticsUpload : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    /// Writes `count` events into the log and seals them into one file.
    void Write(int count) {
        // The ids carry on from one call to the next, so Write(2) followed by Write(1) gives one
        // file with e0 and e1 and another with e2.
        for (int i = 0; i < count; ++i) log.Append(OrderedJson{{"event", "design"}, {"id", "e" + std::to_string(next++)}});
        ASSERT_TRUE(log.SealActive());
    }
    /// One update at `now`, then the main thread's work until the post has answered.
    void Tick(AnalyticsUploader& uploader, long long now) {
        uploader.Update(now);
        // This deadline is real time, unlike `now`, and is longer than the transports' timeouts of
        // 2 and 3 s. Draining belongs inside the loop because the outcome comes back through the
        // queue. If the update sent nothing, the loop is skipped.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (uploader.InFlight() && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(uploader.InFlight()) << "the post never answered";
    }
    std::vector<std::string> Received() {
        std::lock_guard lock(mutex);
        return received;
    }

    test::TempFolder folder;
    RotatingEventLog log{folder.Path() / "analytics.jsonl"};
    MainThreadQueue queue;
    testing::LocalHttpServer collector;
    std::mutex mutex;
    std::vector<std::string> received;  ///< the bodies the collector accepted
    std::atomic<int> failuresLeft{0};   ///< posts the collector answers with 500 first
    int next = 0;
};

TEST_F(AnalyticsUpload, BatchesGoOutOldestFirstAndLeaveTheFolderOnlyOnceAccepted) {
    collector.server().Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
        // Refused posts return before the body is recorded, so `received` holds accepted batches
        // only.
        if (failuresLeft > 0) {
            --failuresLeft;
            response.status = 500;
            return;
        }
        std::lock_guard lock(mutex);
        received.push_back(request.get_header_value("Content-Type") + "\n" + request.body);
        response.set_content("ok", "text/plain");
    });
    collector.Start();
    AnalyticsUploader uploader(log, queue, MakeHttpUploadTransport(collector.Url("/collect"), 3s));
    Write(2);
    Write(1);

    // A 500 keeps the file and backs off 2 s, then 4 s.
    failuresLeft = 2;
    Tick(uploader, 0);
    EXPECT_EQ(log.SealedFiles().size(), 2u);
    EXPECT_EQ(uploader.nextAttemptMicros(), 2 * kSecond);
    // One failure is still left to play, so an attempt made here would raise the count to 2. The
    // next one, at 2 s, does fail and adds 4 s, giving 6 s.
    Tick(uploader, 1 * kSecond);  // too early: nothing is sent
    EXPECT_EQ(uploader.consecutiveFailures(), 1);
    Tick(uploader, 2 * kSecond);
    EXPECT_EQ(uploader.nextAttemptMicros(), 6 * kSecond);
    EXPECT_TRUE(Received().empty());

    // Then the collector takes them, oldest first, one file a post.
    Tick(uploader, 6 * kSecond);
    // The time is the same as in the call before: an accepted post imposes no wait on the next
    // file.
    Tick(uploader, 6 * kSecond);
    EXPECT_EQ(Received(), (std::vector<std::string>{
                              "application/x-ndjson\n{\"event\":\"design\",\"id\":\"e0\"}\n{\"event\":\"design\",\"id\":\"e1\"}\n",
                              "application/x-ndjson\n{\"event\":\"design\",\"id\":\"e2\"}\n"}));
    EXPECT_TRUE(log.SealedFiles().empty());
    EXPECT_EQ(uploader.consecutiveFailures(), 0);
    EXPECT_EQ(uploader.batchesSent(), 2);
}

TEST_F(AnalyticsUpload, EventsStillBeingWrittenGoOutOnceTheyHaveWaitedTheirWhile) {
    collector.server().Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        received.push_back(request.body);
        response.status = 204;  // accepted, nothing to say
    });
    collector.Start();
    UploadSchedule schedule;
    schedule.flushMicros = 30 * kSecond;
    AnalyticsUploader uploader(log, queue, MakeHttpUploadTransport(collector.Url("/collect"), 3s), schedule);
    // The test never seals this event itself, so the uploader has to. At 31 s the 30 s wait counts
    // as over although the first Tick was only 21 s earlier, so the wait does not start at that
    // first update.
    log.Append(OrderedJson{{"event", "design"}, {"id", "late"}});
    Tick(uploader, 10 * kSecond);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(log.ActiveHoldsEvents());
    Tick(uploader, 31 * kSecond);
    EXPECT_EQ(Received(), (std::vector<std::string>{"{\"event\":\"design\",\"id\":\"late\"}\n"}));
    EXPECT_FALSE(log.ActiveHoldsEvents());
    EXPECT_TRUE(log.SealedFiles().empty());
}

struct LostPostCase {
    const char* name;
    bool closeConnection;  ///< else nobody listens at all
};

class AnalyticsUploadLost : public AnalyticsUpload, public ::testing::WithParamInterface<LostPostCase> {};

TEST_P(AnalyticsUploadLost, APostWithoutAnAnswerLosesNothing) {
    // Already holds its port when `gone` is created below, so the refused address cannot turn out
    // to be this server's.
    testing::ClosingServer closing;
    // A port that nobody listens on: the closing server's, once it is gone.
    std::string refusedUrl;
    {
        testing::ClosingServer gone;
        refusedUrl = gone.Url("/collect");
    }
    const std::string url = GetParam().closeConnection ? closing.Url("/collect") : refusedUrl;
    AnalyticsUploader uploader(log, queue, MakeHttpUploadTransport(url, 2s));
    Write(3);
    LogCapture captured;
    Tick(uploader, 0);
    // 2 s is where the first back-off ends, so this is a second real attempt on the same file.
    Tick(uploader, 2 * kSecond);
    EXPECT_EQ(uploader.consecutiveFailures(), 2);
    ASSERT_EQ(log.SealedFiles().size(), 1u);
    EXPECT_GT(std::filesystem::file_size(log.SealedFiles().front()), 0u);
    EXPECT_TRUE(captured.Contains(LogLevel::Warning, "Analytics upload failed"));
    EXPECT_TRUE(captured.Contains(LogLevel::Warning, "the events are kept"));
}

// The last argument turns each case's name into the test's suffix, which GoogleTest requires to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, AnalyticsUploadLost,
                         ::testing::Values(LostPostCase{"ClosedConnection", true}, LostPostCase{"Refused", false}),
                         [](const ::testing::TestParamInfo<LostPostCase>& info) { return std::string(info.param.name); });

TEST(AnalyticsUploadBody, LinesThatAreNotJsonObjectsAreLeftOut) {
    int skipped = 0;
    // Of the five lines, the broken object and the array count as skipped, while the empty line is
    // dropped uncounted. The last line had no newline and gains one.
    EXPECT_EQ(AnalyticsUploader::ValidLines("{\"a\":1}\n{\"b\":\n[1]\n\n{\"c\":2}", skipped), "{\"a\":1}\n{\"c\":2}\n");
    EXPECT_EQ(skipped, 2);

    const std::string deep = "{\"d\":" + std::string(200000, '[') + std::string(200000, ']') + ",\"e\":1}";
    // The deep line is a well-formed object but is left out for its nesting. The count is 1 rather
    // than 3 because each call sets `skipped` afresh.
    EXPECT_EQ(AnalyticsUploader::ValidLines(deep + "\n{\"c\":2}", skipped), "{\"c\":2}\n");
    EXPECT_EQ(skipped, 1);
}

}  // namespace
}  // namespace sr
