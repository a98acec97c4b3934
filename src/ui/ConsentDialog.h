#pragma once

#include <functional>
#include <optional>

#include "platform/core/Component.h"

namespace sr {

class Button;
class GameObject;
class InputSystem;
class Text;
class UiBuilder;
class UiFocusNavigator;

/// The privacy question: may the game record how it is played (analytics,
/// attribution) and pick the ads it shows? A card over a dimmed screen with
/// the two answers, ACCEPT and DECLINE, for the mouse, touch, the keys and a
/// controller (the focus starts on DECLINE: nothing is agreed by a stray
/// Enter). Asked at the first launch, before any of those services starts,
/// and again from the settings, where Esc (B) closes it unchanged. The
/// answer goes to its callback, which stores it and hands it on.
class ConsentDialog : public Component {
public:
    static constexpr const char* kObjectName = "ConsentDialog";
    static constexpr const char* kAcceptButton = "ConsentAccept";
    static constexpr const char* kDeclineButton = "ConsentDecline";
    static constexpr const char* kTitle = "YOUR PRIVACY";

    /// Builds the dialog, hidden, on a canvas of its own drawn over the scene's
    /// others. `navigator` gives it the keys and the controller (it may be null).
    static ConsentDialog& Build(const UiBuilder& ui, UiFocusNavigator* navigator, int sortingOrder);

    /// Shows the dialog. `current` is the answer standing now (none at the first
    /// launch); `mayClose` lets Esc (B) close it without an answer.
    void Show(std::function<void(bool accepted)> onAnswer, std::optional<bool> current, bool mayClose);
    void Hide();
    bool IsShown() const;

    /// The answers, as the buttons give them.
    void Accept() { Answer(true); }
    void Decline() { Answer(false); }

    GameObject* root = nullptr;  ///< the dimmed screen and the card
    Button* acceptButton = nullptr;
    Button* declineButton = nullptr;
    Text* standing = nullptr;  ///< the answer standing now, when there is one
    UiFocusNavigator* navigator = nullptr;

private:
    void Answer(bool accepted);

    std::function<void(bool)> onAnswer_;
};

}  // namespace sr
