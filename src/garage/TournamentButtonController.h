#pragma once

#include "platform/core/Component.h"

namespace sr {

class TournamentCupData;
class TournamentMenuController;

/// One cup's button group in the tournaments menu: the bet button when the car
/// fits the cup and the wallet covers the bet, the can't-buy button when it
/// does not, the change-car button when the car does not fit the cup.
class TournamentButtonController : public Component {
public:
    TournamentMenuController* menuController = nullptr;
    TournamentCupData* cupData = nullptr;
    GameObject* BuyButton = nullptr;
    GameObject* CantBuyButton = nullptr;
    GameObject* ChangeCarButton = nullptr;
    GameObject* ContinueButton = nullptr;  ///< the cup's run is in progress: race its next stage
    GameObject* LockedButton = nullptr;    ///< another cup's run is in progress

    /// The car fits the cup: the bet button, or the can't-buy one when the bet is not covered.
    void Activate();
    /// The car does not fit the cup: only the change-car button.
    void Deactivate();
    /// A run is in progress: its cup offers to go on, the others are locked until it ends.
    void ShowRunInProgress(bool runOfThisCup);
    /// The bet button: pays the bet and starts the cup's run.
    void PlaceBet();
    /// Nothing itself: the scene binds the button's way to the car list.
    void ChangeCar() {}

private:
    static void Show(GameObject* button, bool shown);
};

}  // namespace sr
