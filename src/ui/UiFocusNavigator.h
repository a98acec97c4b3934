#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/UiRect.h"

namespace sr {

class GameObject;
class InputSystem;
class RectTransform;
class Selectable;
class UiBuilder;

/// Menus without a pointer: the arrows, the pad's cross or the left stick
/// ("MenuUp", "MenuDown", "MenuLeft", "MenuRight") move a focus between the
/// buttons, toggles and sliders of the current scope, to the nearest one in
/// that direction on screen; "Submit" (Enter, A) presses the focused element,
/// "Cancel" (Esc, B) calls the scope's back action. Left and right on a focused
/// slider move its value instead, and an element that takes keys itself (the
/// colour picker while it is being adjusted) is asked first: what it uses
/// neither moves the focus nor presses nor goes back. The focused element shows its highlighted
/// state and an accent outline while the keys are in use; moving the mouse or
/// touching the screen hides the outline again. Elements that cannot be
/// pressed can still take the focus (so their reason can be read) but a
/// submit does nothing.
///
/// Scopes: the whole scene to start with (or `baseRoot`); an opened panel
/// pushes itself so the focus stays inside it and Esc closes it:
///
///     UiFocusNavigator& nav = UiFocusNavigator::Create(ui, input);
///     nav.SetBase(canvasRoot, [&] { /* back from the screen */ });
///     nav.PushScope(panelRoot, [&] { ClosePanel(); }, &firstButton);  // on open
///     nav.PopScope(panelRoot);                                        // on close
///
/// A scope whose root is inactive is skipped, so a panel hidden by other
/// means stops holding the focus. Nothing is allocated per frame.
class UiFocusNavigator : public Component {
public:
    /// Makes the navigator and its outline on a canvas of its own over the scene's others.
    static UiFocusNavigator& Create(const UiBuilder& ui, InputSystem* input);

    InputSystem* input = nullptr;
    /// The outline drawn round the focused element (an accent rounded outline).
    RectTransform* outline = nullptr;
    /// Screen size in pixels when there is no input system (tests).
    Vector2 screenSize{1920.0f, 1080.0f};

    /// The bottom scope: where the focus moves when no panel is open, and what Esc does there.
    void SetBase(GameObject* root, std::function<void()> onBack);
    /// A panel opened over the screen: the focus moves into it (to `firstFocus`
    /// or its first element) and Esc calls `onBack`.
    void PushScope(GameObject& root, std::function<void()> onBack, Selectable* firstFocus = nullptr);
    /// Removes the scope of `root` (and any opened after it).
    void PopScope(GameObject& root);

    Selectable* focused() const { return focused_; }
    /// Puts the focus on an element (null clears it).
    void Focus(Selectable* selectable);
    /// True while the focus outline is shown (the last input came from keys or a controller).
    bool outlineShown() const { return keysInUse_; }

    /// Moves the focus one step in a direction (x right, y up); true when it moved.
    bool Move(const Vector2& direction);
    /// Presses the focused element, as a click would.
    void Submit();
    /// The back action of the innermost active scope.
    void Back();

    void Update() override;
    void LateUpdate() override;

private:
    struct Scope {
        GameObject* root = nullptr;
        std::function<void()> onBack;
        Selectable* firstFocus = nullptr;
    };

    const Scope* ActiveScope() const;
    GameObject* ScopeRoot() const;
    bool InScope(const Selectable& selectable) const;
    Selectable* FirstIn(GameObject& root) const;
    Selectable* NearestFrom(GameObject& root, const UiRect& from, const Vector2& direction,
                            float& bestScore) const;
    /// The element's rectangle in canvas units (the bounds of it when turned).
    UiRect BoundsOf(const Selectable& selectable) const;
    Vector2 CanvasSize() const;
    bool StepSlider(float sign);
    void PlaceOutline();

    Scope base_;
    std::vector<Scope> scopes_;
    Selectable* focused_ = nullptr;
    /// The focused element while it is hidden for a moment; it takes the focus back when it shows.
    Selectable* dormant_ = nullptr;
    bool keysInUse_ = false;
};

}  // namespace sr
