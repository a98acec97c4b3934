/*
 * Walks a label's lines through ForEachLine and turns its alignment into anchor fractions. Empty
 * text still counts as one line, because the walk visits what is left when it finds no further
 * break.
 */
#include "platform/ui/Text.h"

namespace sr {

int Text::LineCount() const {
    int count = 0;
    ForEachLine([&count](std::string_view) { ++count; });
    return count;
}

std::vector<std::string> Text::Lines() const {
    std::vector<std::string> lines;
    ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

float Text::HorizontalAnchor() const {
    switch (alignment) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft:
            return 0.0f;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            return 1.0f;
        // The three centre alignments share the middle fraction.
        default:
            return 0.5f;
    }
}

float Text::VerticalAnchor() const {
    switch (alignment) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight:
            // UI space has y running up, so the upper row is 1 and the lower row 0.
            return 1.0f;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight:
            return 0.0f;
        default:
            return 0.5f;
    }
}

}  // namespace sr
