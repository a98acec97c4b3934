#pragma once

#include <functional>
#include <string>

namespace sr {

/// The analytics SDK: initialization and the custom dimension used for the
/// A/B group. Resource and design events are added with the analytics events.
class IAnalyticsService {
public:
    using Ready = std::function<void()>;

    virtual ~IAnalyticsService() = default;
    /// Starts the SDK; `onReady` runs once on the main thread when it is ready.
    virtual void Initialize(Ready onReady) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetCustomDimension01(const std::string& value) = 0;
    virtual const std::string& CustomDimension01() const = 0;
};

}  // namespace sr
