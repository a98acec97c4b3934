/*
 * Turns a frame's pointer list into enter, exit, down, drag, up and click calls on selectables.
 * Process first forgets destroyed elements, then raycasts each pointer that has a slot and
 * compares the hit with the state kept there to choose the calls. Slots whose pointer was not in
 * the list are released at the end without a click. The canvas list is rebuilt by each raycast,
 * while the slots carry hover and press from frame to frame.
 */
#include "platform/ui/UiEventSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace sr {
namespace {

// Looks only at the object's own components and group state; FindFrontMost has already turned away
// inactive objects.
bool CatchesPointer(const GameObject& object) {
    if (object.GetComponent<RectTransform>() == nullptr) return false;
    bool target = false;
    for (const auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g != nullptr && g->raycastTarget)
            target = true;
        if (dynamic_cast<const Selectable*>(c.get()) != nullptr) target = true;
    }
    return target && CanvasGroup::StateOf(object).blocksRaycasts;
}

/// Depth-first in drawing order; the last element containing the point is the front-most.
void FindFrontMost(GameObject& object, const Vector2& point, const Vector2& canvasSize, GameObject*& best) {
    if (!object.activeInHierarchy()) return;
    // No early return on a hit: a child or later sibling is drawn on top and may still replace it.
    if (CatchesPointer(object) && UiLayout::Place(object, canvasSize).Contains(point)) best = &object;
    for (Transform* child : object.transform().children())
        FindFrontMost(child->gameObject(), point, canvasSize, best);
}

Selectable* HandlerOf(GameObject& object) {
    for (Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s != nullptr && s->isActiveAndEnabled()) {
                return s->IsInteractable() ? s : nullptr;  // the nearest one decides, even when locked
            }
        }
        // The canvas object's own components were checked above, but nothing beyond it can handle
        // the hit.
        if (t->gameObject().GetComponent<Canvas>() != nullptr) break;
    }
    return nullptr;
}

}  // namespace

void UiEventSystem::CollectCanvases(const Scene& scene, const Scene* extra) {
    canvases_.clear();
    auto add = [this](Canvas& c) {
        // Keeps root canvases only. A nested one is reached by walking down from its root, and
        // listing it too would visit it twice.
        if (c.transform().parent() == nullptr ||
            c.transform().parent()->gameObject().GetComponentInParent<Canvas>() == nullptr) {
            canvases_.push_back(&c);
        }
    };
    scene.ForEachObjectOfType<Canvas>(add);
    if (extra != nullptr) extra->ForEachObjectOfType<Canvas>(add);
    // Insertion sort: stable like the scene order, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        // Highest order first, since Raycast stops at the first canvas with a hit: 0, 10, 5
        // becomes 10, 5, 0.
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder < canvases_[j]->sortingOrder; --j) {
            std::swap(canvases_[j - 1], canvases_[j]);
        }
    }
}

UiEventSystem::Hit UiEventSystem::Raycast(const Scene& scene, const Scene* extra, const Vector2& screenPoint,
                                          const Vector2& screenSize) {
    CollectCanvases(scene, extra);
    Hit hit;
    for (Canvas* canvas : canvases_) {
        const float scale = canvas->ScaleFactor(screenSize);
        // Sizes and points are both brought to canvas units: at scale 2, a 1920 x 1080 screen is
        // 960 x 540 units and pixel (400, 200) is point (200, 100).
        const Vector2 canvasSize = screenSize / scale;
        const Vector2 point = screenPoint / scale;
        GameObject* best = nullptr;
        FindFrontMost(canvas->gameObject(), point, canvasSize, best);
        if (best != nullptr) {
            hit.object = best;
            hit.handler = HandlerOf(*best);
            hit.canvas = canvas;
            hit.canvasPoint = point;
            hit.canvasSize = canvasSize;
            return hit;
        }
    }
    return hit;
}

UiEventSystem::PointerState* UiEventSystem::StateFor(int id) {
    for (PointerState& s : pointers_) {
        if (s.used && s.id == id) return &s;
    }
    // A new pointer takes a cleared slot, so its first frame compares against "not down, nothing
    // hovered".
    for (PointerState& s : pointers_) {
        if (!s.used) {
            s = PointerState{};
            s.used = true;
            s.id = id;
            return &s;
        }
    }
    return nullptr;  // more fingers than we follow: the extra ones are ignored
}

// Compares addresses only and does not read through the pointer, which may belong to a destroyed
// element.
bool UiEventSystem::StillAlive(const Scene& scene, const Scene* extra, const Selectable* selectable) {
    if (selectable == nullptr) return false;
    bool found = false;
    auto check = [&](Selectable& s) { found = found || &s == selectable; };
    scene.ForEachObjectOfType<Selectable>(check);
    if (!found && extra != nullptr) extra->ForEachObjectOfType<Selectable>(check);
    return found;
}

void UiEventSystem::Release(PointerState& state, const Hit* hit) {
    if (state.pressed != nullptr) {
        Selectable* pressed = state.pressed;
        // Cleared before the callbacks run, so the slot has already let go of the element by then.
        // Up comes before click, and a null hit gives no click.
        state.pressed = nullptr;
        pressed->OnPointerUp();
        if (hit != nullptr && hit->handler == pressed) pressed->OnPointerClick();
    }
}

void UiEventSystem::Process(const Scene& scene, const Scene* extra, const Vector2& screenSize,
                            std::span<const UiPointer> pointers) {
    for (PointerState& s : pointers_) {
        s.seen = false;
        // Elements destroyed since the last frame are forgotten, never called.
        if (s.pressed != nullptr && !StillAlive(scene, extra, s.pressed)) s.pressed = nullptr;
        if (s.hovered != nullptr && !StillAlive(scene, extra, s.hovered)) s.hovered = nullptr;
    }
    for (const UiPointer& pointer : pointers) {
        PointerState* state = StateFor(pointer.id);
        if (state == nullptr) continue;
        state->seen = true;
        const Hit hit = Raycast(scene, extra, pointer.position, screenSize);
        state->overUi = hit.object != nullptr;
        // The old element hears its exit before the new one hears its enter. A locked element has
        // a null handler, so moving onto it only sends the exit.
        if (state->hovered != hit.handler) {
            if (state->hovered != nullptr) state->hovered->OnPointerExit();
            state->hovered = hit.handler;
            if (state->hovered != nullptr) state->hovered->OnPointerEnter();
        }
        // Only the change from up to down presses. A finger that slides onto a button while held
        // does not press it.
        if (pointer.down && !state->down) {
            state->pressed = hit.handler;
            if (state->pressed != nullptr) {
                state->pressed->OnPointerDown(hit.canvasPoint,
                                              UiLayout::Place(state->pressed->gameObject(), hit.canvasSize));
            }
        } else if (pointer.down && state->pressed != nullptr) {
            // Dragging keeps talking to the pressed element even off its rectangle.
            const Canvas* canvas = state->pressed->gameObject().GetComponentInParent<Canvas>();
            const float scale = canvas != nullptr ? canvas->ScaleFactor(screenSize) : 1.0f;
            const Vector2 canvasSize = screenSize / scale;
            state->pressed->OnDrag(pointer.position / scale,
                                   UiLayout::Place(state->pressed->gameObject(), canvasSize));
        } else if (!pointer.down && state->down) {
            // The hit from this frame decides the click: released over another selectable, the
            // pressed one gets only its up call.
            Release(*state, &hit);
        }
        // Stored last, because the branches above compare against the previous frame's value.
        state->down = pointer.down;
    }
    // A lifted mouse stays in the list with down false and keeps its slot; only a pointer absent
    // from the list gets here.
    for (PointerState& s : pointers_) {
        if (!s.used || s.seen) continue;
        Release(s, nullptr);
        if (s.hovered != nullptr) s.hovered->OnPointerExit();
        s = PointerState{};
    }
}

bool UiEventSystem::IsPointerOverUi(int pointerId) const {
    for (const PointerState& s : pointers_) {
        if (s.used && s.id == pointerId) return s.overUi;
    }
    // A pointer without a slot counts as not over the UI.
    return false;
}

}  // namespace sr
