#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class TopMenuController;
class UiFocusNavigator;

/// The garage's menus: the general menu (the garage's own buttons) and the
/// panels that open from it (upgrades, stance, shop, the car list...). One
/// menu is open at a time; opening one hides the general menu, fades the
/// panel in, puts its title in the top bar and shows the back button; back
/// (the top bar's button, Esc or the controller's B) closes it again.
///
/// A panel plugs in by registering its root object (built inactive under the
/// garage's menu canvas) under one of the names below:
///
///     GameObject& root = ui.Element("UpgradesMenu", parts.menuCanvas, ...);
///     root.SetActive(false);
///     parts.menus.RegisterMenu(GarageMenuSwitcher::kUpgradesMenu, "UPGRADES", root,
///                              [&] { /* filled on opening */ }, [&] { /* on closing */ });
///
/// The garage's buttons bound with `BindButton` open their menu; one whose
/// menu nobody registered shows disabled with "Coming soon".
class GarageMenuSwitcher : public Component {
public:
    static constexpr const char* kUpgradesMenu = "Upgrades";
    static constexpr const char* kStanceMenu = "Stance";
    static constexpr const char* kFineTuneMenu = "FineTune";
    static constexpr const char* kShopMenu = "Shop";
    static constexpr const char* kCarListMenu = "CarList";
    static constexpr const char* kPaintMenu = "Paint";
    static constexpr const char* kRimsMenu = "Rims";
    static constexpr const char* kSettingsMenu = "Settings";
    static constexpr const char* kNotYet = "Coming soon";

    GameObject* generalMenu = nullptr;  ///< the garage's own buttons
    Text* title = nullptr;              ///< the top bar's title
    GameObject* backButton = nullptr;   ///< shown while a menu is open
    /// What back does on the general menu (leaving the game); unset hides the back button there.
    std::function<void()> onBackAtRoot;
    /// The title's place: at the left margin, moved right by `titleIndent` while the back button shows.
    RectTransform* titleRect = nullptr;
    float titleMargin = 48.0f;
    float titleIndent = 174.0f;
    UiFocusNavigator* navigator = nullptr;
    /// The top bar's layouts; set, it shows and hides the back and settings buttons and the balances.
    TopMenuController* topMenu = nullptr;
    std::string generalTitle = "GARAGE";

    struct Menu {
        std::string name;
        std::string title;
        GameObject* root = nullptr;
        std::function<void()> onOpen;
        std::function<void()> onClose;
        std::function<void()> onBack;  ///< what back does in it; unset: close it
        /// The panels the car on the turntable is framed beside while the menu is open; a
        /// fixed-size root (a side panel) by default, none for a root stretched over the screen.
        std::vector<GameObject*> framePanels;
    };

    void RegisterMenu(std::string name, std::string title, GameObject& root, std::function<void()> onOpen = {},
                      std::function<void()> onClose = {});
    bool HasMenu(std::string_view name) const;
    /// Opens a registered menu (closing the one open); unknown names are logged and ignored.
    void Open(std::string_view name);
    /// Closes the open menu and shows the general menu again.
    void Close();
    /// The back button and Esc: the open menu's own back action (closing it by default), or
    /// on the general menu `onBackAtRoot`.
    void Back();
    /// Gives a registered menu its own back action (the track selection goes back to where it was opened).
    void SetBackAction(std::string_view name, std::function<void()> onBack);
    /// The panels the car is framed beside in a registered menu (a strip of cards, an info panel).
    void SetFramePanels(std::string_view name, std::vector<GameObject*> panels);
    /// The open menu's frame panels; null while the general menu shows.
    const std::vector<GameObject*>* OpenMenuFramePanels() const;
    /// Puts the title beside the back button when it shows, at the margin when not.
    void PlaceTitle();
    /// The open menu's name; empty while the general menu shows.
    const std::string& openMenu() const { return open_; }
    /// The button opens `name`; until something registers it, it shows disabled.
    void BindButton(Button& button, std::string name);
    /// Greys the bound buttons whose menus are missing (done when it starts).
    void RefreshButtons();

    void Start() override;
    void Update() override;

private:
    struct Bound {
        Button* button = nullptr;
        std::string menu;
    };
    Menu* Find(std::string_view name);
    const Menu* Find(std::string_view name) const;
    void FadeIn(GameObject& root);
    void ShowBack(bool shown);

    std::vector<Menu> menus_;
    std::vector<Bound> buttons_;
    std::string open_;
    CanvasGroup* fading_ = nullptr;
    float fadeElapsed_ = 0.0f;
};

}  // namespace sr
