/*
 * Writes a spec row's three strings to their text widgets, each of which is optional, so a row can
 * do without one.
 */
#include "tuning/PerformanceSpecDisplayController.h"

#include "platform/ui/Text.h"

namespace sr {

void PerformanceSpecDisplayController::Show(const std::string& name, const std::string& current,
                                            const std::string& upgraded) {
    if (NameText != nullptr) NameText->text = name;
    if (CurrentValue != nullptr) CurrentValue->text = current;
    if (UpgradedValue != nullptr) UpgradedValue->text = upgraded;
}

}  // namespace sr
