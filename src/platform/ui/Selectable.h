#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

class Graphic;
struct UiPlacement;

/// Tints of a selectable's graphic in its states (multiplied with its colour).
struct ColorTints {
    Vector4 normal{1.0f};
    Vector4 highlighted{0.92f, 0.92f, 0.92f, 1.0f};
    Vector4 pressed{0.75f, 0.75f, 0.75f, 1.0f};
    Vector4 disabled{0.6f, 0.6f, 0.6f, 0.5f};
};

/// Base of the UI elements the pointer works: buttons, toggles, sliders, the
/// colour picker. The pointer router calls the hooks with the pointer's
/// position in canvas units and the element's placement.
class Selectable : public Component {
public:
    bool interactable = true;
    /// Takes part in the keyboard and controller focus of menus (press areas behind them do not).
    bool focusable = true;
    /// The graphic tinted by the state; null tints the first graphic on this object.
    Graphic* targetGraphic = nullptr;
    ColorTints tints;

    /// Interactable itself, active, and not locked by a canvas group.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    /// Holds the keyboard or controller focus (set by a menu's focus navigation);
    /// a focused element shows its highlighted state like a hovered one.
    bool isFocused() const { return focused_; }
    void SetFocused(bool focused) {
        if (focused_ == focused) return;
        focused_ = focused;
        OnFocusChanged(focused);
    }
    /// Tint for the current state.
    Vector4 CurrentTint() const;

    virtual void OnPointerEnter() { hovered_ = true; }
    virtual void OnPointerExit() { hovered_ = false; }
    virtual void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) { pressed_ = true; }
    virtual void OnPointerUp() { pressed_ = false; }
    /// Released over the element it was pressed on.
    virtual void OnPointerClick() {}
    /// Moved while pressed.
    virtual void OnDrag(const Vector2& canvasPoint, const UiPlacement& placement) {}

    // Keys and controller on the focused element (the menus' focus navigation asks first):
    /// A direction (x right, y up) the element uses itself instead of the focus moving on; true when used.
    virtual bool OnMoveKey(const Vector2& direction) { return false; }
    /// Submit (Enter, A): true when the element used it itself, so no click follows.
    virtual bool OnSubmitKey() { return false; }
    /// Cancel (Esc, B): true when the element used it itself, so the menu does not go back.
    virtual bool OnCancelKey() { return false; }
    virtual void OnFocusChanged(bool focused) {}

    void OnDisable() override {
        pressed_ = false;
        hovered_ = false;
        SetFocused(false);
    }

private:
    bool pressed_ = false;
    bool hovered_ = false;
    bool focused_ = false;
};

}  // namespace sr
