#pragma once

namespace sr {

class GameAssets;
class GameObject;
class ResearchPointsShopController;
class UiBuilder;
class UiFocusNavigator;

/// The research-point exchange page: gems for research points of the current
/// car, in three packs ("MiniPackBuy", "MediumPackBuy", "BigPackBuy"; a pack
/// the gems do not reach shows its disabled "...CantBuy" face), and "DONE".
/// Built inactive; `Open` shows it over the screen it was asked from, which
/// it hides until "DONE".
struct ResearchExchangePanel {
    GameObject* root = nullptr;
    ResearchPointsShopController* shop = nullptr;
    GameObject* returnTo = nullptr;  ///< the screen shown again on "DONE"
    UiFocusNavigator* navigator = nullptr;  ///< Esc (B) closes the page while it is open; may be null

    static ResearchExchangePanel& Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets);
    void Open(GameObject* from);
    /// "DONE": back to the screen it was opened from.
    void Close();
    /// Hides it without showing that screen again (the menu itself is closing).
    void Dismiss();
};

}  // namespace sr
