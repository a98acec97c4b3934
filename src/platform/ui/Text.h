#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace sr {

/// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A text label. "<br>" (and a newline) break lines, so game code can write
/// "4000$<br>REPAINT". Sizes are canvas units (the height of a line's em).
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string t, float size = 36.0f) : text(std::move(t)), fontSize(size) {
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float lineSpacing = 1.15f;  ///< line height over the font size
    bool bold = false;

    /// Calls `visit(std::string_view line)` for each line, without allocating.
    template <typename Visitor>
    void ForEachLine(Visitor&& visit) const;
    int LineCount() const;
    /// The lines as strings (tests and tools; drawing uses ForEachLine).
    std::vector<std::string> Lines() const;

    /// Horizontal position of a line's start in 0 (left) .. 1 (right).
    float HorizontalAnchor() const;
    /// Vertical position of the block of lines in 0 (bottom) .. 1 (top).
    float VerticalAnchor() const;
};

template <typename Visitor>
void Text::ForEachLine(Visitor&& visit) const {
    std::string_view rest(text);
    while (true) {
        const std::size_t br = rest.find("<br>");
        const std::size_t nl = rest.find('\n');
        const std::size_t cut = br < nl ? br : nl;
        if (cut == std::string_view::npos) {
            visit(rest);
            return;
        }
        visit(rest.substr(0, cut));
        rest.remove_prefix(cut + (cut == br ? 4 : 1));
    }
}

}  // namespace sr
