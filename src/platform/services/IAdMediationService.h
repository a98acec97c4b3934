#pragma once

#include <functional>
#include <string>

namespace sr {

/// The ad mediation SDK: the parts the start-up uses. Loading and showing ads
/// are added with the ad placements.
class IAdMediationService {
public:
    using Initialized = std::function<void()>;

    virtual ~IAdMediationService() = default;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    /// Starts the SDK; `onInitialized` runs once on the main thread when it is ready.
    virtual void Initialize(Initialized onInitialized) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual bool HasUserConsent() const = 0;
};

}  // namespace sr
