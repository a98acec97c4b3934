#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class IAttributionService;

/// Starts the attribution SDK once and keeps its object across scene loads.
class AttributionStarter : public Component {
public:
    void Configure(IAttributionService* service, std::string developerKey) {
        service_ = service;
        developerKey_ = std::move(developerKey);
    }
    /// Keeps the object alive across loads, passes the player's consent (without
    /// it the SDK records nothing), initializes the SDK with the developer key and starts it.
    void StartAttribution(bool consentGiven);

private:
    IAttributionService* service_ = nullptr;
    std::string developerKey_;
};

}  // namespace sr
