/*
 * Writes attribution calls as JSON lines to the event log, behind two gates. `Initialize` has to
 * receive a non-empty key before `Start` has any effect, and events are kept only after `Start`
 * and while consent is given. Consent is read at each call, so an event raised without it is
 * dropped, not queued for later.
 */
#include "platform/services/LocalAttributionService.h"

#include "platform/core/Log.h"

namespace sr {

// A 12-character key "abcdefghijkl" becomes "abcd...(12 characters)"; one of 11 characters shows
// only "...(11 characters)".
std::string LocalAttributionService::MaskedKey(const std::string& key) {
    constexpr std::size_t kShown = 4;
    // Short keys show nothing: four characters of a six-character key say too much.
    const std::string shown = key.size() >= 3 * kShown ? key.substr(0, kShown) : std::string();
    return shown + "...(" + std::to_string(key.size()) + " characters)";
}

void LocalAttributionService::Initialize(const std::string& developerKey) {
    maskedKey_ = MaskedKey(developerKey);
    initialized_ = !developerKey.empty();
    if (!initialized_) Log::Error("Attribution: no developer key is set; attribution stays off");
}

void LocalAttributionService::Start() {
    if (!initialized_ || started_) return;
    // Set before consent is looked at, so the start line is written at most once, and consent
    // given later lets events through without one.
    started_ = true;
    Log::Infof("Attribution started with developer key {}", maskedKey_);
    if (consent_) log_.Append(OrderedJson{{"event", "start"}, {"devKey", maskedKey_}});
}

void LocalAttributionService::SendEvent(const std::string& name,
                                        const std::map<std::string, std::string>& values) {
    if (!started_ || !consent_) return;
    OrderedJson event{{"event", name}, {"values", values}};
    log_.Append(event);
}

void LocalAttributionService::LogAdRevenue(const AttributionAdRevenue& revenue) {
    if (!started_ || !consent_) return;
    log_.Append(OrderedJson{{"event", "ad_revenue"},
                            {"network", revenue.networkName},
                            {"mediation", revenue.mediationType},
                            {"revenue", revenue.revenue},
                            {"currency", revenue.currency},
                            {"values", revenue.extra}});
}

}  // namespace sr
