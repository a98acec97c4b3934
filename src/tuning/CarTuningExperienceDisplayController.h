#pragma once

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class CarTuningExperinceManager;
class Text;

/// Shows the current car's research points ("28 RP"); a change counts up or
/// down to the new value over a short time of real (unscaled) time.
class CarTuningExperienceDisplayController : public Component {
public:
    bool AutoUpdateOnStart = true;
    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    Text* CarTuningPoints = nullptr;  ///< may be null
    int CurrentCarTuningPoints = 0;   ///< the value on show

    /// At once, or counting to the current car's points over `animationLength` seconds.
    void UpdateDisplay(bool instantUpdate, float animationLength);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Write(int points);

    Notification<>::Id subscription_ = 0;
    bool counting_ = false;
    int from_ = 0;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace sr
