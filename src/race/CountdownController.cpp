/*
 * Counts timeLeft down in Update once StartCountDown has armed it, deriving the text each frame,
 * firing OnTimeOut once when the count ends, and going idle after the closing message.
 */
#include "race/CountdownController.h"

#include "platform/core/Engine.h"

namespace sr {

void CountdownController::StartCountDown(float timeOut, float newMessageDisplayTime) {
    messageDisplayTime = newMessageDisplayTime;
    // Both phases share one timer: 3 s of counting and 2 s of GO start at 5.
    timeLeft = timeOut + newMessageDisplayTime;
    eventFired = false;
    idling = false;
    countdownText = std::to_string(static_cast<int>(timeOut));
    countdownTextEnabled = true;
}

void CountdownController::Update() {
    if (idling) return;
    if (timeLeft > 0.0f) {
        timeLeft -= engine().time().deltaTime();
        const float countLeft = timeLeft - messageDisplayTime;
        if (countLeft > 0.0f) {
            // Truncation plus 1 makes 2.4 s left read 3 and 0.4 s read 1.
            countdownText = std::to_string(static_cast<int>(countLeft) + 1);
        } else {
            if (!eventFired) {
                eventFired = true;
                OnTimeOut.Invoke();
            }
            countdownText = "GO";
        }
    } else {
        countdownText.clear();
        countdownTextEnabled = false;
        idling = true;
    }
}

}  // namespace sr
