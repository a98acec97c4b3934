#pragma once

#include "platform/core/Component.h"

namespace sr {

/// The engine-sound package's supercharger whine, the alternative to the
/// turbo-charger sound on cars with a supercharger.
class SuperChargerSound : public Component {
public:
    float volume = 1.0f;
};

}  // namespace sr
