/*
 * Joins the string channel to the generic listener, answering raises with the text through a
 * StringResponse.
 */
#pragma once

#include <string>

#include "events/BaseGameEventListener.h"
#include "events/StringEvent.h"
#include "events/StringResponse.h"

namespace ArchitectureTools::Events {

class StringListener : public BaseGameEventListener<std::string, StringEvent, StringResponse> {};

}  // namespace ArchitectureTools::Events
