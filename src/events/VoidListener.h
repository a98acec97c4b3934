/*
 * Joins the parameterless channel to the generic listener; VoidResponse drops the empty argument
 * before calling its targets.
 */
#pragma once

#include "events/Void.h"
#include "events/BaseGameEventListener.h"
#include "events/VoidEvent.h"
#include "events/VoidResponse.h"

namespace ArchitectureTools::Events {

class VoidListener : public BaseGameEventListener<Void, VoidEvent, VoidResponse> {};

}  // namespace ArchitectureTools::Events
