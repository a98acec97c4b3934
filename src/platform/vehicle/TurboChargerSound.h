#pragma once

#include "platform/core/Component.h"

namespace sr {

/// The engine-sound package's turbo-charger whistle on a car with a turbo.
/// Its object is switched on for cars whose setup has boost; the audio layer
/// plays it from the car's engine speed and throttle.
class TurboChargerSound : public Component {
public:
    float volume = 1.0f;
};

}  // namespace sr
