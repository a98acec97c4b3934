#include "platform/store/JsonNesting.h"

namespace sr {

nlohmann::ordered_json ParseJsonWithinNesting(std::string_view text, bool* leftOut) {
    using Json = nlohmann::ordered_json;
    if (leftOut != nullptr) *leftOut = false;
    // The callback parser keeps its own stacks (no recursion) and builds nothing
    // of a value it is told to leave out.
    const Json::parser_callback_t withinNesting = [leftOut](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        const bool within = !opens || static_cast<std::size_t>(depth) < kMaxJsonNesting;
        if (!within && leftOut != nullptr) *leftOut = true;
        return within;
    };
    return Json::parse(text, withinNesting, /*allow_exceptions=*/false);
}

}  // namespace sr
