/*
 * Draws one comparison row from figures the caller has worked out. UpdateValues sets the value
 * text and front bar first, then either hides the parts that show a difference or picks one of the
 * two stored colours and gives it to the arrows, the delta text and the delta bar.
 */
#include "ui/CarSpecDisplay.h"

#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {
namespace {

void Tint(GameObject* object, const Vector4& colour) {
    if (object == nullptr) return;
    if (auto* image = object->GetComponent<Image>()) image->color = colour;
}

}  // namespace

// Only stores the colours: a row already on screen keeps its old ones until the next UpdateValues
// with a difference.
void CarSpecDisplay::SetColors(const Vector4& newNegColor, const Vector4& newPosColor) {
    negColor = newNegColor;
    posColor = newPosColor;
}

void CarSpecDisplay::UpdateValues(bool isInverse, int delta, bool isPositive, const std::string& newValueText,
                                  float minBar, float maxBar) {
    if (valueText != nullptr) valueText->text = newValueText;
    if (valueBar != nullptr) valueBar->fillAmount = minBar;
    if (delta == 0) {
        SetActiveIfPresent(posDeltaImage, false);
        SetActiveIfPresent(negDeltaImage, false);
        if (deltaBar != nullptr) deltaBar->gameObject().SetActive(false);
        if (deltaText != nullptr) deltaText->text.clear();
        return;
    }
    SetActiveIfPresent(posDeltaImage, isPositive);
    SetActiveIfPresent(negDeltaImage, !isPositive);
    rowColor_ = isPositive == isInverse ? negColor : posColor;
    Tint(posDeltaImage, rowColor_);
    Tint(negDeltaImage, rowColor_);
    if (deltaText != nullptr) {
        deltaText->text = std::to_string(std::abs(delta));
        deltaText->color = rowColor_;
    }
    if (deltaBar != nullptr) {
        deltaBar->color = rowColor_;
        deltaBar->fillAmount = maxBar;
        // A difference of 0 switches this object off, so it has to be switched on again here.
        deltaBar->gameObject().SetActive(true);
    }
}

}  // namespace sr
