/*
 * Joins the float channel to the generic listener, answering raises through a FloatResponse.
 */
#pragma once

#include "events/BaseGameEventListener.h"
#include "events/FloatEvent.h"
#include "events/FloatResponse.h"

namespace ArchitectureTools::Events {

class FloatListener : public BaseGameEventListener<float, FloatEvent, FloatResponse> {};

}  // namespace ArchitectureTools::Events
