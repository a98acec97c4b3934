/*
 * Turns analytics calls into JSON events and appends them to a local event log. Each event method
 * builds its record and passes it to Write, which drops it unless the service is initialized and
 * consent is given, then stamps the time. An optional uploader works on the same log, driven by
 * Update.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace sr {

namespace {

long long WallClockMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// A whole value is written as an integer ("3", not "3.0").
OrderedJson NumberValue(double value) {
    // Infinity equals its own floor, so the finite test must come before the cast, which is
    // undefined for it. The 9e15 limit lies just below 2^53, where doubles still hold each whole
    // number exactly. 3.0 becomes 3, while 2.5 stays a double.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 9e15)
        return static_cast<long long>(value);
    return value;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(MainThreadQueue& mainThread, std::filesystem::path file,
                                             EventLogLimits limits)
    : mainThread_(mainThread), log_(std::move(file), limits), clock_(WallClockMillis) {}

void LocalAnalyticsService::Initialize(Ready onReady) {
    if (initialized_) return;
    // Must be set before Write, which would otherwise drop this event; it is still dropped if
    // consent has not been given yet.
    initialized_ = true;
    Write(OrderedJson{{"event", "initialize"}});
    mainThread_.Post(std::move(onReady));
}

void LocalAnalyticsService::SetConsent(bool given) {
    // Only the change from given to withdrawn empties the log; a repeated refusal does nothing
    // more.
    if (consent_ && !given) {
        // A withdrawn consent covers what was collected and not sent yet.
        log_.DiscardAll();
        Log::Info("Analytics consent withdrawn: collection stopped and unsent events discarded");
    }
    consent_ = given;
}

void LocalAnalyticsService::SetCustomDimension01(const std::string& value) {
    // Kept whether or not Write accepts the event below.
    customDimension01_ = value;
    Write(OrderedJson{{"event", "customDimension01"}, {"value", value}});
}

void LocalAnalyticsService::ResourceEvent(ResourceFlowType flow, std::string_view currency, long long amount,
                                          std::string_view itemType, std::string_view itemId) {
    Write(OrderedJson{{"event", "resource"},
                      {"flow", flow == ResourceFlowType::Source ? "Source" : "Sink"},
                      {"currency", currency},
                      {"amount", amount},
                      {"itemType", itemType},
                      {"itemId", itemId}});
}

void LocalAnalyticsService::DesignEvent(std::string_view eventId) {
    Write(OrderedJson{{"event", "design"}, {"id", eventId}});
}

void LocalAnalyticsService::DesignEvent(std::string_view eventId, double value) {
    Write(OrderedJson{{"event", "design"}, {"id", eventId}, {"value", NumberValue(value)}});
}

void LocalAnalyticsService::AdImpressionEvent(const AdImpression& impression) {
    Write(OrderedJson{{"event", "ad_impression"},
                      {"ad_platform", impression.platform},
                      {"ad_source", impression.source},
                      {"ad_unit_name", impression.unitName},
                      {"ad_format", impression.format},
                      {"value", impression.value},
                      {"currency", "USD"}});
}

void LocalAnalyticsService::Write(OrderedJson event) {
    if (!initialized_ || !consent_) return;
    // Stamped after the gate, with the time at which the event is logged, not sent.
    event["ts"] = clock_();
    log_.Append(event);
}

void LocalAnalyticsService::SetUpload(UploadTransport transport, UploadSchedule schedule) {
    // The old uploader goes before the new one is built, so two never share the log. An empty
    // transport leaves uploading off while events are still logged.
    uploader_.reset();
    if (transport) uploader_ = std::make_unique<AnalyticsUploader>(log_, mainThread_, std::move(transport), schedule);
}

void LocalAnalyticsService::Update(long long nowMicros) {
    // Without consent the uploader is not driven at all, even if one is set.
    if (uploader_ != nullptr && consent_) uploader_->Update(nowMicros);
}

}  // namespace sr
