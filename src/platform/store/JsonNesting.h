#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace sr {

/// Far deeper than any document of the game nests (its records go a few levels
/// down), far shallower than where the JSON library's recursive copies and
/// dumps run out of stack (some ten thousand levels).
inline constexpr std::size_t kMaxJsonNesting = 64;

/// Parses a text from a save, an asset or a server as the JSON library does
/// (a discarded value when it is not JSON, never an exception), except that an
/// array or object nested deeper than `kMaxJsonNesting` is left out, so no
/// later copy, comparison or dump of the result can run out of stack. What is
/// left out shows as a value of the wrong shape where it stood; `leftOut`, when
/// given, tells whether anything was.
nlohmann::ordered_json ParseJsonWithinNesting(std::string_view text, bool* leftOut = nullptr);

}  // namespace sr
