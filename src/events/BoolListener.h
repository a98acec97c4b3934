/*
 * Joins the bool channel to the generic listener, answering raises through a BoolResponse.
 */
#pragma once

#include "events/BaseGameEventListener.h"
#include "events/BoolEvent.h"
#include "events/BoolResponse.h"

namespace ArchitectureTools::Events {

class BoolListener : public BaseGameEventListener<bool, BoolEvent, BoolResponse> {};

}  // namespace ArchitectureTools::Events
