/*
 * Switches the Image on its own object between two colours, and does nothing when there is no
 * Image.
 */
#include "ui/ChangeButtonColor.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace sr {

void ChangeButtonColor::Select() {
    if (auto* image = GetComponent<Image>()) image->color = selected;
}

void ChangeButtonColor::Deselect() {
    if (auto* image = GetComponent<Image>()) image->color = open;
}

}  // namespace sr
