/*
 * Walks a JSON value and a shape side by side and gathers an entry for each misfit it meets,
 * rather than stopping at the first. Mismatches starts the recursion in Collect, which extends the
 * dotted path at every nested object and appends to one shared list. Describe words the found
 * value for the messages.
 */
#include "platform/resources/JsonShape.h"

#include <cmath>
#include <limits>

#include "platform/store/JsonPreview.h"

namespace sr {

namespace {

bool FitsInt(const OrderedJson& value) {
    // Unsigned numbers also count as integers in this library, so they are tested first: a huge
    // one read as signed could wrap into range.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    }
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    // A whole number written as a float passes: 3.0 fits, 3.5 and 3e9 do not.
    return std::isfinite(number) && number == std::trunc(number) &&
           number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

std::string Join(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

void Collect(const OrderedJson& value, const OrderedJson& shape, const std::string& path,
             bool unknownKeysMismatch, std::vector<JsonShapeMismatch>& out) {
    const auto mismatch = [&](std::string_view wanted) {
        out.push_back({path, "expected " + std::string(wanted) + ", found " + JsonShape::Describe(value)});
    };
    if (shape.is_object()) {
        if (!value.is_object()) return mismatch("an object");
        // Only keys present in the value are visited, so a field it lacks is no mismatch here.
        for (const auto& item : value.items()) {
            const auto expected = shape.find(item.key());
            if (expected == shape.end()) {
                if (unknownKeysMismatch) out.push_back({Join(path, item.key()), "unknown field"});
                continue;
            }
            Collect(item.value(), *expected, Join(path, item.key()), unknownKeysMismatch, out);
        }
    } else if (shape.is_boolean()) {
        if (!value.is_boolean()) mismatch("true or false");
    } else if (shape.is_number_integer()) {
        if (!FitsInt(value)) mismatch("an integer");
    } else if (shape.is_number()) {
        // The bound is the float range although the value is read as double: 1e39 is refused
        // because a float cannot hold it.
        if (!value.is_number() || std::abs(value.get<double>()) > std::numeric_limits<float>::max())
            mismatch("a number");
    } else if (shape.is_string()) {
        if (!value.is_string()) mismatch("a string");
    } else if (shape.is_array()) {
        // Elements are not compared; an array of anything fits.
        if (!value.is_array()) mismatch("an array");
    }
}

}  // namespace

std::vector<JsonShapeMismatch> JsonShape::Mismatches(const OrderedJson& value, const OrderedJson& shape,
                                                     std::string_view path, bool unknownKeysMismatch) {
    std::vector<JsonShapeMismatch> out;
    Collect(value, shape, std::string(path), unknownKeysMismatch, out);
    return out;
}

std::string JsonShape::Describe(const OrderedJson& value) {
    std::string text = JsonPreview(value, 41);
    // 40 bytes stay whole; 41 become 37 plus three dots, again 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

}  // namespace sr
