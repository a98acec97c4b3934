#pragma once

namespace sr {

class CashForVideo;
class GameAssets;
class GameObject;
class GemsForVideo;
class UiBuilder;
class UiFocusNavigator;

/// The page "GET CASH" opens: cash or gems for a rewarded video, each card with
/// its amount and a WATCH VIDEO button ("CashWatch", "GemsWatch"; while no video
/// is loaded the disabled "CashLoading" / "GemsLoading"), and "DONE" ("OffersDone").
/// Built inactive; `Open` shows it over the screen it was asked from, which it
/// hides until DONE.
struct RewardedOffersPanel {
    GameObject* root = nullptr;
    CashForVideo* cash = nullptr;
    GemsForVideo* gems = nullptr;
    GameObject* returnTo = nullptr;
    UiFocusNavigator* navigator = nullptr;  ///< Esc (B) closes the page while it is open; may be null

    static RewardedOffersPanel& Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets);
    void Open(GameObject* from);
    void Close();
    /// Hides it without showing that screen again (the menu itself is closing).
    void Dismiss();
};

}  // namespace sr
