#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;
class Scene;
class Selectable;

/// Reads the UI as a player sees it, for the scripted player and tests: the
/// texts that show and the elements a pointer can work, with their labels
/// and where they sit on the screen. It walks the active canvases of the
/// scene and of the persistent scene (front-most canvas first) and skips
/// what is inactive, faded out by its canvas groups, transparent or empty.
class UiScreenReader {
public:
    /// A button, toggle, slider or other selectable that shows.
    struct Clickable {
        Selectable* selectable = nullptr;
        std::string name;   ///< its object's name
        std::string label;  ///< the visible texts on it and under it, joined by blanks; may be empty
        std::vector<std::string> texts;  ///< the same texts one by one (a face's caption, its price...)
        Vector2 center{0.0f};  ///< its rectangle's centre in screen pixels from the bottom-left corner
        /// Points a pointer may aim at, in screen pixels: the centre first, then eight
        /// more a quarter of the way in from the corners and the middles of its sides.
        std::array<Vector2, 9> aimPoints{};
        bool interactable = false;
        bool onScreen = false;  ///< the centre lies inside the screen
    };

    /// Every visible text, lines joined by blanks ("<br>" and newlines read as blanks).
    static std::vector<std::string> VisibleTexts(const Scene& scene, const Scene* extra,
                                                 const Vector2& screenSize);
    /// Every selectable that shows.
    static std::vector<Clickable> Clickables(const Scene& scene, const Scene* extra,
                                             const Vector2& screenSize);
    /// A text's lines joined by blanks.
    static std::string Flatten(const std::string& text);
};

}  // namespace sr
