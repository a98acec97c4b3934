#pragma once

#include <functional>

#include "platform/services/DependencyStatus.h"

namespace sr {

/// The app-services SDK: its dependency check and the switch of its analytics collection.
class IAppServices {
public:
    using CheckDone = std::function<void(DependencyStatus)>;

    virtual ~IAppServices() = default;
    /// Checks (and where it can, fixes) the SDK's native dependencies off the
    /// main thread; `done` runs on the main thread with the outcome.
    virtual void CheckAndFixDependenciesAsync(CheckDone done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool IsAnalyticsCollectionEnabled() const = 0;
};

}  // namespace sr
