#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiPlacement.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace sr {

class Canvas;
class GameObject;
class Graphic;
class Image;
class Scene;
class Slider;
class ColorPicker;
class Text;
struct UiPlacement;

/// Where the UI's fonts are. The first existing file of each list is used;
/// with none, ImGui's built-in font stands in (and a warning is logged).
struct UiFontSettings {
    std::vector<std::string> regular = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::vector<std::string> bold = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
};

/// Draws the active canvases with Dear ImGui draw lists over the 3D picture:
/// canvases in sorting order, elements in hierarchy order (parents first, later
/// siblings in front), colours times their canvas groups' alpha, buttons
/// tinted by state, toggles' check marks only while on. Text is not turned
/// with its element (only placed and scaled).
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Creates the ImGui context, loads the fonts and sets up the GL backend;
    /// needs a current GL context.
    bool Initialize(const UiFontSettings& fonts, std::string& error);
    void Shutdown();
    bool initialized() const { return context_ != nullptr; }
    /// True when a real font file was loaded.
    bool hasFont() const { return hasFont_; }

    /// Draws the canvases of the two scenes into the viewport.
    void Draw(const Scene& scene, const Scene* extra, const RenderViewport& viewport, float deltaTime);

    /// Immediate ImGui windows drawn after the canvases (debug read-outs), and
    /// the mouse state they see (screen pixels, top-left origin as ImGui expects).
    std::function<void()> debugWindows;
    void SetDebugMouse(const Vector2& topLeftPixels, bool down);

    /// Elements drawn in the last frame.
    int elementsDrawn() const { return elementsDrawn_; }

private:
    void DrawCanvas(Canvas& canvas, const Vector2& screenSize);
    void DrawElement(GameObject& object, const Vector2& canvasSize, float pixelsPerUnit, float screenHeight);
    void DrawImage(const Image& image, const UiPlacement& p, const Vector4& tint, float alpha);
    void DrawText(const Text& text, const UiPlacement& p, const Vector4& tint, float alpha);
    void DrawSlider(const Slider& slider, const UiPlacement& p, float alpha);
    void DrawColorPicker(const ColorPicker& picker, const UiPlacement& p, float alpha);
    void FillTriangles(const std::vector<Vector2>& triangles, const UiPlacement& p, const Vector4& color,
                       const Image* textured = nullptr);
    Vector2 ToScreen(const UiPlacement& p, const Vector2& local) const;
    ImFont* PickFont(bool bold, float pixelSize) const;

    ImGuiContext* context_ = nullptr;
    ImDrawList* drawList_ = nullptr;
    std::vector<ImFont*> regularFonts_;
    std::vector<ImFont*> boldFonts_;
    std::vector<Canvas*> canvases_;
    std::vector<Vector2> triangles_;
    float pixelsPerUnit_ = 1.0f;
    float screenHeight_ = 0.0f;
    bool hasFont_ = false;
    int elementsDrawn_ = 0;
    Vector2 debugMouse_{-1.0f};
    bool debugMouseDown_ = false;
};

}  // namespace sr
