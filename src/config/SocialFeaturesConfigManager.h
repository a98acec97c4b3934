#pragma once

#include <string>

#include "config/SocialFeaturesConfig.h"

namespace sr {

/// The community features' settings, a data asset for the whole run: the
/// invite link of the community button. The "socialfeatures" remote record
/// replaces it; an empty link hides the button.
struct SocialFeaturesConfigManager {
    std::string DiscordServerURL;

    void InitializeFromConfig(const SocialFeaturesConfig& config) { DiscordServerURL = config.DiscordServerURL; }
};

}  // namespace sr
