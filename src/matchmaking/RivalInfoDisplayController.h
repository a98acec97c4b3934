#pragma once

#include "platform/core/Component.h"

namespace sr {

class CarSetupState;
class RacerLevelBalance;
class Text;

/// The selected rival's panel on the meetup screen: which of the five it is, its
/// car and rating, and what beating it pays.
class RivalInfoDisplayController : public Component {
public:
    const RacerLevelBalance* racerLevelBalance = nullptr;
    Text* rivalIndexText = nullptr;  ///< "2/5"
    Text* prDisplay = nullptr;       ///< the rival's rating and class
    Text* carNameText = nullptr;
    Text* cashRewardText = nullptr;  ///< "3400 $" for a win
    Text* xpRewardText = nullptr;    ///< "7 RP" for a win

    void UpdateCarInfo(const CarSetupState& opponentSetup, const CarSetupState& playerSetup, int rivalNumber);
};

}  // namespace sr
