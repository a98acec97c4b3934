#include "platform/services/LocalConsentService.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace sr {

void LocalConsentService::Initialize(Ready onReady, Failed) {
    ConsentReadyStatus status;
    status.shouldCollectConsent = settings_.consentRequired;
    mainThread_.Post([onReady = std::move(onReady), status] { onReady(status); });
}

void LocalConsentService::ShowFirstLayer(Dismissed onDismissed) {
    const ConsentTemplateIds& ids = settings_.consentTemplates;
    const bool granted = settings_.consentDialogAccepts;
    std::vector<ServiceConsent> answers;
    for (const std::string* id : {&ids.appServices, &ids.adMediation, &ids.attribution, &ids.analytics,
                                  &ids.adNetworkA, &ids.adNetworkB}) {
        answers.push_back({*id, granted});
    }
    mainThread_.Post(
        [onDismissed = std::move(onDismissed), answers = std::move(answers)] { onDismissed(answers); });
}

}  // namespace sr
