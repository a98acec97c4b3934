#pragma once

#include <chrono>
#include <memory>

#include "platform/services/AnalyticsUploader.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/RotatingEventLog.h"

namespace sr {

class MainThreadQueue;

/// Analytics events appended as JSON lines to a size-capped, rotating log in
/// the data folder, and, when an upload is set up, posted from there in
/// batches. Only with the player's consent: until it is given no file is
/// made, and events raised meanwhile are dropped. Events carry what the game
/// reports and the time; nothing about the player or the machine.
class LocalAnalyticsService : public IAnalyticsService {
public:
    /// Wall-clock time of an event in milliseconds since 1970 (tests fix it).
    using Clock = std::function<long long()>;

    LocalAnalyticsService(MainThreadQueue& mainThread, std::filesystem::path file, EventLogLimits limits = {});

    void Initialize(Ready onReady) override;
    bool IsInitialized() const override { return initialized_; }
    void SetConsent(bool given) override;
    bool HasConsent() const override { return consent_; }
    void SetCustomDimension01(const std::string& value) override;
    const std::string& CustomDimension01() const override { return customDimension01_; }

    void ResourceEvent(ResourceFlowType flow, std::string_view currency, long long amount, std::string_view itemType,
                       std::string_view itemId) override;
    void DesignEvent(std::string_view eventId) override;
    void DesignEvent(std::string_view eventId, double value) override;
    void AdImpressionEvent(const AdImpression& impression) override;
    void Update(long long nowMicros) override;

    /// Posts the log's batches through `transport` from now on (an empty one stops uploads).
    void SetUpload(UploadTransport transport, UploadSchedule schedule = {});
    const AnalyticsUploader* uploader() const { return uploader_.get(); }

    RotatingEventLog& log() { return log_; }
    void SetClock(Clock clock) { clock_ = std::move(clock); }

private:
    /// Writes `event` with its time, when the SDK is up and consent is given.
    void Write(OrderedJson event);

    MainThreadQueue& mainThread_;
    RotatingEventLog log_;
    std::unique_ptr<AnalyticsUploader> uploader_;
    Clock clock_;
    bool initialized_ = false;
    bool consent_ = false;
    std::string customDimension01_;
};

}  // namespace sr
