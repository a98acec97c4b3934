#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace sr {

class MainThreadQueue;
class RotatingEventLog;

/// What one post of a batch came to.
struct UploadResult {
    int status = 0;     ///< the HTTP status; 0 when no answer came (refused, closed, timed out)
    std::string error;  ///< why, when no answer came
    bool Succeeded() const { return status >= 200 && status < 300; }
};

/// Posts one batch (JSON lines) to the collector. Runs on a worker thread and
/// must come back within its own time-outs.
using UploadTransport = std::function<UploadResult(const std::string& body)>;

/// When and how batches go out.
struct UploadSchedule {
    long long flushMicros = 30'000'000;       ///< events wait at most this long before they are sealed and sent
    int maxBackoffSeconds = 64;               ///< retries after failures wait 2, 4, 8 ... up to this many seconds
};

/// Sends the event log's sealed files to the collector, oldest first, one file a
/// post, one post at a time on a worker thread. A file is deleted only once its post was
/// answered with a 2xx status, so a failed post (an error status, a refused or
/// closed connection, a time-out) loses nothing: the file waits for the next
/// try, after a back-off that doubles with every failure in a row. Lines that
/// do not read as JSON (a write cut short by a crash) are left out of a batch.
class AnalyticsUploader {
public:
    AnalyticsUploader(RotatingEventLog& log, MainThreadQueue& mainThread, UploadTransport transport,
                      UploadSchedule schedule = {});
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Called from the main loop with real time since start-up; starts a post when one is due.
    void Update(long long nowMicros);

    bool InFlight() const { return inFlight_; }
    int consecutiveFailures() const { return failures_; }
    long long nextAttemptMicros() const { return nextAttemptMicros_; }
    /// Batches answered with success since start.
    int batchesSent() const { return batchesSent_; }

    /// The JSON lines of `text` that parse as objects, joined again; `skipped` counts the others.
    static std::string ValidLines(const std::string& text, int& skipped);

private:
    void StartPost(const std::filesystem::path& file, std::string body);
    void OnPosted(const std::filesystem::path& file, const UploadResult& result);
    void Failed(const std::string& why);

    RotatingEventLog& log_;
    MainThreadQueue& mainThread_;
    UploadTransport transport_;
    UploadSchedule schedule_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::thread worker_;
    bool inFlight_ = false;
    int failures_ = 0;
    int batchesSent_ = 0;
    long long nowMicros_ = 0;
    long long nextAttemptMicros_ = 0;
    long long lastSealMicros_ = 0;
};

}  // namespace sr
