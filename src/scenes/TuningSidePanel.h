#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "ui/UiTheme.h"

namespace sr {

class GameAssets;
class InputSystem;
class PerformancePartMenuController;
class PerformanceSpecDisplayController;
class Text;
class TuningButtonController;
class UiBuilder;

/// Building blocks the garage's two tuning side panels share (the upgrades
/// panel on the right, the stance panel on the left): the panel itself under
/// the top bar, its header lines, and a part's row with its value lines and
/// its four faces ("<Part>Research", "<Part>GetMore", "<Part>Upgrade",
/// "<Part>GetCash") bound to the part's actions.
class TuningSidePanel {
public:
    static constexpr float kWidth = 800.0f;      ///< canvas units
    static constexpr float kRowHeight = 132.0f;  ///< a part's row
    static constexpr float kPad = 16.0f;         ///< inner margin
    /// Top of a side panel: under the top bar.
    static constexpr float kTop = -(UiTheme::kTopBarHeight + 2.0f * UiTheme::kGrid);
    /// From under the top bar down to the safe margin of a 1080-unit canvas.
    static constexpr float kHeight = 1080.0f - UiTheme::kTopBarHeight - 2.0f * UiTheme::kGrid - UiTheme::kSafeMargin;

    /// A part's row: title, stage titles, value lines and the button faces.
    struct PartRow {
        GameObject* object = nullptr;
        TuningButtonController* button = nullptr;
        std::vector<PerformanceSpecDisplayController*> lines;
    };

    /// The panel, built inactive, at the screen's right or left edge; it fits
    /// short screens by `input`'s size (may be null).
    static GameObject& Build(const UiBuilder& ui, GameObject& parent, const char* name, bool right,
                             const InputSystem* input);
    /// The research points of the current car and the line that says why a purchase was refused (returned).
    static Text& HeaderLines(const UiBuilder& ui, GameObject& root, GameAssets& assets);
    /// A part's row `top` units from the panel's top, with `lineCount` value lines.
    static PartRow MakePartRow(const UiBuilder& ui, GameObject& parent, const std::string& part, const char* title,
                               float top, int lineCount);

    /// The part's controller on its row, its faces bound to its actions; refusals go to `message`.
    template <typename Part>
    static Part& AddPart(const PartRow& row, Text* message) {
        Part& part = row.object->AddComponent<Part>();
        part.tuningButtonController = row.button;
        part.messageText = message;
        BindFaces(part, *row.button);
        return part;
    }

private:
    static void BindFaces(PerformancePartMenuController& part, TuningButtonController& button);
};

}  // namespace sr
