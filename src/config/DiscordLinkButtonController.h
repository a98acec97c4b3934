#pragma once

#include "platform/core/Component.h"

namespace sr {

class GameObject;
class IUrlOpener;
struct SocialFeaturesConfigManager;

/// The community button: shown only while there is an invite link, and a
/// press opens the link in the system's browser (only http and https links).
class DiscordLinkButtonController : public Component {
public:
    SocialFeaturesConfigManager* socialFeaturesConfig = nullptr;
    GameObject* DiscordLinkButton = nullptr;
    IUrlOpener* urlOpener = nullptr;

    /// Shows the button only when the link is not empty.
    void Start() override;
    /// Opens the link; a refused or failed opening is logged.
    void OpenDiscordURL();
};

}  // namespace sr
