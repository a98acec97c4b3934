#pragma once

#include "platform/services/IConsentService.h"
#include "platform/services/ServiceSettings.h"

namespace sr {

class MainThreadQueue;

/// The consent service of this build. Whether consent must be collected is a
/// setting, and until the game draws the first-layer dialog itself, a setting
/// answers it for every service alike. Answers arrive on the main thread.
class LocalConsentService : public IConsentService {
public:
    LocalConsentService(MainThreadQueue& mainThread, const ServiceSettings& settings)
        : mainThread_(mainThread), settings_(settings) {}

    void Initialize(Ready onReady, Failed onError) override;
    void ShowFirstLayer(Dismissed onDismissed) override;

private:
    MainThreadQueue& mainThread_;
    const ServiceSettings& settings_;
};

}  // namespace sr
