/*
 * Creates UI objects in one scene and gives them their components. Element and Stretched make a
 * bare object with its RectTransform; the label, panel and button makers build on these and add
 * text, images and the button itself. CaptionOf and SetAvailable work on a finished button and
 * find its children by name, so the makers and the lookups must go on sharing the same name
 * constants. The builder holds only a reference to the scene and must not outlive it.
 */
#include "ui/UiBuilder.h"

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

constexpr const char* kCaptionName = "Label";
constexpr const char* kReasonName = "Reason";

// Gives null both when the child is absent and when it carries no Text, so callers have to check.
Text* TextChild(GameObject& object, const char* name) {
    Transform* child = object.transform().Find(name);
    return child != nullptr ? child->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace

Canvas& UiBuilder::MakeCanvas(const char* name, int sortingOrder) const {
    Canvas& canvas = scene_.CreateGameObject(name).AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

GameObject& UiBuilder::Element(const char* name, GameObject& parent, const Vector2& anchor,
                               const Vector2& position, const Vector2& size, const Vector2& pivot) const {
    GameObject& object = scene_.CreateGameObject(name, &parent);
    object.AddComponent<RectTransform>().Place(anchor, position, size, pivot);
    return object;
}

GameObject& UiBuilder::Stretched(const char* name, GameObject& parent) const {
    GameObject& object = scene_.CreateGameObject(name, &parent);
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

Text& UiBuilder::Label(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                       const Vector2& size, const std::string& text, float fontSize, bool bold,
                       TextAlignment alignment, const Vector4& colour) const {
    // The pivot follows the alignment, so the given position marks the edge the text starts from.
    // A right-aligned label 200 wide at x = -20 from its anchor spans -220 to -20; a centred one
    // would span -120 to 80.
    const Vector2 pivot(alignment == TextAlignment::MiddleLeft    ? 0.0f
                        : alignment == TextAlignment::MiddleRight ? 1.0f
                                                                  : 0.5f,
                        0.5f);
    GameObject& object = Element(name, parent, anchor, position, size, pivot);
    Text& label = object.AddComponent<Text>(text, fontSize);
    label.bold = bold;
    label.alignment = alignment;
    label.color = colour;
    return label;
}

GameObject& UiBuilder::Panel(const char* name, GameObject& parent, const Vector2& anchor,
                             const Vector2& position, const Vector2& size, const Vector2& pivot) const {
    GameObject& panel = Element(name, parent, anchor, position, size, pivot);
    // Fill leaves pointer catching off by default, so a panel has to ask for it.
    Fill(panel, UiTheme::kCard, ImageShape::RoundedRectangle, true).cornerRadius = UiTheme::kCornerRadius;
    return panel;
}

Image& UiBuilder::Fill(GameObject& object, const Vector4& colour, ImageShape shape, bool catches) {
    // Each call adds a new Image without looking for one already there, so fill an object once and
    // change the returned image afterwards.
    Image& image = object.AddComponent<Image>(colour);
    image.shape = shape;
    image.raycastTarget = catches;
    return image;
}

Button& UiBuilder::MakeButton(const char* name, GameObject& parent, const Vector2& anchor,
                              const Vector2& position, const Vector2& size, const std::string& caption,
                              float fontSize, const Vector4& face) const {
    GameObject& object = Element(name, parent, anchor, position, size);
    Image& image = Fill(object, face, ImageShape::RoundedRectangle, true);
    image.cornerRadius = 22.0f;
    Button& button = object.AddComponent<Button>();
    // The caption uses the same child name as a themed button's, which is why CaptionOf and
    // SetAvailable work on this button too.
    GameObject& label = Stretched(kCaptionName, object);
    Text& text = label.AddComponent<Text>(caption, fontSize);
    text.bold = true;
    text.color = UiTheme::kOnAccent;
    return button;
}

Button& UiBuilder::ThemedButton(const char* name, GameObject& parent, const Vector2& anchor,
                                const Vector2& position, const Vector2& size, const std::string& caption,
                                ButtonStyle style, const Vector2& pivot, float fontSize) const {
    GameObject& object = Element(name, parent, anchor, position, size, pivot);
    // Any style that is neither Primary nor Danger gets the secondary face; a new style needs its
    // own case here and in the caption colour below.
    const Vector4 face = style == ButtonStyle::Primary  ? UiTheme::kAccent
                         : style == ButtonStyle::Danger ? UiTheme::kDanger
                                                        : UiTheme::kSecondaryFace;
    Image& image = Fill(object, face, ImageShape::RoundedRectangle, true);
    image.cornerRadius = UiTheme::kButtonCornerRadius;
    Button& button = object.AddComponent<Button>();
    button.tints = UiTheme::ButtonTints();
    if (style == ButtonStyle::Secondary) {
        GameObject& outline = Stretched("Outline", object);
        // Pointer catching stays off for the ring, which covers the whole button; the face image
        // under it is the one that catches.
        Image& ring = Fill(outline, Vector4(1.0f, 1.0f, 1.0f, 0.45f), ImageShape::RoundedOutline);
        ring.cornerRadius = UiTheme::kButtonCornerRadius;
        ring.ringThickness = UiTheme::kOutlineWidth;
    }
    GameObject& label = Stretched(kCaptionName, object);
    // A font size of 0, the default, or less selects the theme's body size.
    Text& text = label.AddComponent<Text>(caption, fontSize > 0.0f ? fontSize : UiTheme::kBodySize);
    text.bold = true;
    text.color = style == ButtonStyle::Primary ? UiTheme::kOnAccent : UiTheme::kText;
    return button;
}

Text* UiBuilder::CaptionOf(Button& button) { return TextChild(button.gameObject(), kCaptionName); }

// May be called repeatedly on the same button: the CanvasGroup and the reason line are added when
// first needed and reused afterwards, so calls do not pile up components.
void UiBuilder::SetAvailable(Button& button, bool available, const std::string& reason) {
    GameObject& object = button.gameObject();
    button.interactable = available;
    CanvasGroup* group = object.GetComponent<CanvasGroup>();
    if (group == nullptr) group = &object.AddComponent<CanvasGroup>();
    group->alpha = available ? 1.0f : UiTheme::kDisabledAlpha;

    // A reason passed for an available button is not shown, and no line is created for it.
    const bool showReason = !available && !reason.empty();
    Text* reasonText = TextChild(object, kReasonName);
    if (reasonText == nullptr && showReason) {
        Scene& scene = *object.scene();
        GameObject& line = scene.CreateGameObject(kReasonName, &object);
        // On a button 100 units high the reason spans 4 to 42 from the bottom, while the raised
        // caption below spans 38 to 100.
        line.AddComponent<RectTransform>().Stretch(Vector2(0.0f, 0.04f), Vector2(1.0f, 0.42f));
        reasonText = &line.AddComponent<Text>("", UiTheme::kLabelSize * 0.9f);
        reasonText->color = Vector4(1.0f, 1.0f, 1.0f, 0.9f);
    }
    if (reasonText != nullptr) {
        // The text is replaced even when the line is being hidden, so an old reason cannot
        // reappear later.
        reasonText->text = reason;
        reasonText->gameObject().SetActive(showReason);
    }
    // The caption moves up to make room for the reason.
    if (Text* caption = CaptionOf(button)) {
        // When no reason shows, the lower edge returns to 0 and the caption covers the whole
        // button again.
        if (auto* rect = caption->gameObject().GetComponent<RectTransform>()) {
            rect->Stretch(Vector2(0.0f, showReason ? 0.38f : 0.0f), Vector2(1.0f));
        }
    }
}

}  // namespace sr
