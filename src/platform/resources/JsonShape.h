#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// One value that does not fit the shape of the record it is read into.
struct JsonShapeMismatch {
    std::string field;    ///< path of the value ("carData-E30.bodyColor.r")
    std::string problem;  ///< "expected an integer, found string \"x\"", "unknown field"
};

/// Compares a JSON value with the JSON of a record of the wanted type (its
/// "shape"): objects key by key, integers must be whole and fit an int,
/// floats any number, strings, booleans and arrays their own kind. Keys the
/// shape lacks are mismatches only when `unknownKeysMismatch` is set.
class JsonShape {
public:
    static std::vector<JsonShapeMismatch> Mismatches(const OrderedJson& value, const OrderedJson& shape,
                                                     std::string_view path, bool unknownKeysMismatch);
    /// A short description of a value for messages: its type and its text, cut to 40 characters.
    static std::string Describe(const OrderedJson& value);
};

}  // namespace sr
