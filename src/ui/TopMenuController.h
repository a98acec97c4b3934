#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace sr {

class CanvasGroup;

/// The top bar's fixed layouts: which of the back button, the settings button,
/// the balances and the car info (research points and rating) show. Bound to
/// the layout channels and to the menus that open.
///
/// | layout        | back   | settings | balances | car info  |
/// |---------------|--------|----------|----------|-----------|
/// | main menu     | hidden | shown    | shown    | shown     |
/// | sub-menu      | shown  | hidden   | shown    | shown     |
/// | no back       | hidden | hidden   | shown    | shown     |
/// | car menu      | shown  | hidden   | shown    | hidden    |
/// | settings      | shown  | hidden   | hidden   | unchanged |
/// | top bar off   | hidden | hidden   | hidden   | unchanged |
class TopMenuController : public Component {
public:
    void ActivateMainMenuSetup();
    void ActivateSubMenuSetup();
    void ActivateNoBackSetup();
    void ActivateCarMenuSetup();
    void ActivateSettingsSetup();
    void DeactivateTopMenuSetup();

    GameObject* BackButton = nullptr;
    GameObject* SettingsButton = nullptr;
    /// The balances: shown is opaque and touchable, hidden transparent and letting touches through.
    CanvasGroup* PlayerStats = nullptr;
    GameObject* ResearchPoints = nullptr;
    GameObject* PrDisplay = nullptr;
    /// Refreshes the research-point display at once; run before the car info shows.
    std::function<void()> refreshResearchPoints;
    /// Told after every layout switch (the title and the car info move with the buttons shown).
    std::function<void()> onLayoutChanged;

private:
    void Set(bool back, bool settings, bool stats);
    void ShowCarInfo(bool shown);
};

}  // namespace sr
