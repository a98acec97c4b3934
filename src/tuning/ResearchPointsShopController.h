#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class CarTuningExperinceManager;
class GameObject;
class PlayerDiamondsData;
class PrefStore;

/// The exchange page: research points for the current car bought with gems,
/// in three packs. Each pack shows its buy button while the gems suffice and
/// its "can't buy" button otherwise.
class ResearchPointsShopController : public Component {
public:
    struct Pack {
        int32_t researchPoints;
        int32_t gems;
    };
    static constexpr Pack MiniPack{10, 3};
    static constexpr Pack MediumPack{50, 15};
    static constexpr Pack BigPack{250, 75};

    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    PlayerDiamondsData* playerDiamondsData = nullptr;
    PrefStore* store = nullptr;  ///< a purchase's points and gems are written as one group
    GameObject* MiniPackBuyButton = nullptr;
    GameObject* MiniPackCantBuyButton = nullptr;
    GameObject* MediumPackBuyButton = nullptr;
    GameObject* MediumPackCantBuyButton = nullptr;
    GameObject* BigPackBuyButton = nullptr;
    GameObject* BigPackCantBuyButton = nullptr;

    /// Tells analytics what one visit bought (points, gems), when it bought anything; may be unset.
    std::function<void(int rpBought, int gemsSpent)> reportVisit;

    int32_t RPBought = 0;   ///< this visit
    int32_t GemsSpent = 0;  ///< this visit

    void BuyMiniPack() { Buy(MiniPack); }
    void BuyMediumPack() { Buy(MediumPack); }
    void BuyBigPack() { Buy(BigPack); }
    /// Shows each pack's buy or can't-buy button by the gems held.
    void RefreshButtons();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Buy(const Pack& pack);

    Notification<int>::Id subscription_ = 0;
};

}  // namespace sr
