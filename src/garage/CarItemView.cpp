/*
 * Writes a car's picture, name and ownership label into the card's widgets, skipping a widget that
 * is not set.
 */
#include "garage/CarItemView.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

std::string CarItemView::FitName(const std::string& name, std::size_t maxChars) {
    if (name.size() <= maxChars) return name;
    // The search starts at index `maxChars` itself: "Alpha Beta Gamma" with 10 breaks at the blank
    // at index 10, giving "Alpha Beta<br>Gamma".
    const std::size_t blank = name.rfind(' ', maxChars);
    if (blank == std::string::npos || blank == 0) return name;
    return name.substr(0, blank) + "<br>" + name.substr(blank + 1);
}

void CarItemView::Show(const std::string& id, const std::string& name, std::uint32_t picture) {
    carId = id;
    if (carName != nullptr) carName->text = FitName(name, nameLineChars);
    if (carSprite != nullptr) {
        carSprite->texture = picture;
        // Without a picture the card keeps a dim plate in its place.
        carSprite->color = picture != 0 ? Vector4(1.0f) : Vector4(1.0f, 1.0f, 1.0f, 0.08f);
    }
}

}  // namespace sr

namespace sr {

void CarItemView::SetOwned(bool owned, bool current) {
    // `current` is tested first, so it wins over `owned`.
    if (ownership != nullptr) ownership->text = current ? "CURRENT" : owned ? "OWNED" : "";
}

}  // namespace sr
