#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ResponseList.h"

namespace sr {

/// The start countdown: "3", "2", "1", then "GO" for `messageDisplayTime`
/// seconds, then nothing. `OnTimeOut` is called once, when "GO" appears.
class CountdownController : public Component {
public:
    /// Counts down from `timeOut` seconds and then shows "GO" for `newMessageDisplayTime` seconds.
    void StartCountDown(float timeOut, float newMessageDisplayTime);

    void Update() override;

    std::string countdownText;          ///< what the countdown text shows
    bool countdownTextEnabled = false;  ///< whether the text is shown at all
    ResponseList<> OnTimeOut;
    float timeLeft = 0.0f;
    bool eventFired = false;
    bool idling = true;
    float messageDisplayTime = 2.0f;
};

}  // namespace sr
