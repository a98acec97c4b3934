#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class Text;

/// One row of a part's values: its name, the value now and the value after the upgrade.
class PerformanceSpecDisplayController : public Component {
public:
    Text* NameText = nullptr;
    Text* CurrentValue = nullptr;
    Text* UpgradedValue = nullptr;

    /// Fills the row (a missing text is skipped).
    void Show(const std::string& name, const std::string& current, const std::string& upgraded);
};

}  // namespace sr
