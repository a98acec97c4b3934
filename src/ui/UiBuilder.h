#pragma once

#include <string>

#include "platform/core/MathTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

class Button;
class Canvas;
class GameObject;
class Scene;

/// How a themed button looks: one primary action per screen (accent-filled),
/// secondary actions outlined, dangerous ones (sell, end race) in the danger red.
enum class ButtonStyle { Primary, Secondary, Danger };

/// Builds UI elements in the house style into a scene. Positions and sizes
/// are canvas units (1920x1080 reference, y up); an anchor is a fraction of
/// the parent's rectangle and the pivot the point of the element placed
/// there. Every screen builder uses these instead of its own helpers:
///
///     UiBuilder ui(scene);
///     Canvas& canvas = ui.MakeCanvas("GarageCanvas", 0);
///     GameObject& panel = ui.Panel("Info", canvas.gameObject(), {0, 1}, {48, -160}, {520, 400}, {0, 1});
///     ui.Label("Title", panel, {0.5f, 1}, {0, -40}, {480, 56}, "CAR SHOP", UiTheme::kHeadingSize, true);
///     Button& buy = ui.ThemedButton("Buy", canvas.gameObject(), {1, 0}, {-48, 48}, {360, 96}, "BUY",
///                                   ButtonStyle::Primary, {1, 0});
///     buy.onClick.AddListener([] { ... });
///     UiBuilder::SetAvailable(buy, false, "Not enough cash");
///
/// Names matter: the scripted player and tests find elements by them and by
/// their labels.
class UiBuilder {
public:
    explicit UiBuilder(Scene& scene) : scene_(scene) {}

    Scene& scene() const { return scene_; }

    /// A root canvas; higher sorting orders draw over lower ones and take the pointer first.
    Canvas& MakeCanvas(const char* name, int sortingOrder) const;
    /// An empty element of a fixed size at an anchor point of its parent.
    GameObject& Element(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                        const Vector2& size, const Vector2& pivot = Vector2(0.5f)) const;
    /// An empty element covering its parent.
    GameObject& Stretched(const char* name, GameObject& parent) const;
    /// A text label. Left- and right-aligned labels are placed by the edge they grow from.
    Text& Label(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                const Vector2& size, const std::string& text, float fontSize, bool bold = false,
                TextAlignment alignment = TextAlignment::MiddleCenter,
                const Vector4& colour = Vector4(1.0f)) const;
    /// A theme panel (translucent, rounded, catching the pointer so what lies behind stays untouched).
    GameObject& Panel(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                      const Vector2& size, const Vector2& pivot = Vector2(0.5f)) const;
    /// A button with a coloured face and a dark bold caption (the race HUD's look).
    Button& MakeButton(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                       const Vector2& size, const std::string& caption, float fontSize,
                       const Vector4& face) const;
    /// A button in the house style with hover, press, focus and disabled states.
    /// Its caption is the child "Label"; `CaptionOf` finds it.
    Button& ThemedButton(const char* name, GameObject& parent, const Vector2& anchor, const Vector2& position,
                         const Vector2& size, const std::string& caption, ButtonStyle style,
                         const Vector2& pivot = Vector2(0.5f), float fontSize = 0.0f) const;

    /// Gives an object an image of that colour and shape; `catches` makes it stop the pointer.
    static Image& Fill(GameObject& object, const Vector4& colour, ImageShape shape = ImageShape::Rectangle,
                       bool catches = false);
    /// The caption of a button made here (null for other buttons).
    static Text* CaptionOf(Button& button);
    /// Makes a themed button pressable or not. A button that is not shows at
    /// the disabled opacity, takes no hover or click, and says why in a small
    /// line under its caption (`reason`; empty hides it).
    static void SetAvailable(Button& button, bool available, const std::string& reason = {});

private:
    Scene& scene_;
};

}  // namespace sr
