/*
 * Lays out the parts common to the tuning side panels and ties their buttons to the part
 * controllers. A caller builds the root, adds the header lines, makes a row for each part and then
 * puts a controller on that row with AddPart, which calls BindFaces. The rows hold plain pointers
 * to the elements made here, so they are useful only while the panel exists.
 */
#include "scenes/TuningSidePanel.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/GameAssets.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "tuning/PerformancePartMenuController.h"
#include "tuning/PerformanceSpecDisplayController.h"
#include "tuning/TuningButtonController.h"
#include "ui/UiBuilder.h"
#include "ui/UiFitToScreen.h"

namespace sr {
namespace {

constexpr float kPad = TuningSidePanel::kPad;
constexpr float kFaceWidth = 200.0f;
constexpr float kFaceFont = 26.0f;
constexpr float kValueLine = 32.0f;
constexpr const char* kStageNames[] = {"STOCK", "STREET", "RACING", "PRO"};

// Every face gets the same place at the right of the row and starts with an empty caption. The
// caption's text is handed back through `caption`, so the row's TuningButtonController can reach
// it.
Button& Face(const UiBuilder& ui, GameObject& row, const std::string& name, ButtonStyle style, Text*& caption) {
    Button& button = ui.ThemedButton(name.c_str(), row, {1.0f, 0.5f}, {-kPad, 0.0f}, {kFaceWidth, 96.0f}, "",
                                     style, {1.0f, 0.5f}, kFaceFont);
    caption = UiBuilder::CaptionOf(button);
    return button;
}

}  // namespace

// `top` is negative, as positions count downwards from the parent's top edge. The order of
// row.lines is top to bottom, and callers pick their value lines by that index.
TuningSidePanel::PartRow TuningSidePanel::MakePartRow(const UiBuilder& ui, GameObject& parent, const std::string& part,
                                                      const char* title, float top, int lineCount) {
    PartRow row;
    GameObject& object = ui.Element(part.c_str(), parent, {0.5f, 1.0f}, {0.0f, top}, {kWidth - 2 * kPad, kRowHeight},
                                    {0.5f, 1.0f});
    UiBuilder::Fill(object, UiTheme::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = UiTheme::kCornerRadius;
    row.object = &object;
    ui.Label("Name", object, {0.0f, 1.0f}, {kPad, -36.0f}, {180.0f, 40.0f}, title, 26.0f, true,
             TextAlignment::MiddleLeft);

    auto& button = object.AddComponent<TuningButtonController>();
    row.button = &button;
    // The titles are stored in stage order, STOCK at 0 to PRO at 3, and all lie on the same spot,
    // so only one should show at a time.
    for (const char* stage : kStageNames) {
        button.stageTitles.push_back(&ui.Label("Stage", object, {0.0f, 1.0f}, {kPad, -80.0f}, {180.0f, 32.0f}, stage,
                                               UiTheme::kLabelSize, true, TextAlignment::MiddleLeft, UiTheme::kAccent)
                                          .gameObject());
    }
    // Value lines: name, value now, arrow and value after the upgrade; the
    // arrows and the upgraded values sit in their own groups, hidden at the last stage.
    GameObject& separators = ui.Stretched("Separator", object);
    GameObject& upgraded = ui.Stretched("Upgraded", object);
    button.separatorRow = &separators;
    button.upgradeValueRow = &upgraded;
    // Centres the block of lines in the row's height. Three lines give linesTop -18 and centres at
    // -34, -66 and -98; a single line lands at -66, the middle of 132. Four lines (128 units) are
    // the most that fit.
    const float linesTop = -(kRowHeight - lineCount * kValueLine) / 2.0f;
    for (int i = 0; i < lineCount; ++i) {
        const float y = linesTop - kValueLine * (static_cast<float>(i) + 0.5f);
        // This element only carries the controller. Its texts hang on the row and the two groups
        // instead, so that hiding a group takes its column away from all the lines at once.
        auto& line = ui.Element("Line", object, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}).AddComponent<PerformanceSpecDisplayController>();
        line.NameText = &ui.Label("Value name", object, {0.0f, 1.0f}, {196.0f, y}, {140.0f, kValueLine}, "",
                                  UiTheme::kLabelSize, false, TextAlignment::MiddleLeft, UiTheme::kLabel);
        line.CurrentValue = &ui.Label("Now", object, {0.0f, 1.0f}, {426.0f, y}, {90.0f, kValueLine}, "",
                                      UiTheme::kLabelSize, true, TextAlignment::MiddleRight);
        ui.Label("Arrow", separators, {0.0f, 1.0f}, {430.0f, y}, {16.0f, kValueLine}, "»", UiTheme::kLabelSize, true,
                 TextAlignment::MiddleLeft, UiTheme::kLabel);
        // The column ends at 540 (448 + 92), just short of the faces, which start at 552 in a row
        // 768 wide (768 - 16 - 200).
        line.UpgradedValue = &ui.Label("After", upgraded, {0.0f, 1.0f}, {448.0f, y}, {92.0f, kValueLine}, "",
                                       UiTheme::kLabelSize, true, TextAlignment::MiddleLeft, UiTheme::kAccent);
        row.lines.push_back(&line);
    }
    // The four faces and the MAX STAGE plate below share one place, so they would cover each other
    // if more than one were active.
    button.canResearch = &Face(ui, object, part + "Research", ButtonStyle::Secondary, button.canResearchText).gameObject();
    button.cantResearch = &Face(ui, object, part + "GetMore", ButtonStyle::Secondary, button.cantResearchText).gameObject();
    button.canBuyButton = &Face(ui, object, part + "Upgrade", ButtonStyle::Primary, button.canBuyText).gameObject();
    button.cantBuyButton = &Face(ui, object, part + "GetCash", ButtonStyle::Secondary, button.cantBuyText).gameObject();
    // The faces that lead to the shop say so in the label colour.
    button.cantResearchText->color = UiTheme::kLabel;
    button.cantBuyText->color = UiTheme::kLabel;
    GameObject& max = ui.Element("MaxStage", object, {1.0f, 0.5f}, {-kPad, 0.0f}, {kFaceWidth, 96.0f}, {1.0f, 0.5f});
    ui.Label("Label", max, {0.5f, 0.5f}, {0.0f, 0.0f}, {kFaceWidth, 96.0f}, "MAX STAGE", kFaceFont, true,
             TextAlignment::MiddleCenter, UiTheme::kAccent);
    button.maxStage = &max;
    return row;
}

// Looks up the Button that Face put on each object, so the row must come from MakePartRow. The
// listeners keep a reference to `part`, which sits on the row that also holds the buttons, so they
// share its lifetime.
void TuningSidePanel::BindFaces(PerformancePartMenuController& part, TuningButtonController& button) {
    button.canResearch->GetComponent<Button>()->onClick.AddListener([&part] { part.ResearchUpgrade(); });
    button.cantResearch->GetComponent<Button>()->onClick.AddListener([&part] { part.CantResearch(); });
    button.canBuyButton->GetComponent<Button>()->onClick.AddListener([&part] { part.BuyUpgrade(); });
    button.cantBuyButton->GetComponent<Button>()->onClick.AddListener([&part] { part.CantBuy(); });
}

GameObject& TuningSidePanel::Build(const UiBuilder& ui, GameObject& parent, const char* name, bool right,
                                   const InputSystem* input) {
    // Anchor and pivot share the same side, and the margin's sign flips with it, so the panel is
    // pushed inwards from either edge.
    GameObject& root = ui.Panel(name, parent, {right ? 1.0f : 0.0f, 1.0f},
                                {right ? -UiTheme::kSafeMargin : UiTheme::kSafeMargin, kTop},
                                {kWidth, kHeight}, {right ? 1.0f : 0.0f, 1.0f});
    auto& fit = root.AddComponent<UiFitToScreen>();
    fit.input = input;
    // kTop is a negative position; the fitter is given the same distance as a positive height.
    fit.reservedTop = -kTop;
    fit.reservedBottom = UiTheme::kSafeMargin;
    root.SetActive(false);
    return root;
}

// The points display is a component on the root and reads the experience manager inside `assets`,
// which must outlive the panel. The points box ends at 368 (228 + 140) and the message box starts
// at 396 (800 - 24 - 380), so a long refusal has 380 units before it meets the points.
Text& TuningSidePanel::HeaderLines(const UiBuilder& ui, GameObject& root, GameAssets& assets) {
    ui.Label("PointsCaption", root, {0.0f, 1.0f}, {kPad + 8.0f, -36.0f}, {220.0f, 40.0f}, "RESEARCH POINTS",
             UiTheme::kLabelSize, false, TextAlignment::MiddleLeft, UiTheme::kLabel);
    auto& points = root.AddComponent<CarTuningExperienceDisplayController>();
    points.carTuningExperienceManager = &assets.carTuningExperince;
    points.CarTuningPoints = &ui.Label("Points", root, {0.0f, 1.0f}, {kPad + 212.0f, -36.0f}, {140.0f, 40.0f}, "",
                                       UiTheme::kBodySize, true, TextAlignment::MiddleLeft, UiTheme::kAccent);
    return ui.Label("Message", root, {1.0f, 1.0f}, {-kPad - 8.0f, -36.0f}, {380.0f, 40.0f}, "", UiTheme::kLabelSize,
                    true, TextAlignment::MiddleRight, UiTheme::kDanger);
}

}  // namespace sr
