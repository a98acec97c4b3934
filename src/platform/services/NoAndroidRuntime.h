#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/IAndroidRuntime.h"

namespace sr {

/// The bridge of a build that does not run on Android: nothing is reachable.
class NoAndroidRuntime : public IAndroidRuntime {
public:
    std::optional<bool> HasSystemFeature(std::string_view) override { return std::nullopt; }
    std::unique_ptr<IAndroidBuildClass> OpenBuildClass() override { return nullptr; }
};

}  // namespace sr
