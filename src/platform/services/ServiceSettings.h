#pragma once

#include <string>

#include "platform/services/LocalAdNetworkSettings.h"
#include "platform/store/JsonRecord.h"

namespace sr {

/// The consent template id of each outside service that asks for consent.
struct ConsentTemplateIds {
    std::string appServices = "srAppServices01";
    std::string adMediation = "srAdMediation01";
    std::string attribution = "srAttribution01";
    std::string analytics = "srAnalytics0001";
    std::string adNetworkA = "srAdNetworkA001";
    std::string adNetworkB = "srAdNetworkB001";
};
SR_JSON_RECORD(ConsentTemplateIds, appServices, adMediation, attribution, analytics, adNetworkA, adNetworkB)

/// Deployment settings of the outside services: identifiers and keys that come
/// with each service, and the answers of dialogs our own UI does not draw yet.
/// Shipped in assets/settings/services.json; a data folder may override any
/// field in its own settings.json.
struct ServiceSettings {
    /// Whether the consent SDK reports that consent must be collected.
    bool consentRequired = false;
    /// The answer of the first-layer consent dialog, per service alike.
    bool consentDialogAccepts = true;
    ConsentTemplateIds consentTemplates;
    /// The attribution SDK's developer key: never logged in full.
    std::string attributionDevKey = "sr-local-attribution-developer-key";
    /// The ad mediation SDK key (86 letters, digits, "-" and "_").
    std::string adMediationSdkKey;
    std::string interstitialUnitId = "0a1b2c3d4e5f6a7b";  ///< 16 lower-case hexadecimal digits
    std::string rewardedUnitId = "7b6a5f4e3d2c1b0a";      ///< 16 lower-case hexadecimal digits
    std::string mediationPlatformName = "local";
    /// The game's own ad network behind the mediation.
    LocalAdNetworkSettings localAdNetwork;
};
SR_JSON_RECORD(ServiceSettings, consentRequired, consentDialogAccepts, consentTemplates, attributionDevKey,
               adMediationSdkKey, interstitialUnitId, rewardedUnitId, mediationPlatformName, localAdNetwork)

}  // namespace sr
