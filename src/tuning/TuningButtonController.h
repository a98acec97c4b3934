#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Text;

/// A part's stage title and its one action button. The face follows the
/// balances: research ("25 RP<br>RESEARCH", or "GET MORE" when the points
/// fall short), purchase ("3000$<br>UPGRADE", or "GET CASH"), or only the
/// maximum mark once the part is at its last stage.
class TuningButtonController : public Component {
public:
    GameObject* separatorRow = nullptr;
    GameObject* upgradeValueRow = nullptr;  ///< the "after the upgrade" values
    std::vector<GameObject*> stageTitles;   ///< one per stage: "STOCK", "STREET", "RACING", "PRO"
    GameObject* canResearch = nullptr;
    GameObject* cantResearch = nullptr;
    GameObject* canBuyButton = nullptr;
    GameObject* cantBuyButton = nullptr;
    GameObject* maxStage = nullptr;
    Text* canResearchText = nullptr;
    Text* cantResearchText = nullptr;
    Text* canBuyText = nullptr;
    Text* cantBuyText = nullptr;

    static std::string ResearchFace(int researchPrice);
    static std::string GetMoreFace(int researchPrice);
    static std::string UpgradeFace(int upgradePrice);
    static std::string GetCashFace(int upgradePrice);

    /// Shows exactly the title of `upgradeLevel`.
    void SetUpgradeLevel(int upgradeLevel);
    /// The research face: "RESEARCH" when the points suffice, else "GET MORE".
    void CheckCanResearch(int carExperiencePoints, int researchPrice);
    /// The purchase face ("UPGRADE" or "GET CASH"), or the maximum mark at the last stage.
    void CheckCanBuy(int currentUpgradeLevel, int playerCash, int upgradePrice);
};

}  // namespace sr
