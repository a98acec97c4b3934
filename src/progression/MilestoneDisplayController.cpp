/*
 * Sets up one milestone mark by pinning both horizontal anchors to its position, writing its
 * reward and tinting its image. Null widgets are skipped, and SetAsNext can later recolour the
 * mark without moving it.
 */
#include "progression/MilestoneDisplayController.h"

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

void MilestoneDisplayController::Initialize(int cashReward, bool isNext, float newPosition) {
    position = newPosition;
    if (rectTransform != nullptr) {
        rectTransform->anchorMin.x = position;
        rectTransform->anchorMax.x = position;
    }
    if (cashRewardText != nullptr) cashRewardText->text = std::to_string(cashReward);
    SetAsNext(isNext);
}

void MilestoneDisplayController::SetAsNext(bool isNext) {
    if (image != nullptr) image->color = isNext ? enabledColor : disabledColor;
}

}  // namespace sr
