/*
 * Pulls finished texts from the scoring display and the countdown into screen labels every frame,
 * then acts on the state of the run. While the match is active the update stops after the button;
 * once it is over and a result exists, input actions become calls on the results controller.
 */
#include "race/FreeDriveOverlayDisplay.h"

#include "freedrive/GameplayEventsDisplay.h"
#include "platform/ui/CanvasGroup.h"
#include "race/CountdownController.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreestyleResultController.h"

namespace sr {

namespace {
/// Characters a changing label keeps room for: the longest event message ("NEAR MISS X2.0 COMBO +150") and the figures.
constexpr std::size_t kLabelCapacity = 64;

// Writes only when the text differs, so a label that stays the same is not touched frame after
// frame.
void Copy(Text* label, const std::string& text) {
    if (label != nullptr && label->text != text) label->text = text;
}
}  // namespace

void FreeDriveOverlayDisplay::Start() {
    for (Text* label : {pointsText, distanceText, healthText, messageText, countdownText}) {
        if (label != nullptr) label->text.reserve(kLabelCapacity);
    }
}

void FreeDriveOverlayDisplay::EndRun() {
    if (match != nullptr && match->isRaceActive()) match->PlayerEndRace();
}

void FreeDriveOverlayDisplay::LateUpdate() {
    if (events != nullptr) {
        Copy(pointsText, events->pointsText);
        Copy(distanceText, events->distanceDrivenText);
        Copy(healthText, events->healthLeftText);
        Copy(messageText, events->eventMessageNewText);
    }
    // A disabled countdown blanks the label instead of leaving its last text standing.
    if (countdown != nullptr) Copy(countdownText, countdown->countdownTextEnabled ? countdown->countdownText : "");
    const bool running = match != nullptr && match->isRaceActive();
    if (endRunButton != nullptr && endRunButton->activeSelf() != running) endRunButton->SetActive(running);
    if (running) return;
    // An inactive match alone is not enough: until EndRace has stored a result, the keys must not
    // leave the scene.
    if (results == nullptr || !results->result) return;
    // The keys work once the buttons do (after their fade).
    if (results->buttonsHolder != nullptr && !results->buttonsHolder->interactable) return;
    if (ActionPressed(input, "Submit")) results->RestartMatchInter();
    else if (ActionPressed(input, "Cancel")) results->LoadGarageInter();
}

}  // namespace sr
