#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sr {

/// The consent SDK's ready status.
struct ConsentReadyStatus {
    bool shouldCollectConsent = false;  ///< the first-layer dialog must be shown
};

/// One per-service answer of the consent dialog.
struct ServiceConsent {
    std::string templateId;  ///< the service's consent template id
    bool granted = false;
};

/// The consent SDK: initialization, the first-layer consent dialog and the
/// player's standing answer.
class IConsentService {
public:
    using Ready = std::function<void(const ConsentReadyStatus&)>;
    using Failed = std::function<void(const std::string& message)>;
    using Dismissed = std::function<void(const std::vector<ServiceConsent>&)>;

    virtual ~IConsentService() = default;
    /// Starts the SDK; exactly one of the callbacks runs later on the main thread.
    virtual void Initialize(Ready onReady, Failed onError) = 0;
    /// Shows the first-layer dialog; `onDismissed` runs on the main thread with the answers.
    virtual void ShowFirstLayer(Dismissed onDismissed) = 0;
    /// Whether the player has agreed to analytics, attribution and personalised ads.
    virtual bool ConsentGiven() const = 0;
};

}  // namespace sr
