#include "platform/store/JsonRecord.h"

#include <charconv>

#include "platform/core/Log.h"

namespace sr::json_detail {
namespace {

/// A found value as it appears in a warning; long texts are cut short.
std::string Shown(const OrderedJson& value) {
    constexpr std::size_t kMaxShown = 40;
    std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

}  // namespace

std::string FieldPath::ToString() const {
    std::string prefix = parent != nullptr ? parent->ToString() : std::string();
    if (isIndex) return prefix + "[" + std::to_string(index) + "]";
    if (prefix.empty()) return std::string(name);
    if (name.empty()) return prefix;
    return prefix + "." + std::string(name);
}

void WarnMismatch(const FieldPath& path, std::string_view expected, const OrderedJson& found) {
    Log::Warningf("JSON field \"{}\": expected {}, found {} {}; keeping its value", path.ToString(), expected,
                  found.type_name(), Shown(found));
}

void WarnOutOfRange(const FieldPath& path, const OrderedJson& found, std::string_view allowed) {
    Log::Warningf("JSON field \"{}\": {} is out of range (allowed: {}); keeping its value", path.ToString(),
                  Shown(found), allowed);
}

void WarnNotFinite(const FieldPath& path, double value) {
    Log::Warningf("JSON field \"{}\" is {}, which JSON cannot hold; written as 0", path.ToString(),
                  std::isnan(value) ? "NaN" : (value > 0 ? "+infinity" : "-infinity"));
}

void ErrorRecordText(std::string_view context, std::string_view problem) {
    Log::Errorf("JSON record \"{}\" not read: {}; keeping its values",
                context.empty() ? "(unnamed)" : context, problem);
}

double ShortestDecimal(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double result = static_cast<double>(value);
    std::from_chars(text, written.ptr, result);
    // Narrowing that double back can round the other way for a handful of
    // floats (7.038531e-26 is one); those keep their exact, longer form.
    if (static_cast<float>(result) != value) return static_cast<double>(value);
    return result;
}

std::string Dump(const OrderedJson& json, std::string_view context) {
    try {
        return json.dump();
    } catch (const nlohmann::json::type_error&) {
        // The only failure of dump: a string field holding bytes that are not UTF-8.
        Log::Warningf(
            "JSON record \"{}\" holds text that is not valid UTF-8; the bad bytes are written as U+FFFD",
            context.empty() ? "(unnamed)" : context);
        return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }
}

}  // namespace sr::json_detail
