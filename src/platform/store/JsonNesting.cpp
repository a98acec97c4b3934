#include "platform/store/JsonNesting.h"

namespace sr {

nlohmann::ordered_json ParseJsonWithinNesting(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // The callback parser keeps its own stacks (no recursion) and builds nothing
    // of a value it is told to leave out.
    const Json::parser_callback_t withinNesting = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        return !opens || static_cast<std::size_t>(depth) < kMaxJsonNesting;
    };
    return Json::parse(text, withinNesting, /*allow_exceptions=*/false);
}

}  // namespace sr
