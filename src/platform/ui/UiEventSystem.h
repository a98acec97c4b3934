#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPointer.h"

namespace sr {

class Canvas;
class GameObject;
class Scene;
class Selectable;

/// Routes the pointers to the UI. Each frame, for each pointer, it finds the
/// front-most element under it (highest canvas sorting order first, then the
/// element drawn last), and the nearest selectable on that element or its
/// parents. An element catches the pointer when it has a raycast-target
/// graphic or a selectable and no canvas group above it lets rays through; a
/// caught pointer goes no further, so a panel covers what lies behind it, and
/// a selectable that is not interactable (itself or through a group) swallows
/// the click. A click is a press and a release over the same selectable.
class UiEventSystem {
public:
    struct Hit {
        GameObject* object = nullptr;   ///< front-most element under the point, or null
        Selectable* handler = nullptr;  ///< its nearest interactable selectable, or null
        Canvas* canvas = nullptr;
        Vector2 canvasPoint{0.0f};
        Vector2 canvasSize{0.0f};
    };

    /// What lies under a screen point (pixels, bottom-left origin).
    Hit Raycast(const Scene& scene, const Scene* extra, const Vector2& screenPoint,
                const Vector2& screenSize);

    /// Delivers this frame's pointer states. Pointers missing from the list are
    /// treated as lifted without a click (a cancelled touch).
    void Process(const Scene& scene, const Scene* extra, const Vector2& screenSize,
                 std::span<const UiPointer> pointers);

    /// True when the pointer was over a UI element that caught it in the last
    /// `Process` (touch driving ignores such fingers).
    bool IsPointerOverUi(int pointerId) const;

private:
    struct PointerState {
        int id = 0;
        bool used = false;
        bool down = false;
        bool overUi = false;
        bool seen = false;
        Selectable* pressed = nullptr;
        Selectable* hovered = nullptr;
    };

    void CollectCanvases(const Scene& scene, const Scene* extra);
    PointerState* StateFor(int id);
    void Release(PointerState& state, const Hit* hit);
    static bool StillAlive(const Scene& scene, const Scene* extra, const Selectable* selectable);

    std::vector<Canvas*> canvases_;
    std::array<PointerState, 12> pointers_{};
};

}  // namespace sr
