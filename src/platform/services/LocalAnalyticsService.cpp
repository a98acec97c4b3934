#include "platform/services/LocalAnalyticsService.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace sr {

void LocalAnalyticsService::Initialize(Ready onReady) {
    if (initialized_) return;
    initialized_ = true;
    log_.Append(OrderedJson{{"event", "initialize"}});
    mainThread_.Post(std::move(onReady));
}

void LocalAnalyticsService::SetCustomDimension01(const std::string& value) {
    customDimension01_ = value;
    log_.Append(OrderedJson{{"event", "customDimension01"}, {"value", value}});
}

}  // namespace sr
