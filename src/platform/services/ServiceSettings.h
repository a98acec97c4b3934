#pragma once

#include <string>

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
/// with each service, and where analytics goes.
/// Shipped in assets/settings/services.json; a data folder may override any
/// field in its own settings.json.
struct ServiceSettings {
    /// Whether the player must be asked before analytics, attribution and
    /// personalised ads (false: a deployment where no consent is needed).
    bool consentRequired = true;
    ConsentTemplateIds consentTemplates;
    /// The attribution SDK's developer key: never logged in full.
    std::string attributionDevKey = "sr-local-attribution-developer-key";
    /// The ad mediation SDK key (86 letters, digits, "-" and "_").
    std::string adMediationSdkKey;
    std::string interstitialUnitId = "0a1b2c3d4e5f6a7b";  ///< 16 lower-case hexadecimal digits
    std::string rewardedUnitId = "7b6a5f4e3d2c1b0a";      ///< 16 lower-case hexadecimal digits
    std::string mediationPlatformName = "local";
    /// Where analytics batches are posted (http or https); empty: they stay in the data folder.
    std::string analyticsUploadUrl;
    int analyticsUploadTimeoutSeconds = 5;  ///< connect and read time-out of one post
    int analyticsFileKiB = 64;              ///< size of one analytics file before it is sealed
    int analyticsFiles = 15;                ///< sealed analytics files kept before the oldest is dropped
    /// Address of the remote configuration document (http or https); empty: none.
    /// `--remote-config URL` overrides it for one run.
    std::string remoteConfigUrl;
    /// Bound of the remote configuration fetch in milliseconds (100 to 60000).
    int remoteConfigTimeoutMs = 3000;
    /// Largest remote configuration document accepted, in bytes (1 KiB to 64 MiB).
    int remoteConfigMaxBytes = 1 << 20;
};
SR_JSON_RECORD(ServiceSettings, consentRequired, consentTemplates, attributionDevKey, adMediationSdkKey,
               interstitialUnitId, rewardedUnitId, mediationPlatformName, analyticsUploadUrl,
               analyticsUploadTimeoutSeconds, analyticsFileKiB, analyticsFiles, remoteConfigUrl, remoteConfigTimeoutMs,
               remoteConfigMaxBytes)

}  // namespace sr
