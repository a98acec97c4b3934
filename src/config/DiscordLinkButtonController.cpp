/*
 * Joins the configured invite link to the community button: visibility is settled in Start, and a
 * press passes the link to the system's URL opener.
 */
#include "config/DiscordLinkButtonController.h"

#include "config/SocialFeaturesConfigManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/IUrlOpener.h"

namespace sr {

void DiscordLinkButtonController::Start() {
    const bool hasLink = socialFeaturesConfig != nullptr && !socialFeaturesConfig->DiscordServerURL.empty();
    if (DiscordLinkButton != nullptr) DiscordLinkButton->SetActive(hasLink);
}

void DiscordLinkButtonController::OpenDiscordURL() {
    // The link is tested again here because the settings can change after Start has run.
    if (socialFeaturesConfig == nullptr || urlOpener == nullptr || socialFeaturesConfig->DiscordServerURL.empty())
        return;
    std::string error;
    if (!urlOpener->OpenUrl(socialFeaturesConfig->DiscordServerURL, error))
        Log::Warningf("The community link \"{}\" was not opened: {}", socialFeaturesConfig->DiscordServerURL, error);
}

}  // namespace sr
