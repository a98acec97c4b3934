/*
 * Joins the int channel to the generic listener, answering raises through an IntResponse.
 */
#pragma once

#include "events/BaseGameEventListener.h"
#include "events/IntEvent.h"
#include "events/IntResponse.h"

namespace ArchitectureTools::Events {

class IntListener : public BaseGameEventListener<int, IntEvent, IntResponse> {};

}  // namespace ArchitectureTools::Events
