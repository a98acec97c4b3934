#pragma once

#include "platform/services/IAdMediationService.h"

namespace sr {

class MainThreadQueue;

/// The local ad network's mediation: ready on the next main-thread turn.
class LocalAdMediationService : public IAdMediationService {
public:
    explicit LocalAdMediationService(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    void SetSdkKey(const std::string& sdkKey) override { sdkKeySet_ = !sdkKey.empty(); }
    void Initialize(Initialized onInitialized) override;
    void SetHasUserConsent(bool consent) override { userConsent_ = consent; }
    bool HasUserConsent() const override { return userConsent_; }

private:
    MainThreadQueue& mainThread_;
    bool sdkKeySet_ = false;
    bool initializeCalled_ = false;
    bool userConsent_ = false;
};

}  // namespace sr
