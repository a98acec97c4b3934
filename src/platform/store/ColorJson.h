#pragma once

#include "platform/core/Color.h"
#include "platform/store/JsonRecord.h"

namespace sr {

/// A colour's JSON form: {"r":..,"g":..,"b":..,"a":..}.
SR_JSON_RECORD(Color, r, g, b, a)

}  // namespace sr
