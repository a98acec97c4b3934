/*
 * Turns the live canvas hierarchy into plain data: the texts that show, and the controls with
 * their labels and screen positions. Both queries take the root canvases front-most first and
 * descend parents before children, dropping a whole branch once it is inactive or its group alpha
 * is negligible. Layout is worked out in canvas units, so positions are multiplied by the canvas
 * scale before they are handed out. Nothing is cached between calls, and the Selectable pointers
 * in the results are borrowed from scene components, so they must not be used after those are
 * gone.
 */
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreenReader.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace sr {
namespace {

// Tested against the group alpha alone in the walks and against text alpha times group alpha in
// ShownText, so 0.1 * 0.05 = 0.005 hides a text although both factors exceed the limit.
constexpr float kInvisibleAlpha = 0.01f;

/// Root canvases, front-most (highest sorting order) first, as the pointer meets them.
std::vector<Canvas*> RootCanvases(const Scene& scene, const Scene* extra) {
    std::vector<Canvas*> canvases;
    auto add = [&canvases](Canvas& c) {
        // A canvas under another one is left out because the walk from its root reaches it anyway;
        // listing both would report its contents twice. The search starts at the parent so that a
        // canvas cannot find itself.
        const Transform* parent = c.transform().parent();
        if (parent == nullptr || parent->gameObject().GetComponentInParent<Canvas>() == nullptr)
            canvases.push_back(&c);
    };
    scene.ForEachObjectOfType<Canvas>(add);
    if (extra != nullptr) extra->ForEachObjectOfType<Canvas>(add);
    // The stable sort keeps canvases of equal order as they were gathered, those of the main scene
    // before those of `extra`.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return canvases;
}

/// The text as it shows on `object`, empty when it does not show.
std::string ShownText(const GameObject& object, float alpha) {
    std::string shown;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        const auto* text = dynamic_cast<const Text*>(c.get());
        if (text == nullptr || text->color.w * alpha <= kInvisibleAlpha) continue;
        const std::string flat = UiScreenReader::Flatten(text->text);
        if (flat.empty()) continue;
        if (!shown.empty()) shown += ' ';
        shown += flat;
    }
    return shown;
}

bool Overlaps(const UiPlacement& placement, const Vector2& canvasSize) {
    const UiRect& r = placement.rect;
    Vector2 lo(1e30f), hi(-1e30f);
    // All four corners are needed: once an element is turned, two opposite ones no longer bound
    // it. The test uses the upright box around them, so a turned element whose box reaches the
    // canvas counts as overlapping.
    for (const Vector2& corner : {r.min, r.max, Vector2(r.min.x, r.max.y), Vector2(r.max.x, r.min.y)}) {
        const Vector2 p = placement.ToCanvas(corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi.x > 0.0f && hi.y > 0.0f && lo.x < canvasSize.x && lo.y < canvasSize.y;
}

/// Visits the shown objects under `object` in drawing order with their group alpha.
template <typename Visit>
void Walk(const GameObject& object, Visit&& visit) {
    if (!object.activeInHierarchy()) return;
    const float alpha = CanvasGroup::StateOf(object).alpha;
    if (alpha <= kInvisibleAlpha) return;  // a faded-out group hides everything under it
    visit(object, alpha);
    for (const Transform* child : object.transform().children()) Walk(child->gameObject(), visit);
}

// Returns the first enabled selectable; a disabled one neither makes the object a control nor cuts
// its texts out of an outer control's label.
Selectable* SelectableOn(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s != nullptr && s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

/// Visits the shown objects that label the control on `object`: itself and what lies under it,
/// but not the controls nested in it (a strip of cards is not labelled by its cards' buttons).
template <typename Visit>
void WalkLabel(const GameObject& object, Visit&& visit, bool top = true) {
    if (!object.activeInHierarchy()) return;
    // The starting object is exempt because it carries the control itself; without `top` the walk
    // would end at once.
    if (!top && SelectableOn(object) != nullptr) return;
    const float alpha = CanvasGroup::StateOf(object).alpha;
    if (alpha <= kInvisibleAlpha) return;
    visit(object, alpha);
    for (const Transform* child : object.transform().children()) WalkLabel(child->gameObject(), visit, false);
}

}  // namespace

std::string UiScreenReader::Flatten(const std::string& text) {
    // Line breaks ("<br>" or a newline) and runs of blanks read as one blank.
    std::string out;
    // A blank is only remembered here and written when the next visible character arrives, so
    // leading and trailing blanks vanish: "  A<br> B " becomes "A B".
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lineBreak = text[i] == '\n' || text.compare(i, 4, "<br>") == 0;
        if (lineBreak || text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            // Skips three of the tag's four characters; the loop's own increment takes the last.
            if (text[i] == '<') i += 3;
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += text[i];
    }
    return out;
}

std::vector<std::string> UiScreenReader::VisibleTexts(const Scene& scene, const Scene* extra,
                                                      const Vector2& screenSize) {
    std::vector<std::string> texts;
    for (Canvas* canvas : RootCanvases(scene, extra)) {
        const Vector2 canvasSize = canvas->CanvasSize(screenSize);
        Walk(canvas->gameObject(), [&](const GameObject& object, float alpha) {
            std::string shown = ShownText(object, alpha);
            // Placement is computed only for objects with text to show. Texts wholly outside the
            // canvas are dropped here, whereas Clickables keeps such controls and flags them.
            if (!shown.empty() && Overlaps(UiLayout::Place(object, canvasSize), canvasSize))
                texts.push_back(std::move(shown));
        });
    }
    return texts;
}

std::vector<UiScreenReader::Clickable> UiScreenReader::Clickables(const Scene& scene, const Scene* extra,
                                                                  const Vector2& screenSize) {
    std::vector<Clickable> found;
    for (Canvas* canvas : RootCanvases(scene, extra)) {
        // With a scale of 2, a 1920x1080 screen gives a 960x540 canvas, and canvas point (480,
        // 270) maps back to pixel (960, 540). The scale must not be zero.
        const float scale = canvas->ScaleFactor(screenSize);
        const Vector2 canvasSize = screenSize / scale;
        Walk(canvas->gameObject(), [&](const GameObject& object, float) {
            Selectable* selectable = SelectableOn(object);
            if (selectable == nullptr) return;
            Clickable c;
            c.selectable = selectable;
            c.name = object.name();
            WalkLabel(object, [&c](const GameObject& part, float alpha) {
                std::string shown = ShownText(part, alpha);
                if (shown.empty()) return;
                if (!c.label.empty()) c.label += ' ';
                // The label is extended first, because the move below leaves `shown` without a
                // dependable value.
                c.label += shown;
                c.texts.push_back(std::move(shown));
            });
            const UiPlacement placement = UiLayout::Place(object, canvasSize);
            // 0.5 has to stay first: it makes the first pair the centre, which `center` copies
            // from aimPoints[0]. Three by three fractions fill the nine slots exactly.
            constexpr std::array<float, 3> kAt = {0.5f, 0.25f, 0.75f};
            std::size_t n = 0;
            for (float fy : kAt) {
                for (float fx : kAt) {
                    c.aimPoints[n++] = placement.ToCanvas(placement.rect.PointAt(Vector2(fx, fy))) * scale;
                }
            }
            c.center = c.aimPoints[0];
            c.interactable = selectable->IsInteractable();
            // Only the centre is judged, edges included, so a control that is partly visible but
            // centred outside is still listed, with onScreen false.
            c.onScreen = c.center.x >= 0.0f && c.center.y >= 0.0f && c.center.x <= screenSize.x &&
                         c.center.y <= screenSize.y;
            found.push_back(std::move(c));
        });
    }
    return found;
}

}  // namespace sr
