#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "socialfeatures", consumed by `SocialFeaturesConfigManager`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct SocialFeaturesConfig {
    /// The community invite link shipped with the game.
    static constexpr const char* DefaultDiscordServerURL = "https://discord.gg/streetracer";

    static constexpr const char* RemoteKey = "socialfeatures";

    std::string DiscordServerURL =
        DefaultDiscordServerURL;  ///< link opened by the community button; empty hides the button
};

SR_JSON_RECORD(SocialFeaturesConfig, DiscordServerURL)

}  // namespace sr
