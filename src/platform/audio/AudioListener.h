#pragma once

#include "platform/core/Component.h"

namespace sr {

/// The ears of the scene, usually on the camera. Placed sources are heard
/// from the first active listener; with none they play as if beside it.
class AudioListener : public Component {};

}  // namespace sr
