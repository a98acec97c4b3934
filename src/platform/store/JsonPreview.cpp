#include "platform/store/JsonPreview.h"

#include <nlohmann/json.hpp>

namespace sr {

namespace {

std::string ScalarText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

/// Appends the compact text of `value` until `out` holds `limit` characters;
/// false once it does. Each level writes a bracket before it goes deeper, so
/// the recursion is never deeper than `limit`.
bool AppendPreview(const nlohmann::ordered_json& value, std::string& out, std::size_t limit) {
    if (out.size() >= limit) return false;
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const nlohmann::ordered_json& item : value) {
            if (!first) out += ',';
            first = false;
            if (!AppendPreview(item, out, limit)) return false;
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& item : value.items()) {
            if (!first) out += ',';
            first = false;
            out += ScalarText(nlohmann::ordered_json(item.key()));
            out += ':';
            if (!AppendPreview(item.value(), out, limit)) return false;
        }
        out += '}';
    } else {
        out += ScalarText(value);
    }
    return out.size() < limit;
}

}  // namespace

std::string JsonPreview(const nlohmann::ordered_json& value, std::size_t maxChars) {
    std::string text;
    AppendPreview(value, text, maxChars);
    return text;
}

}  // namespace sr
