#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sr {

/// The start of a value's compact text (as `dump()` writes it), for messages:
/// at least `maxChars` characters of it when it is that long, without writing
/// out the rest. A huge or deeply nested value from a save, an asset or a
/// server costs no more than its first characters, where a full dump would
/// recurse once per level of nesting and can run out of stack.
std::string JsonPreview(const nlohmann::ordered_json& value, std::size_t maxChars);

}  // namespace sr
