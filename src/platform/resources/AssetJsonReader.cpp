/*
 * Reads typed fields out of a JSON asset and remembers the first thing that is wrong with it. The
 * constructor parses the text, and the typed getters go through Member, which finds the key or
 * records a failure with the file name and field path. Once an error is held Member returns null,
 * so a loader can read a run of fields and check for the error at the end. Outputs are written on
 * success alone, so defaults survive a failed read.
 */
#include "platform/resources/AssetJsonReader.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <limits>
#include <utility>

#include "platform/resources/JsonShape.h"
#include "platform/store/JsonNesting.h"

namespace sr {

namespace {
// A float without a fraction counts as whole, so 3.0 and 2e3 pass while 2.5 does not. The finite
// test is needed because infinity equals its own truncation.
bool IsWholeNumber(const OrderedJson& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    return std::isfinite(number) && number == std::trunc(number);
}
}  // namespace

AssetJsonReader::AssetJsonReader(std::string file, std::string_view text) : file_(std::move(file)) {
    root_ = ParseJsonWithinNesting(text);
    if (root_.is_discarded()) {
        // Bad input is replaced by an empty object, so the root is an object in every case and
        // code that goes on reading meets the recorded error instead of a wrong type.
        root_ = OrderedJson::object();
        Fail("(file)", "not valid JSON");
    } else if (!root_.is_object()) {
        Fail("(file)", "expected a JSON object at the top");
        root_ = OrderedJson::object();
    }
}

void AssetJsonReader::Fail(std::string_view field, std::string_view problem) {
    // Keeps the first problem, since later ones are often just its consequences.
    if (error_.empty()) error_ = file_ + ": " + std::string(field) + ": " + std::string(problem);
}

std::string AssetJsonReader::Field(std::string_view parent, std::string_view key) {
    // A top-level key has no leading dot. Together with Element this builds paths such as
    // "car.wheels[2].radius".
    if (parent.empty()) return std::string(key);
    return std::string(parent) + "." + std::string(key);
}

std::string AssetJsonReader::Element(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

// The pointer refers into the document that `object` belongs to, so it must not outlive that
// document. A key whose value is null counts as present and is left to the caller's type check.
const OrderedJson* AssetJsonReader::Member(const OrderedJson& object, std::string_view key,
                                           std::string_view parentPath) {
    if (!ok()) return nullptr;
    if (!object.is_object()) {
        Fail(parentPath, "expected an object, found " + JsonShape::Describe(object));
        return nullptr;
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        Fail(Field(parentPath, key), "missing");
        return nullptr;
    }
    return &*found;
}

const OrderedJson* AssetJsonReader::Object(const OrderedJson& object, std::string_view key,
                                           std::string_view parentPath) {
    // Member has already recorded a missing key, so a null is passed on without a second message.
    // The other getters do the same.
    const OrderedJson* value = Member(object, key, parentPath);
    if (value == nullptr) return nullptr;
    if (!value->is_object()) {
        Fail(Field(parentPath, key), "expected an object, found " + JsonShape::Describe(*value));
        return nullptr;
    }
    return value;
}

const OrderedJson* AssetJsonReader::Array(const OrderedJson& object, std::string_view key,
                                          std::string_view parentPath) {
    const OrderedJson* value = Member(object, key, parentPath);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) {
        Fail(Field(parentPath, key), "expected an array, found " + JsonShape::Describe(*value));
        return nullptr;
    }
    return value;
}

bool AssetJsonReader::Int(const OrderedJson& object, std::string_view key, std::string_view parentPath,
                          int& out, int min, int max) {
    const OrderedJson* value = Member(object, key, parentPath);
    if (value == nullptr) return false;
    if (!IsWholeNumber(*value)) {
        Fail(Field(parentPath, key), "expected an integer, found " + JsonShape::Describe(*value));
        return false;
    }
    // A double holds every int exactly, so the range test is exact at both ends. It also comes
    // before the cast, where a value such as 1e12 would not fit an int.
    const double number = value->get<double>();
    if (number < min || number > max) {
        Fail(Field(parentPath, key), "out of range " + std::to_string(min) + ".." + std::to_string(max) +
                                         ": " + JsonShape::Describe(*value));
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool AssetJsonReader::Float(const OrderedJson& object, std::string_view key, std::string_view parentPath,
                            float& out, float min, float max) {
    const OrderedJson* value = Member(object, key, parentPath);
    if (value == nullptr) return false;
    if (!value->is_number()) {
        Fail(Field(parentPath, key), "expected a number, found " + JsonShape::Describe(*value));
        return false;
    }
    const double number = value->get<double>();
    // Written as a negated "inside" test so that a NaN, which fails every comparison, would be
    // refused as well. Both limits are allowed values.
    if (!(number >= min && number <= max)) {
        Fail(Field(parentPath, key),
             "out of range " + fmt::format("{}..{}", min, max) + ": " + JsonShape::Describe(*value));
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool AssetJsonReader::String(const OrderedJson& object, std::string_view key, std::string_view parentPath,
                             std::string& out) {
    const OrderedJson* value = Member(object, key, parentPath);
    if (value == nullptr) return false;
    // An empty string is refused like a wrong type, so a true result means there is text in `out`.
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
        Fail(Field(parentPath, key), "expected a non-empty string, found " + JsonShape::Describe(*value));
        return false;
    }
    out = value->get<std::string>();
    return true;
}

// Catches misspelt keys that the getters would never ask for. It skips a value that is not an
// object, and an empty `allowed` list makes any key an error.
void AssetJsonReader::OnlyKeys(const OrderedJson& object, std::string_view path,
                               std::initializer_list<std::string_view> allowed) {
    if (!ok() || !object.is_object()) return;
    for (const auto& item : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || item.key() == name;
        // The loop runs on after a hit, but Fail keeps the first unknown key.
        if (!known) Fail(Field(path, item.key()), "unknown field");
    }
}

// Compares with a sample document instead of reading field by field, with unknown keys counted as
// mismatches. The comparison runs even after an earlier failure: the result then speaks for this
// value, while the stored error stays the earlier one.
bool AssetJsonReader::MatchesShape(const OrderedJson& value, const OrderedJson& shape,
                                   std::string_view path) {
    const std::vector<JsonShapeMismatch> mismatches =
        JsonShape::Mismatches(value, shape, path, /*unknownKeysMismatch=*/true);
    if (mismatches.empty()) return true;
    // One mismatch is enough for the message; the rest of the list is dropped.
    Fail(mismatches.front().field, mismatches.front().problem);
    return false;
}

}  // namespace sr
