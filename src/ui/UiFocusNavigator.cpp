/*
 * Moves the key focus among selectable elements and draws an outline round the focused one. A
 * stack of scopes limits where the focus may go: the last pushed scope with an active root rules,
 * and the base applies when there is none. Update first repairs the focus, then reads the input,
 * offering keys to the focused element before falling back to Move, Submit or Back. LateUpdate
 * places the outline from the result. Focus changes go through Focus, which notifies both
 * elements; only a destroyed element is dropped without it.
 */
#include "platform/ui/UiLayout.h"
#include "ui/UiFocusNavigator.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

constexpr const char* kCanvasName = "FocusCanvas";
constexpr int kCanvasOrder = 90;  ///< over the menus, under the shutter
constexpr float kOutlinePadding = 6.0f;

/// The element's own selectable, when the object has one that is alive and active.
Selectable* SelectableOn(GameObject& object) {
    // The first match is returned, so an object is one focus stop even if it carries several
    // selectables.
    for (const auto& c : object.components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s != nullptr && s->focusable && s->isActiveAndEnabled())
            return s;
    }
    return nullptr;
}

template <typename Visitor>
void ForEachSelectable(GameObject& object, Visitor&& visit) {
    // An inactive object ends the walk for its whole subtree. The visit is depth first, parent
    // before children, and that order decides what FirstIn returns.
    if (!object.activeInHierarchy()) return;
    if (Selectable* s = SelectableOn(object)) visit(*s);
    for (Transform* child : object.transform().children()) ForEachSelectable(child->gameObject(), visit);
}

bool IsUnder(const GameObject& object, const GameObject& root) {
    // The walk starts at the object itself, so a root counts as being under itself.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

}  // namespace

UiFocusNavigator& UiFocusNavigator::Create(const UiBuilder& ui, InputSystem* input) {
    Canvas& canvas = ui.MakeCanvas(kCanvasName, kCanvasOrder);
    auto& navigator = canvas.gameObject().AddComponent<UiFocusNavigator>();
    navigator.input = input;
    // The size of 10 has no lasting meaning: PlaceOutline sets position and size each time the
    // outline shows.
    GameObject& outline =
        ui.Element("FocusOutline", canvas.gameObject(), Vector2(0.0f), Vector2(0.0f), Vector2(10.0f), Vector2(0.0f));
    Image& ring = UiBuilder::Fill(outline, UiTheme::kAccent, ImageShape::RoundedOutline);
    ring.ringThickness = UiTheme::kFocusOutlineWidth;
    ring.cornerRadius = UiTheme::kButtonCornerRadius + kOutlinePadding;
    outline.SetActive(false);
    navigator.outline = outline.GetComponent<RectTransform>();
    return navigator;
}

void UiFocusNavigator::SetBase(GameObject* root, std::function<void()> onBack) {
    // The current focus is left alone here; the next Update drops it if the new base puts it out
    // of scope.
    base_.root = root;
    base_.onBack = std::move(onBack);
}

void UiFocusNavigator::PushScope(GameObject& root, std::function<void()> onBack, Selectable* firstFocus) {
    // A root already on the stack is removed first, along with the scopes above it, so no root
    // appears twice.
    PopScope(root);
    scopes_.push_back(Scope{&root, std::move(onBack), firstFocus});
    // An inactive root has no first element, so without a firstFocus the focus is cleared.
    Focus(firstFocus != nullptr ? firstFocus : FirstIn(root));
}

void UiFocusNavigator::PopScope(GameObject& root) {
    for (std::size_t i = 0; i < scopes_.size(); ++i) {
        if (scopes_[i].root == &root) {
            // Scopes pushed after this one go with it: with A, B and C stacked, popping B leaves
            // only A. The focus survives if the scope now in force still contains it.
            scopes_.resize(i);
            if (focused_ != nullptr && !InScope(*focused_)) Focus(nullptr);
            return;
        }
    }
}

const UiFocusNavigator::Scope* UiFocusNavigator::ActiveScope() const {
    // A scope whose root is hidden is skipped but stays on the stack, and rules again once its
    // root shows. The result is never null, and a pointer into scopes_ holds only until the stack
    // changes.
    for (std::size_t i = scopes_.size(); i > 0; --i) {
        const Scope& s = scopes_[i - 1];
        if (s.root != nullptr && s.root->activeInHierarchy()) return &s;
    }
    return &base_;
}

GameObject* UiFocusNavigator::ScopeRoot() const { return ActiveScope()->root; }

bool UiFocusNavigator::InScope(const Selectable& selectable) const {
    if (!selectable.isActiveAndEnabled()) return false;
    const GameObject* root = ScopeRoot();
    // A null root, possible only for the base, means the whole scene is in scope.
    return root == nullptr || IsUnder(selectable.gameObject(), *root);
}

Selectable* UiFocusNavigator::FirstIn(GameObject& root) const {
    Selectable* first = nullptr;
    ForEachSelectable(root, [&](Selectable& s) {
        if (first == nullptr) first = &s;
    });
    return first;
}

Vector2 UiFocusNavigator::CanvasSize() const {
    const Vector2 screen = input != nullptr ? input->screenSize() : screenSize;
    // The menus' canvases share the reference resolution of the navigator's own.
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    return canvas != nullptr ? canvas->CanvasSize(screen) : screen;
}

UiRect UiFocusNavigator::BoundsOf(const Selectable& selectable) const {
    const UiPlacement p = UiLayout::Place(selectable.gameObject(), CanvasSize());
    // The two corners may swap order once placed on the canvas, so the smaller and larger values
    // are sorted out again.
    const Vector2 a = p.ToCanvas(p.rect.min);
    const Vector2 b = p.ToCanvas(p.rect.max);
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

Selectable* UiFocusNavigator::NearestFrom(GameObject& root, const UiRect& from, const Vector2& direction,
                                          float& bestScore) const {
    // The direction must lie along one axis; across indexes the other one, 1 for y and 0 for x.
    const int across = direction.x != 0.0f ? 1 : 0;  // the axis perpendicular to the move
    Selectable* best = nullptr;
    ForEachSelectable(root, [&](Selectable& s) {
        if (&s == focused_) return;
        const UiRect bounds = BoundsOf(s);
        const Vector2 offset = bounds.center() - from.center();
        const float along = glm::dot(offset, direction);
        if (along <= 1.0f) return;  // behind or beside: not in that direction
        // Elements in line with the focus (overlapping it across the move) come first, nearest
        // first; the others by distance with the sideways part weighing more.
        const bool inLine = bounds.min[across] < from.max[across] && bounds.max[across] > from.min[across];
        const float score = inLine ? along : 1e6f + along + 3.0f * std::abs(offset[across]);
        // bestScore comes from the caller and carries over between calls, so a non-null result has
        // already beaten the roots searched before. On a tie the earlier element stays.
        if (score < bestScore) {
            bestScore = score;
            best = &s;
        }
    });
    return best;
}

void UiFocusNavigator::Focus(Selectable* selectable) {
    // Cleared even when the focus does not change, so whoever wants to remember a hidden element
    // must set dormant_ after calling this.
    dormant_ = nullptr;
    if (focused_ == selectable) return;
    if (focused_ != nullptr) focused_->SetFocused(false);
    focused_ = selectable;
    if (focused_ != nullptr) focused_->SetFocused(true);
}

bool UiFocusNavigator::Move(const Vector2& direction) {
    const Scope* scope = ActiveScope();
    GameObject* root = scope->root != nullptr ? scope->root : &gameObject();
    if (scope->root == nullptr) {
        // No root given: the whole scene is the scope; the scene's root objects are searched one by one.
        Selectable* best = nullptr;
        float bestScore = 1e30f;
        if (focused_ == nullptr) {
            // With nothing focused the direction is ignored and the first element in tree order is
            // taken.
            for (GameObject* r : gameObject().scene()->RootObjects()) {
                if ((best = FirstIn(*r)) != nullptr) break;
            }
        } else {
            const UiRect from = BoundsOf(*focused_);
            for (GameObject* r : gameObject().scene()->RootObjects()) {
                if (Selectable* s = NearestFrom(*r, from, direction, bestScore)) best = s;
            }
        }
        if (best == nullptr) return false;
        Focus(best);
        return true;
    }
    if (focused_ == nullptr) {
        // The scope's preferred element counts only while it is active and in scope; otherwise the
        // first in tree order takes the focus.
        Selectable* first = scope->firstFocus != nullptr && InScope(*scope->firstFocus) ? scope->firstFocus
                                                                                       : FirstIn(*root);
        Focus(first);
        return first != nullptr;
    }
    float bestScore = 1e30f;
    Selectable* best = NearestFrom(*root, BoundsOf(*focused_), direction, bestScore);
    if (best == nullptr) return false;
    Focus(best);
    return true;
}

void UiFocusNavigator::Submit() {
    if (focused_ != nullptr && focused_->IsInteractable()) focused_->OnPointerClick();
}

void UiFocusNavigator::Back() {
    const Scope* scope = ActiveScope();
    if (scope->onBack) {
        // The action may close the scope (and so destroy it): call a copy.
        const std::function<void()> action = scope->onBack;
        action();
    }
}

bool UiFocusNavigator::StepSlider(float sign) {
    auto* slider = dynamic_cast<Slider*>(focused_);
    if (slider == nullptr || slider->vertical || !slider->IsInteractable()) return false;
    const float range = slider->maxValue - slider->minValue;
    // A range of 0 to 200 moves by 10 a press, a whole-number slider by 1. The result is true even
    // at the end of the range, so left and right do not leave a usable horizontal slider.
    const float step = slider->wholeNumbers ? 1.0f : range / 20.0f;
    slider->SetValue(slider->value() + sign * step);
    return true;
}

void UiFocusNavigator::Update() {
    // The focused element went away (closed panel, destroyed object): forget it. One
    // only hidden for a while (a button swapped for its loading face while an ad
    // plays) gets the focus back when it shows again, unless another took it.
    const Scene& scene = *gameObject().scene();
    // Holds is asked before the pointer is used, because the element may have been destroyed since
    // the last frame.
    if (dormant_ != nullptr && !scene.Holds(dormant_)) dormant_ = nullptr;
    if (focused_ != nullptr && !scene.Holds(focused_)) {
        // Set directly, because Focus would call SetFocused on an object that is gone.
        focused_ = nullptr;
    } else if (focused_ != nullptr && !InScope(*focused_)) {
        // Kept in a local because Focus(nullptr) clears both focused_ and dormant_.
        Selectable* hidden = focused_;
        Focus(nullptr);
        const GameObject* root = ScopeRoot();
        // Only an element that is itself hidden is remembered. One that is still active but shut
        // out by a newly opened scope is simply dropped.
        if (!hidden->isActiveAndEnabled() && (root == nullptr || IsUnder(hidden->gameObject(), *root)))
            dormant_ = hidden;
    } else if (focused_ == nullptr && dormant_ != nullptr && InScope(*dormant_)) {
        Focus(dormant_);
    }
    // The focus repairs above run without an input system; only key handling needs one.
    if (input == nullptr) return;
    if (glm::dot(input->mouseDelta(), input->mouseDelta()) > 0.0f || input->touchCount() > 0 ||
        input->GetMouseButtonDown(MouseButton::Left)) {
        // Using the pointer hides the outline but keeps the focus, so the keys resume from the
        // same element.
        keysInUse_ = false;
    }
    struct Step {
        const char* action;
        Vector2 direction;
    };
    static constexpr Step kSteps[] = {{"MenuUp", {0.0f, 1.0f}},
                                      {"MenuDown", {0.0f, -1.0f}},
                                      {"MenuLeft", {-1.0f, 0.0f}},
                                      {"MenuRight", {1.0f, 0.0f}}};
    for (const Step& step : kSteps) {
        if (!input->WasPressedThisFrame(step.action)) continue;
        keysInUse_ = true;
        // A horizontal slider takes left and right first, then the element's own key handler is
        // asked, and only an unused key moves the focus.
        if (step.direction.y == 0.0f && StepSlider(step.direction.x)) continue;
        if (focused_ != nullptr && focused_->IsInteractable() && focused_->OnMoveKey(step.direction)) continue;
        Move(step.direction);
    }
    if (input->WasPressedThisFrame("Submit")) {
        // While the outline is hidden, Submit only brings it back, so the player sees the target
        // before a second press activates it.
        if (focused_ == nullptr || !keysInUse_) {
            keysInUse_ = true;
            // Move ignores the direction when nothing is focused, so any one would do here.
            if (focused_ == nullptr) Move(Vector2(0.0f, -1.0f));
        } else if (!(focused_->IsInteractable() && focused_->OnSubmitKey())) {
            Submit();
        }
    }
    if (input->WasPressedThisFrame("Cancel") && !(focused_ != nullptr && focused_->OnCancelKey())) Back();
}

void UiFocusNavigator::LateUpdate() { PlaceOutline(); }

void UiFocusNavigator::PlaceOutline() {
    if (outline == nullptr) return;
    GameObject& object = outline->gameObject();
    const bool shown = keysInUse_ && focused_ != nullptr && focused_->isActiveAndEnabled();
    if (object.activeSelf() != shown) object.SetActive(shown);
    if (!shown) return;
    const UiRect bounds = BoundsOf(*focused_);
    const Vector2 low = bounds.min - Vector2(kOutlinePadding);
    const Vector2 high = bounds.max + Vector2(kOutlinePadding);
    // Anchor and pivot are both the lower-left corner, so low is the position itself. Bounds from
    // (100, 50) to (300, 100) give position (94, 44) and size (212, 62).
    outline->Place(Vector2(0.0f), low, high - low, Vector2(0.0f));
}

}  // namespace sr
