/*
 * Passes consent to the service on every call, even once it has started, and always before
 * Initialize and Start, which are skipped when it reports itself started.
 */
#include "platform/services/AttributionStarter.h"

#include "platform/core/Log.h"
#include "platform/services/IAttributionService.h"

namespace sr {

void AttributionStarter::StartAttribution(bool consentGiven) {
    // Only an object without a parent is marked.
    if (gameObject().transform().parent() == nullptr) GameObject::DontDestroyOnLoad(gameObject());
    if (service_ == nullptr) {
        Log::Error("AttributionStarter: no attribution service");
        return;
    }
    service_->SetConsent(consentGiven);
    if (service_->IsStarted()) return;
    service_->Initialize(developerKey_);
    service_->Start();
}

}  // namespace sr
