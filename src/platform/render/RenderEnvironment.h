#pragma once

#include "platform/core/Component.h"
#include "platform/render/EnvironmentSettings.h"

namespace sr {

/// Sky, ambient and fog of the scene it is in; the renderer uses the first
/// enabled one and the day settings when there is none.
class RenderEnvironment : public Component {
public:
    RenderEnvironment() = default;
    explicit RenderEnvironment(const EnvironmentSettings& s) : settings(s) {}

    EnvironmentSettings settings;
};

}  // namespace sr
