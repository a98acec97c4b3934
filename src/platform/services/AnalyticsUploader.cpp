/*
 * Drains the event log to a collector: Update picks the oldest sealed file, ValidLines filters it,
 * and StartPost sends it from a worker thread. The worker hands its result to the main thread
 * queue, where OnPosted removes the file or Failed sets the back-off. The upload state is
 * therefore changed only on the main thread, and inFlight_ holds back the next post until the
 * answer has been handled.
 */
#include "platform/services/AnalyticsUploader.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/resources/RegularFile.h"
#include "platform/services/RotatingEventLog.h"
#include "platform/store/JsonNesting.h"
#include "platform/store/JsonRecord.h"

namespace sr {

AnalyticsUploader::AnalyticsUploader(RotatingEventLog& log, MainThreadQueue& mainThread, UploadTransport transport,
                                     UploadSchedule schedule)
    : log_(log), mainThread_(mainThread), transport_(std::move(transport)), schedule_(schedule) {}

AnalyticsUploader::~AnalyticsUploader() {
    // Dropped before the join, so a result that arrives during the wait is discarded and callbacks
    // already queued find the pointer expired and leave this object alone.
    alive_.reset();
    if (worker_.joinable()) worker_.join();  // the transport's own time-outs bound the wait
}

std::string AnalyticsUploader::ValidLines(const std::string& text, int& skipped) {
    std::string out;
    out.reserve(text.size());
    skipped = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still taken, and gets one in the output if it is valid.
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (!line.empty()) {
            // A damaged line nested past any event is left out like any other damage.
            bool tooDeep = false;
            const OrderedJson parsed = ParseJsonWithinNesting(line, &tooDeep);
            // Valid JSON that is not an object, such as 42, is skipped too. Empty lines are
            // neither kept nor counted.
            if (parsed.is_object() && !tooDeep) {
                out.append(line);
                out += '\n';
            } else {
                ++skipped;
            }
        }
        start = end + 1;
    }
    return out;
}

void AnalyticsUploader::Update(long long nowMicros) {
    nowMicros_ = nowMicros;
    if (inFlight_ || nowMicros < nextAttemptMicros_) return;
    std::vector<std::filesystem::path> sealed = log_.SealedFiles();
    if (sealed.empty()) {
        // Nothing sealed: what is being written goes out once it has waited its while.
        if (nowMicros - lastSealMicros_ < schedule_.flushMicros) return;
        // Set before sealing is tried, so an attempt that yields nothing waits a full flush period
        // before the next.
        lastSealMicros_ = nowMicros;
        if (!log_.SealActive()) return;
        sealed = log_.SealedFiles();
        if (sealed.empty()) return;
    }
    const std::filesystem::path& oldest = sealed.front();
    std::string error;
    const std::optional<std::string> text = RegularFile::ReadAll(oldest, error);
    if (!text) {
        Log::Errorf("Analytics upload: {} {}; it is left out", oldest.filename().string(), error);
        // An unreadable file is removed because it would otherwise stay the oldest and hold up
        // those behind it.
        log_.Remove(oldest);
        return;
    }
    int skipped = 0;
    std::string body = ValidLines(*text, skipped);
    if (skipped > 0)
        Log::Warningf("Analytics upload: {} unreadable line(s) of {} left out", skipped, oldest.filename().string());
    // With no usable line there is nothing to post; the next Update takes the following file.
    if (body.empty()) {
        log_.Remove(oldest);
        return;
    }
    StartPost(oldest, std::move(body));
}

void AnalyticsUploader::StartPost(const std::filesystem::path& file, std::string body) {
    // Assigning to a thread that is still joinable would end the program, so the finished one is
    // joined first.
    if (worker_.joinable()) worker_.join();  // the last post has answered already
    inFlight_ = true;
    // The worker gets its own copies of the file path, body and transport, and a weak pointer that
    // does not keep the alive mark in being.
    worker_ = std::thread([this, file, body = std::move(body), alive = std::weak_ptr<bool>(alive_),
                           transport = transport_]() mutable {
        UploadResult result = transport ? transport(body) : UploadResult{0, "no transport"};
        if (alive.expired()) return;
        mainThread_.Post([this, file, result = std::move(result), alive] {
            // Checked again on the main thread, since the uploader may have been destroyed while
            // the callback was queued.
            if (alive.lock()) OnPosted(file, result);
        });
    });
}

void AnalyticsUploader::OnPosted(const std::filesystem::path& file, const UploadResult& result) {
    inFlight_ = false;
    if (!result.Succeeded()) {
        Failed(result.status != 0 ? "status " + std::to_string(result.status) : result.error);
        return;
    }
    log_.Remove(file);
    ++batchesSent_;
    if (failures_ > 0) Log::Infof("Analytics upload works again after {} failed tries", failures_);
    failures_ = 0;
    nextAttemptMicros_ = nowMicros_;  // the next file, if any, goes at once
}

void AnalyticsUploader::Failed(const std::string& why) {
    ++failures_;
    // The first failure waits 2 s, the third 8 s and the sixth 64 s, the default limit. Capping
    // the shift at 16 keeps it from overflowing after a long run of failures.
    const int seconds = std::min(schedule_.maxBackoffSeconds, 1 << std::min(failures_, 16));
    nextAttemptMicros_ = nowMicros_ + static_cast<long long>(seconds) * 1'000'000;
    Log::Warningf("Analytics upload failed ({}); the events are kept and sent again in {} s", why, seconds);
}

}  // namespace sr
