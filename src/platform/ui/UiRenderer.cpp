/*
 * Draws the UI through an ImGui context of its own, using the background draw list rather than
 * widgets. Draw gathers the root canvases, sorts them back to front and walks each object tree,
 * placing each visible element with UiLayout and passing its components to the matching draw
 * method. Those methods work in the element's own space, and ToScreen makes pixels of it with the
 * scale and height that DrawCanvas stored. Initialize must succeed before anything is drawn, and
 * Shutdown releases the backend and the context.
 */
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"

#include <GL/glcorearb.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sr {
namespace {

/// Font sizes baked into the atlas; text picks the nearest larger one and scales it.
constexpr float kFontSizes[] = {18.0f, 36.0f, 72.0f};

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5, then 128. Clamping first keeps bright
// tints from spilling into the next channel.
ImU32 Pack(const Vector4& c) {
    auto byte = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

// The result points into `paths`, so the list must outlive it. The error_code overload makes an
// unreadable path count as missing instead of throwing.
const std::string* FirstExisting(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return &p;
    }
    return nullptr;
}

/// The selectable whose state tints `graphic`, or null.
const Selectable* TintSource(const GameObject& object, const Graphic& graphic) {
    // A selectable without a targetGraphic tints just the first graphic, so further graphics on
    // the same object keep their own colours.
    const Graphic* first = object.GetComponent<Graphic>();
    for (const auto& c : object.components()) {
        if (const auto* s = dynamic_cast<const Selectable*>(c.get())) {
            if (s->targetGraphic == &graphic || (s->targetGraphic == nullptr && first == &graphic)) return s;
        }
    }
    return nullptr;
}

/// A toggle's check mark is drawn only while the toggle is on.
bool HiddenCheckMark(const GameObject& object, const Graphic& graphic) {
    // The mark may sit on a child of its toggle, so the search climbs the parents and ends at the
    // canvas object.
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (const Toggle* toggle = t->gameObject().GetComponent<Toggle>();
            toggle != nullptr && toggle->graphic == &graphic) {
            return !toggle->isOn();
        }
        if (t->gameObject().GetComponent<Canvas>() != nullptr) break;
    }
    return false;
}

}  // namespace

UiRenderer::UiRenderer() = default;

// Shutdown does nothing when the context is already gone, so calling it earlier by hand is fine.
// Otherwise the OpenGL context must still be current here.
UiRenderer::~UiRenderer() { Shutdown(); }

bool UiRenderer::Initialize(const UiFontSettings& fonts, std::string& error) {
    // A repeated call keeps the existing context and fonts and ignores the new settings.
    if (context_ != nullptr) return true;
    IMGUI_CHECKVERSION();
    // Remembered so that a failed backend start can hand the current context back.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;

    const std::string* regular = FirstExisting(fonts.regular);
    const std::string* bold = FirstExisting(fonts.bold);
    // Without a bold file, bold text uses the regular one.
    if (bold == nullptr) bold = regular;
    // Adds one regular and one bold font for each size, in the order of kFontSizes. PickFont
    // relies on the lists and the sizes sharing their indices.
    for (float size : kFontSizes) {
        ImFont* r = regular != nullptr ? io.Fonts->AddFontFromFileTTF(regular->c_str(), size) : nullptr;
        ImFont* b = bold != nullptr ? io.Fonts->AddFontFromFileTTF(bold->c_str(), size) : nullptr;
        // The built-in font stands in at the same size, so neither list gets a gap.
        if (r == nullptr) {
            ImFontConfig config;
            config.SizePixels = size;
            r = io.Fonts->AddFontDefault(&config);
        }
        regularFonts_.push_back(r);
        boldFonts_.push_back(b != nullptr ? b : r);
    }
    hasFont_ = regular != nullptr;
    if (!hasFont_) {
        Log::Warningf("UI font not found (looked for {}); using the built-in font",
                      fonts.regular.empty() ? std::string("nothing") : fonts.regular.front());
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the ImGui OpenGL backend did not start";
        // Leaves context_ null, which makes Draw and Shutdown return early.
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        ImGui::SetCurrentContext(previous);
        return false;
    }
    return true;
}

void UiRenderer::Shutdown() {
    if (context_ == nullptr) return;
    // The backend keeps its data in the current context, so this context must be current, and the
    // backend must stop before the context is destroyed.
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    // The fonts belonged to the context's atlas, so these pointers are dead now.
    regularFonts_.clear();
    boldFonts_.clear();
}

// Kept until the next Draw copies it into ImGui's input. It uses ImGui's top-left origin, unlike
// the UI's own pointers.
void UiRenderer::SetDebugMouse(const Vector2& topLeftPixels, bool down) {
    debugMouse_ = topLeftPixels;
    debugMouseDown_ = down;
}

ImFont* UiRenderer::PickFont(bool bold, float pixelSize) const {
    const std::vector<ImFont*>& fonts = bold ? boldFonts_ : regularFonts_;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // A baked size may be enlarged by about a tenth before the next is taken: 39 pixels needs
        // 35.1 and gets the 36 font, while 50 needs 45 and gets 72.
        if (kFontSizes[i] >= pixelSize * 0.9f) return fonts[i];
    }
    // Larger text than that stretches the biggest font. The list must not be empty, which
    // Initialize sees to.
    return fonts.back();
}

Vector2 UiRenderer::ToScreen(const UiPlacement& p, const Vector2& local) const {
    const Vector2 canvasPoint = p.ToCanvas(local);
    // Canvas y runs up from the bottom; ImGui's runs down from the top.
    return {canvasPoint.x * pixelsPerUnit_, screenHeight_ - canvasPoint.y * pixelsPerUnit_};
}

// Takes three corners per triangle in the element's space, with no corners shared between
// triangles. That is why as many indices as vertices are reserved, and PrimVtx writes one of each.
void UiRenderer::FillTriangles(const std::vector<Vector2>& triangles, const UiPlacement& p,
                               const Vector4& color, const Image* textured) {
    if (triangles.empty() || color.w <= 0.0f) return;
    const ImU32 col = Pack(color);
    const int count = static_cast<int>(triangles.size());
    if (textured == nullptr || textured->texture == 0) {
        // Plain colour samples the white pixel of the font atlas, so shapes and text can share one
        // texture and need no switch between them.
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        drawList_->PrimReserve(count, count);
        for (const Vector2& v : triangles) {
            const Vector2 s = ToScreen(p, v);
            drawList_->PrimVtx(ImVec2(s.x, s.y), uv, col);
        }
        return;
    }
    // A picture: each corner takes the texture coordinate of its place in the rectangle.
    drawList_->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(textured->texture)));
    drawList_->PrimReserve(count, count);
    const UiRect& uvRect = textured->uvRect;
    for (const Vector2& v : triangles) {
        const Vector2 s = ToScreen(p, v);
        // The corner's fraction of the rectangle picks the same fraction of uvRect: 50 into a
        // width of 200 is 0.25, which in a uvRect from 0 to 0.5 gives 0.125.
        const Vector2 t = uvRect.PointAt((v - p.rect.min) / p.rect.size());
        drawList_->PrimVtx(ImVec2(s.x, s.y), ImVec2(t.x, t.y), col);
    }
    // Back to the font atlas, which the plain shapes and text that follow sample from.
    drawList_->PopTextureID();
}

void UiRenderer::DrawImage(const Image& image, const UiPlacement& p, const Vector4& tint, float alpha) {
    Vector4 color = image.color * tint;
    color.w *= alpha;
    // triangles_ is a shared scratch buffer, so its contents must be used before the next image is
    // built.
    image.BuildTriangles(p.rect, triangles_);
    FillTriangles(triangles_, p, color, &image);
}

void UiRenderer::DrawText(const Text& text, const UiPlacement& p, const Vector4& tint, float alpha) {
    Vector4 color = text.color * tint;
    color.w *= alpha;
    if (color.w <= 0.0f || text.text.empty()) return;
    const float scale = p.scale();
    // Font size in real pixels: 36 units at element scale 1 and 2 pixels per unit is 72.
    const float pixelSize = text.fontSize * scale * pixelsPerUnit_;
    if (pixelSize < 1.0f) return;
    ImFont* font = PickFont(text.bold, pixelSize);
    const float lineHeight = text.fontSize * text.lineSpacing;  // canvas units in the element's space
    const float blockHeight = lineHeight * static_cast<float>(text.LineCount());
    const UiRect& r = p.rect;
    // Top edge of the first line, found from the bottom because y runs up. In a rectangle 100
    // high, two lines of 36 x 1.15 = 41.4 make a block of 82.8; centred, the top is 0.5 x 17.2 +
    // 82.8 = 91.4.
    float lineTop = r.min.y + text.VerticalAnchor() * (r.height() - blockHeight) + blockHeight;
    const ImU32 col = Pack(color);
    // ImGui measures text in pixels, while the line is aligned in the element's units.
    const float unitsPerPixel = 1.0f / (scale * pixelsPerUnit_);
    text.ForEachLine([&](std::string_view line) {
        const ImVec2 size =
            font->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, line.data(), line.data() + line.size());
        const float lineWidth = size.x * unitsPerPixel;
        const float x = r.min.x + text.HorizontalAnchor() * (r.width() - lineWidth);
        // Half of the extra line spacing goes above the glyphs: (41.4 - 36) / 2 = 2.7 units.
        const float glyphTop = lineTop - (lineHeight - text.fontSize) * 0.5f;
        const Vector2 s = ToScreen(p, Vector2(x, glyphTop));
        drawList_->AddText(font, pixelSize, ImVec2(s.x, s.y), col, line.data(), line.data() + line.size());
        // Down one line, as y runs up.
        lineTop -= lineHeight;
    });
}

// Builds the slider from temporary images: track, filled part, then the handle on top. The parts
// keep the element's toCanvas map and only replace the rectangle, so they turn and scale with it.
void UiRenderer::DrawSlider(const Slider& slider, const UiPlacement& p, float alpha) {
    const Vector4 tint = slider.CurrentTint();
    const UiRect& r = p.rect;
    // Indexing by axis lets one piece of code serve both directions: `axis` runs along the slider
    // and `across` over its width.
    const int axis = slider.vertical ? 1 : 0;
    const int across = 1 - axis;
    // A slider 200 by 40 gets a track 12 thick, in the middle of its height.
    const float thickness = r.size()[across] * 0.3f;
    UiRect track = r;
    track.min[across] = r.center()[across] - thickness * 0.5f;
    track.max[across] = r.center()[across] + thickness * 0.5f;
    Image bar;
    bar.shape = ImageShape::RoundedRectangle;
    bar.cornerRadius = thickness * 0.5f;
    bar.color = slider.trackColor;
    DrawImage(bar, UiPlacement{track, p.toCanvas, p.canvas}, tint, alpha);
    UiRect fill = track;
    // The fill grows from the low end: at a quarter of the range, a 200 long track is filled for
    // 50.
    fill.max[axis] = track.min[axis] + track.size()[axis] * slider.normalizedValue();
    bar.color = slider.fillColor;
    // At the low end there is no fill to draw, only track and handle.
    if (fill.size()[axis] > 0.0f) DrawImage(bar, UiPlacement{fill, p.toCanvas, p.canvas}, tint, alpha);
    const float knob = r.size()[across];
    Vector2 centre = r.center();
    // The handle is centred on the end of the fill. Slider::SetFromPointer measures along the same
    // full length, so an unrounded value puts the handle under the pointer.
    centre[axis] = fill.max[axis];
    Image handle;
    handle.shape = ImageShape::Ellipse;
    handle.color = slider.handleColor;
    DrawImage(handle,
              UiPlacement{UiRect{centre - Vector2(knob * 0.5f), centre + Vector2(knob * 0.5f)}, p.toCanvas,
                          p.canvas},
              tint, alpha);
}

void UiRenderer::DrawColorPicker(const ColorPicker& picker, const UiPlacement& p, float alpha) {
    const Vector4 tint = picker.CurrentTint();
    const Vector3 hsv = picker.hsv();
    // The group's alpha and the state tint are applied here, so the parts drawn with it fade and
    // darken together.
    auto withAlpha = [&](const Vector3& rgb, float a) { return Pack(Vector4(rgb, a * alpha) * tint); };
    // Saturation/value square: white to the hue across, then fading to black downwards.
    const UiRect square = ColorPicker::SquareArea(p.rect);
    const Vector2 topLeft = ToScreen(p, Vector2(square.min.x, square.max.y));
    const Vector2 bottomRight = ToScreen(p, Vector2(square.max.x, square.min.y));
    const Vector3 hue = ColorPicker::HsvToRgb(Vector3(hsv.x, 1.0f, 1.0f));
    const ImVec2 a(topLeft.x, topLeft.y);
    const ImVec2 b(bottomRight.x, bottomRight.y);
    // Colours go clockwise from the top left corner. This pass runs from white on the left to the
    // full hue on the right.
    drawList_->AddRectFilledMultiColor(a, b, withAlpha(Vector3(1.0f), 1.0f), withAlpha(hue, 1.0f),
                                       withAlpha(hue, 1.0f), withAlpha(Vector3(1.0f), 1.0f));
    // The second pass lies over the first: clear along the top, solid black along the bottom. The
    // top right corner thus shows the pure hue.
    drawList_->AddRectFilledMultiColor(a, b, withAlpha(Vector3(0.0f), 0.0f), withAlpha(Vector3(0.0f), 0.0f),
                                       withAlpha(Vector3(0.0f), 1.0f), withAlpha(Vector3(0.0f), 1.0f));
    // Hue bar: six bands round the colour wheel, bottom (0) to top (360).
    const UiRect bar = ColorPicker::HueArea(p.rect);
    // Between multiples of 60 degrees only one colour channel changes, and it does so linearly, so
    // a two-colour gradient per band is exact. Band 1 runs from 60 (yellow) to 120 (green).
    for (int i = 0; i < 6; ++i) {
        const float y0 = bar.min.y + bar.height() * static_cast<float>(i) / 6.0f;
        const float y1 = bar.min.y + bar.height() * static_cast<float>(i + 1) / 6.0f;
        const ImU32 low = withAlpha(ColorPicker::HsvToRgb(Vector3(60.0f * i, 1.0f, 1.0f)), 1.0f);
        const ImU32 high = withAlpha(ColorPicker::HsvToRgb(Vector3(60.0f * (i + 1), 1.0f, 1.0f)), 1.0f);
        // The corners are top left and bottom right on screen, so the upper edge y1 goes with the
        // left side.
        const Vector2 s0 = ToScreen(p, Vector2(bar.min.x, y1));
        const Vector2 s1 = ToScreen(p, Vector2(bar.max.x, y0));
        drawList_->AddRectFilledMultiColor(ImVec2(s0.x, s0.y), ImVec2(s1.x, s1.y), high, high, low, low);
    }
    // Markers: a ring on the chosen saturation and value, a line on the hue.
    const Vector2 mark = ToScreen(p, square.PointAt(Vector2(hsv.y, hsv.z)));
    // The ring is black on bright colours and white on dark ones to stay visible. Its radius and
    // width are pixels and do not follow the canvas scale.
    drawList_->AddCircle(ImVec2(mark.x, mark.y), 7.0f, withAlpha(Vector3(hsv.z > 0.5f ? 0.0f : 1.0f), 1.0f),
                         16, 2.0f);
    // Hue 90 sits a quarter of the way up the bar.
    const float hueY = bar.min.y + bar.height() * hsv.x / 360.0f;
    const Vector2 h0 = ToScreen(p, Vector2(bar.min.x, hueY));
    const Vector2 h1 = ToScreen(p, Vector2(bar.max.x, hueY));
    drawList_->AddLine(ImVec2(h0.x, h0.y), ImVec2(h1.x, h1.y), withAlpha(Vector3(1.0f), 1.0f), 3.0f);
    // Adjusted by keys: an outline round the part the directions move.
    if (picker.adjusting()) {
        const UiRect part = picker.adjustingHue() ? bar : square;
        const Vector2 low = ToScreen(p, Vector2(part.min.x, part.max.y));
        const Vector2 high = ToScreen(p, Vector2(part.max.x, part.min.y));
        const Vector4 c = picker.adjustOutlineColor;
        // Drawn 4 pixels outside the part so that it does not cover the colours. It takes the
        // group's alpha but not the state tint.
        drawList_->AddRect(ImVec2(low.x - 4.0f, low.y - 4.0f), ImVec2(high.x + 4.0f, high.y + 4.0f),
                           Pack(Vector4(c.x, c.y, c.z, c.w * alpha)), 4.0f, 0, 3.0f);
    }
}

void UiRenderer::DrawElement(GameObject& object, const Vector2& canvasSize, float pixelsPerUnit,
                             float screenHeight) {
    // An inactive object hides its whole subtree.
    if (!object.activeInHierarchy()) return;
    const float alpha = CanvasGroup::StateOf(object).alpha;
    // A fully transparent element skips its own drawing, but its children are still visited and
    // look up their own alpha.
    if (alpha > 0.0f) {
        const UiPlacement placement = UiLayout::Place(object, canvasSize);
        for (const auto& c : object.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* graphic = dynamic_cast<const Graphic*>(c.get())) {
                if (HiddenCheckMark(object, *graphic)) continue;
                const Selectable* source = TintSource(object, *graphic);
                // Graphics get their tint from a selectable on the same object, or white, which
                // changes nothing. Sliders and colour pickers ask for their own tint in their draw
                // methods.
                const Vector4 tint = source != nullptr ? source->CurrentTint() : Vector4(1.0f);
                if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                    DrawImage(*image, placement, tint, alpha);
                } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                    DrawText(*text, placement, tint, alpha);
                }
                // Counts graphics that got this far, even if the draw method found nothing to
                // draw.
                ++elementsDrawn_;
            } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
                DrawSlider(*slider, placement, alpha);
                ++elementsDrawn_;
            } else if (const auto* picker = dynamic_cast<const ColorPicker*>(c.get())) {
                DrawColorPicker(*picker, placement, alpha);
                ++elementsDrawn_;
            }
        }
    }
    // Children come after their parent and so cover it. UiEventSystem's search walks in the same
    // order, which makes the last element hit the one seen in front.
    for (Transform* child : object.transform().children()) {
        DrawElement(child->gameObject(), canvasSize, pixelsPerUnit, screenHeight);
    }
}

void UiRenderer::DrawCanvas(Canvas& canvas, const Vector2& screenSize) {
    // ToScreen and DrawText read these members, so they must be set before any element of this
    // canvas is drawn.
    pixelsPerUnit_ = canvas.ScaleFactor(screenSize);
    screenHeight_ = screenSize.y;
    DrawElement(canvas.gameObject(), screenSize / pixelsPerUnit_, pixelsPerUnit_, screenSize.y);
}

void UiRenderer::Draw(const Scene& scene, const Scene* extra, const RenderViewport& viewport,
                      float deltaTime) {
    // Reset before the early return, so a skipped frame reports 0.
    elementsDrawn_ = 0;
    if (context_ == nullptr || viewport.width <= 0 || viewport.height <= 0) return;
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui needs a positive time step, so a paused or first frame counts as a sixtieth of a
    // second.
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    io.MousePos = ImVec2(debugMouse_.x, debugMouse_.y);
    io.MouseDown[0] = debugMouseDown_;
    // The backend's new frame comes first, as it prepares the device objects the frame uses.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The background list lies behind ImGui's windows, so the debug windows show over the UI.
    drawList_ = ImGui::GetBackgroundDrawList();

    canvases_.clear();
    auto add = [this](Canvas& c) {
        const Transform* parent = c.transform().parent();
        // A nested canvas is drawn within its root's tree, so only roots are listed.
        if (parent == nullptr || parent->gameObject().GetComponentInParent<Canvas>() == nullptr)
            canvases_.push_back(&c);
    };
    scene.ForEachObjectOfType<Canvas>(add);
    if (extra != nullptr) extra->ForEachObjectOfType<Canvas>(add);
    // Insertion sort: stable like the scene order, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        // Lowest order first, the reverse of the pointer search, because later drawing covers
        // earlier: 10, 0, 5 becomes 0, 5, 10.
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j) {
            std::swap(canvases_[j - 1], canvases_[j]);
        }
    }
    const Vector2 screenSize(static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    for (Canvas* canvas : canvases_) DrawCanvas(*canvas, screenSize);
    // Called between NewFrame and Render, the only span in which ImGui accepts windows.
    if (debugWindows) debugWindows();

    ImGui::Render();
    // Render only closes the draw lists. The OpenGL calls come with RenderDrawData, so the target
    // must be bound before it.
    glBindFramebuffer(GL_FRAMEBUFFER, viewport.framebuffer);
    glViewport(0, 0, viewport.width, viewport.height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The list is good for this frame only.
    drawList_ = nullptr;
}

}  // namespace sr
