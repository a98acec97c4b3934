/*
 * Fills a panel of texts from two car setups: the opponent's gives the name and rating, and both
 * ratings together give the rewards. Text widgets that are not set are skipped.
 */
#include "matchmaking/RivalInfoDisplayController.h"

#include <string>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarSetupState.h"
#include "car/CarSpecs.h"
#include "matchmaking/MeetupManager.h"
#include "platform/ui/Text.h"
#include "progression/RacerLevelBalance.h"

namespace sr {

namespace {
void Set(Text* text, std::string value) {
    if (text != nullptr) text->text = std::move(value);
}

/// `number` followed by `suffix`, built step by step.
std::string WithSuffix(int number, const char* suffix) {
    std::string line = std::to_string(number);
    line += suffix;
    return line;
}
}  // namespace

void RivalInfoDisplayController::UpdateCarInfo(const CarSetupState& opponentSetup, const CarSetupState& playerSetup,
                                               int rivalNumber) {
    Set(rivalIndexText, WithSuffix(rivalNumber, "/5"));
    const int rivalPR = opponentSetup.PerformanceRating;
    std::string rating = std::string(CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(rivalPR));
    rating += " ";
    rating += std::to_string(rivalPR);
    Set(prDisplay, rating);
    if (opponentSetup.carSpecs != nullptr) {
        // A car without a display name is shown by its id, so the label does not go blank.
        Set(carNameText, opponentSetup.carSpecs->DisplayName.empty() ? opponentSetup.carSpecs->CarId
                                                                     : opponentSetup.carSpecs->DisplayName);
    }
    // Without a balance the two reward texts keep what they showed before; the texts above are
    // already updated by then.
    if (racerLevelBalance == nullptr) return;
    const int playerPR = playerSetup.PerformanceRating;
    Set(cashRewardText, WithSuffix(racerLevelBalance->CalculateCashReward(playerPR, rivalPR), " $"));
    // The reward is shown in hundredths with the fraction dropped: 750 becomes "7 RP".
    Set(xpRewardText, WithSuffix(racerLevelBalance->CalculateXPReward(true, playerPR, rivalPR) / 100, " RP"));
}

}  // namespace sr
