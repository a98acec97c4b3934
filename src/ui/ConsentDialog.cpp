/*
 * Builds a modal question once, then shows and hides it as needed. Build lays out the card, wires
 * both buttons to Answer and leaves the screen inactive. Show stores the callback, activates the
 * screen and pushes a navigator scope; an answer or the close action ends in Hide, which pops that
 * scope and drops the callback. Whether the question is open is read from the root's active state,
 * so there is no separate flag to keep in step.
 */
#include "ui/ConsentDialog.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {

using T = UiTheme;

constexpr float kCardWidth = 1120.0f;
constexpr float kCardHeight = 600.0f;
constexpr float kInset = 6.0f * T::kGrid;
constexpr float kButtonWidth = 400.0f;

constexpr const char* kBody =
    "Street Racer can record how you play (races, rewards, purchases and<br>"
    "the menus you use) to make the game better, and pick the ads it shows.<br>"
    "Nothing that names you or your device is recorded, and without your<br>"
    "agreement nothing is recorded or sent at all.";
constexpr const char* kNote = "You can change your answer at any time in SETTINGS.";

}  // namespace

ConsentDialog& ConsentDialog::Build(const UiBuilder& ui, UiFocusNavigator* navigator, int sortingOrder) {
    Canvas& canvas = ui.MakeCanvas("ConsentCanvas", sortingOrder);
    GameObject& screen = ui.Stretched(kObjectName, canvas.gameObject());
    // The dimmed screen takes every press, so nothing behind the card can be used.
    UiBuilder::Fill(screen, T::kScrim, ImageShape::Rectangle, /*catches=*/true);
    auto& dialog = screen.AddComponent<ConsentDialog>();
    dialog.root = &screen;
    // Kept for Show and Hide; no scope is pushed here, as the dialog starts hidden.
    dialog.navigator = navigator;

    GameObject& card = ui.Panel("ConsentCard", screen, Vector2(0.5f), Vector2(0.0f), Vector2(kCardWidth, kCardHeight));
    if (Image* face = card.GetComponent<Image>()) face->color = T::kPanelSolid;  // solid over the 3D view
    ui.Label("Title", card, Vector2(0.0f, 1.0f), Vector2(kInset, -kInset - 28.0f), Vector2(kCardWidth - 2 * kInset, 64.0f),
             kTitle, T::kHeadingSize, true, TextAlignment::MiddleLeft, T::kText);
    ui.Label("Body", card, Vector2(0.0f, 1.0f), Vector2(kInset, -kInset - 200.0f),
             Vector2(kCardWidth - 2 * kInset, 200.0f), kBody, T::kBodySize, false, TextAlignment::MiddleLeft, T::kText);
    ui.Label("Note", card, Vector2(0.0f, 1.0f), Vector2(kInset, -kInset - 340.0f), Vector2(kCardWidth - 2 * kInset, 40.0f),
             kNote, T::kLabelSize, false, TextAlignment::MiddleLeft, T::kLabel);
    dialog.standing = &ui.Label("Standing", card, Vector2(1.0f, 1.0f), Vector2(-kInset, -kInset - 28.0f),
                                Vector2(520.0f, 40.0f), "", T::kLabelSize, true, TextAlignment::MiddleRight,
                                T::kAccent);

    Button& decline = ui.ThemedButton(kDeclineButton, card, Vector2(0.0f), Vector2(kInset, kInset),
                                      Vector2(kButtonWidth, T::kButtonHeight), "DECLINE", ButtonStyle::Secondary,
                                      Vector2(0.0f));
    Button& accept = ui.ThemedButton(kAcceptButton, card, Vector2(1.0f, 0.0f), Vector2(-kInset, kInset),
                                     Vector2(kButtonWidth, T::kButtonHeight), "ACCEPT", ButtonStyle::Primary,
                                     Vector2(1.0f, 0.0f));
    // The listeners hold a reference to the dialog, which sits on an object above both buttons, so
    // it must stay there as long as they can be pressed.
    decline.onClick.AddListener([&dialog] { dialog.Decline(); });
    accept.onClick.AddListener([&dialog] { dialog.Accept(); });
    dialog.acceptButton = &accept;
    dialog.declineButton = &decline;
    screen.SetActive(false);
    return dialog;
}

// Needs root, which Build sets. The new callback replaces one still held, without calling it.
void ConsentDialog::Show(std::function<void(bool)> onAnswer, std::optional<bool> current, bool mayClose) {
    onAnswer_ = std::move(onAnswer);
    if (standing != nullptr) {
        // Written on every call, so an earlier answer does not linger: with no current answer the
        // label is emptied.
        standing->text = !current ? std::string() : *current ? "Now: you have agreed" : "Now: you have declined";
    }
    root->SetActive(true);
    // Without a navigator the buttons still answer, but mayClose then has no effect.
    if (navigator != nullptr) {
        // At the first launch there is no way round the question; from the settings Esc leaves it as it was.
        navigator->PushScope(*root, mayClose ? std::function<void()>([this] { Hide(); }) : std::function<void()>([] {}),
                             declineButton);
    }
}

// Closes without an answer: a callback still held is dropped uncalled. The scope is popped while
// root is still active, the reverse of the order in Show.
void ConsentDialog::Hide() {
    if (navigator != nullptr) navigator->PopScope(*root);
    root->SetActive(false);
    onAnswer_ = nullptr;
}

bool ConsentDialog::IsShown() const { return root != nullptr && root->activeSelf(); }

void ConsentDialog::Answer(bool accepted) {
    // The first answer hides the screen, so a second press gets no further and the callback runs
    // at most once for each Show.
    if (!IsShown()) return;
    // Taken out first because Hide clears onAnswer_. Calling it after Hide also lets the callback
    // open the dialog again without its new callback being wiped.
    std::function<void(bool)> answer = std::move(onAnswer_);
    Hide();
    if (answer) answer(accepted);
}

}  // namespace sr
