/*
 * Keeps a list of named garage menus and swaps between them and the general menu; open_ holds the
 * showing menu's name, or is empty for the general menu. Open and Close switch the root objects,
 * keep the title, top bar and navigator scope in step, and start a fade that Update advances.
 * Bound buttons end in Open, and Back closes the open menu unless that menu has a back action of
 * its own. Names are looked up at the time of use, so buttons may be bound before their menus are
 * registered.
 */
#include "garage/GarageMenuSwitcher.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UiBuilder.h"
#include "ui/TopMenuController.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

/// A root of fixed size (both anchors at one point) is a panel of its own, beside which the car is framed.
std::vector<GameObject*> DefaultFramePanels(GameObject& root) {
    const RectTransform* rect = root.GetComponent<RectTransform>();
    // Anchors of (0.5, 0.5) for both min and max give {&root}; a root stretched from (0, 0) to (1,
    // 1), or one without a RectTransform, gives an empty list.
    if (rect == nullptr || rect->anchorMin != rect->anchorMax) return {};
    return {&root};
}

}  // namespace

void GarageMenuSwitcher::RegisterMenu(std::string name, std::string menuTitle, GameObject& root,
                                      std::function<void()> onOpen, std::function<void()> onClose) {
    // Taken before `name` is moved into the Menu below. Registering the open menu again leaves its
    // root's active state alone; any other root is hidden.
    const bool isOpen = open_ == name;
    // The replacement is a whole new Menu, so an earlier SetBackAction is dropped and the frame
    // panels return to the default; both must be set again afterwards.
    if (Menu* existing = Find(name)) {
        Log::Warningf("GarageMenuSwitcher: the menu '{}' is registered twice; the later one stays", name);
        *existing = Menu{std::move(name), std::move(menuTitle), &root, std::move(onOpen), std::move(onClose), {},
                         DefaultFramePanels(root)};
    } else {
        menus_.push_back(Menu{std::move(name), std::move(menuTitle), &root, std::move(onOpen), std::move(onClose), {},
                              DefaultFramePanels(root)});
    }
    if (!isOpen) SetActiveIfPresent(&root, false);
    if (isActiveAndEnabled()) RefreshButtons();
}

GarageMenuSwitcher::Menu* GarageMenuSwitcher::Find(std::string_view name) {
    for (Menu& m : menus_)
        if (m.name == name) return &m;
    return nullptr;
}

const GarageMenuSwitcher::Menu* GarageMenuSwitcher::Find(std::string_view name) const {
    for (const Menu& m : menus_)
        if (m.name == name) return &m;
    return nullptr;
}

void GarageMenuSwitcher::SetFramePanels(std::string_view name, std::vector<GameObject*> panels) {
    if (Menu* menu = Find(name)) {
        menu->framePanels = std::move(panels);
    } else {
        Log::Warningf("GarageMenuSwitcher: no menu '{}' to frame the car beside", name);
    }
}

// The pointer leads into menus_, so a later RegisterMenu can invalidate it; fetch it anew rather
// than keep it. An open menu with nothing to frame gives an empty list, not null.
const std::vector<GameObject*>* GarageMenuSwitcher::OpenMenuFramePanels() const {
    if (open_.empty()) return nullptr;
    const Menu* menu = Find(open_);
    return menu != nullptr ? &menu->framePanels : nullptr;
}

bool GarageMenuSwitcher::HasMenu(std::string_view name) const {
    return std::any_of(menus_.begin(), menus_.end(), [&](const Menu& m) { return m.name == name; });
}

void GarageMenuSwitcher::BindButton(Button& button, std::string name) {
    const std::string menu = name;
    button.onClick.AddListener([this, menu] { Open(menu); });
    buttons_.push_back(Bound{&button, std::move(name)});
}

void GarageMenuSwitcher::RefreshButtons() {
    for (const Bound& b : buttons_) UiBuilder::SetAvailable(*b.button, HasMenu(b.menu), kNotYet);
}

void GarageMenuSwitcher::Start() {
    RefreshButtons();
    ShowBack(!open_.empty());
    if (title != nullptr && open_.empty()) title->text = generalTitle;
}

// One fade runs at a time: a new one takes over fading_, and a group left half faded starts again
// from 0 when next shown.
void GarageMenuSwitcher::FadeIn(GameObject& root) {
    fading_ = root.GetComponent<CanvasGroup>();
    if (fading_ == nullptr) fading_ = &root.AddComponent<CanvasGroup>();
    fading_->alpha = 0.0f;
    fadeElapsed_ = 0.0f;
}

void GarageMenuSwitcher::Open(std::string_view name) {
    Menu* menu = Find(name);
    if (menu == nullptr || menu->root == nullptr) {
        Log::Warningf("GarageMenuSwitcher: no menu '{}' to open", name);
        return;
    }
    // Opening the open menu again returns here, so its fade does not restart and no second
    // navigator scope is pushed.
    if (open_ == name) return;
    if (Menu* current = Find(open_)) {
        if (current->onClose) current->onClose();
        SetActiveIfPresent(current->root, false);
        if (navigator != nullptr) navigator->PopScope(*current->root);
    }
    open_ = menu->name;
    SetActiveIfPresent(generalMenu, false);
    SetActiveIfPresent(menu->root, true);
    FadeIn(*menu->root);
    if (title != nullptr) title->text = menu->title;
    ShowBack(true);
    if (navigator != nullptr) navigator->PushScope(*menu->root, [this] { Back(); });
    if (menu->onOpen) menu->onOpen();
}

void GarageMenuSwitcher::Close() {
    Menu* menu = Find(open_);
    // Cleared before onClose runs, so the callback already sees no open menu; in Open, onClose
    // still sees the old name.
    open_.clear();
    if (menu != nullptr) {
        if (menu->onClose) menu->onClose();
        SetActiveIfPresent(menu->root, false);
        if (navigator != nullptr) navigator->PopScope(*menu->root);
    }
    SetActiveIfPresent(generalMenu, true);
    if (generalMenu != nullptr) FadeIn(*generalMenu);
    if (title != nullptr) title->text = generalTitle;
    ShowBack(false);
}

void GarageMenuSwitcher::SetBackAction(std::string_view name, std::function<void()> onBack) {
    if (Menu* menu = Find(name)) {
        menu->onBack = std::move(onBack);
    } else {
        Log::Warningf("GarageMenuSwitcher: no menu '{}' to give a back action", name);
    }
}

void GarageMenuSwitcher::Back() {
    if (!open_.empty()) {
        Menu* menu = Find(open_);
        if (menu != nullptr && menu->onBack) {
            const std::function<void()> action = menu->onBack;  // it may reopen or re-register menus
            action();
        } else {
            Close();
        }
    } else if (onBackAtRoot) {
        onBackAtRoot();
    }
}

void GarageMenuSwitcher::ShowBack(bool menuOpen) {
    if (topMenu != nullptr) {
        if (!menuOpen) {
            topMenu->ActivateMainMenuSetup();
        } else if (open_ == kSettingsMenu) {
            topMenu->ActivateSettingsSetup();
        } else if (open_ == kCarListMenu || open_ == kShopMenu) {
            topMenu->ActivateCarMenuSetup();
        } else {
            topMenu->ActivateSubMenuSetup();
        }
    }
    // On the garage's own screen back leaves the game, where the game can be left.
    SetActiveIfPresent(backButton, menuOpen || static_cast<bool>(onBackAtRoot));
    // Comes after the back button is switched, because PlaceTitle reads its active state.
    PlaceTitle();
}

void GarageMenuSwitcher::PlaceTitle() {
    const bool shown = backButton != nullptr && backButton->activeSelf();
    // With the default values the title sits at x = 48 without the back button and at 48 + 174 =
    // 222 with it.
    if (titleRect != nullptr) titleRect->anchoredPosition.x = titleMargin + (shown ? titleIndent : 0.0f);
}

void GarageMenuSwitcher::Update() {
    if (fading_ == nullptr) return;
    // Unscaled time keeps the fade running when the time scale is 0.
    fadeElapsed_ += engine().time().unscaledDeltaTime();
    // Half of kFadeSeconds elapsed gives alpha 0.5; the cap at 1 covers a long last frame.
    fading_->alpha = std::min(fadeElapsed_ / UiTheme::kFadeSeconds, 1.0f);
    if (fading_->alpha >= 1.0f) fading_ = nullptr;
}

}  // namespace sr
