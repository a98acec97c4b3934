/*
 * Appends rows and buttons to the tab panels of a settings menu that is already built. Rows stack
 * in call order, because AddRow claims its height through TakeRoom, which moves that tab's offset
 * in nextTop; AddOption only divides the width of a row it is given and leaves the offsets alone.
 */
#include "scenes/SettingsMenu.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

GameObject& SettingsMenu::AddRow(Options::Tab tab, const char* name, const std::string& caption) {
    const float top = TakeRoom(tab, kRowHeight);
    // The tab indexes the arrays unchecked and its panel and ui are dereferenced, so all must be
    // set beforehand.
    GameObject& row = ui->Element(name, *tabs[tab], Vector2(0.0f, 1.0f), Vector2(kInset, top),
                                  Vector2(kPanelWidth - 2.0f * kInset, kRowHeight), Vector2(0.0f, 1.0f));
    ui->Label("Caption", row, Vector2(0.0f, 1.0f), Vector2(0.0f, -kCaptionHeight / 2.0f),
              Vector2(kPanelWidth - 2.0f * kInset, kCaptionHeight), caption, UiTheme::kLabelSize, true,
              TextAlignment::MiddleLeft, UiTheme::kLabel);
    return row;
}

Button& SettingsMenu::AddOption(GameObject& row, const char* name, const std::string& caption, int index, int count,
                                std::function<void()> onClick) {
    const float rowWidth = kPanelWidth - 2.0f * kInset;
    // Between count buttons lie count - 1 gaps: with three, two gaps come off the row width and
    // the last button ends flush with the row's right edge. A count of zero would divide by zero.
    const float width = (rowWidth - kOptionGap * static_cast<float>(count - 1)) / static_cast<float>(count);
    const float x = static_cast<float>(index) * (width + kOptionGap);
    Button& button = ui->ThemedButton(name, row, Vector2(0.0f, 1.0f), Vector2(x, -kCaptionHeight),
                                      Vector2(width, UiTheme::kButtonHeight), caption, ButtonStyle::Secondary,
                                      Vector2(0.0f, 1.0f), UiTheme::kBodySize - 4.0f);
    // An empty std::function throws when called, so it is not registered.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

float SettingsMenu::TakeRoom(Options::Tab tab, float height) {
    // Offsets grow downwards as negatives: from -100, a height of 40 returns -100 and leaves -140
    // for the next block.
    const float top = nextTop[tab];
    nextTop[tab] -= height;
    return top;
}

}  // namespace sr
