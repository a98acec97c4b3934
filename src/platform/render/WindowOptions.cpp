/*
 * Parses a window size by splitting the text at the first x and checking both halves alike.
 */
#include "platform/render/WindowOptions.h"

#include <charconv>

namespace sr {
namespace {

constexpr int kMinimumSide = 16;
constexpr int kMaximumSide = 16384;

bool ParseSide(std::string_view text, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be digits: "720p" stops before the end and fails.
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    if (value < kMinimumSide || value > kMaximumSide) return false;
    out = value;
    return true;
}

}  // namespace

bool WindowOptions::ParseSize(std::string_view text, int& width, int& height) {
    // For "1280x720x2" the second half is "720x2", which ParseSide refuses.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0;
    int h = 0;
    if (!ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) return false;
    // Written once both sides have passed, so a bad height cannot leave a new width behind.
    width = w;
    height = h;
    return true;
}

}  // namespace sr
