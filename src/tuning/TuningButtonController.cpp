/*
 * Switches a part's button between its research, purchase and maximum faces. CheckCanResearch and
 * CheckCanBuy each write the text of the face they are about to show, then set all five face
 * objects, so neither depends on which of them ran before. SetUpgradeLevel handles the stage
 * titles separately.
 */
#include "tuning/TuningButtonController.h"

#include <spdlog/fmt/fmt.h>

#include "platform/ui/Text.h"

namespace sr {

namespace {
// The text widgets are optional; a null one is skipped.
void Write(Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}
}  // namespace

std::string TuningButtonController::ResearchFace(int researchPrice) {
    return fmt::format("{} RP<br>RESEARCH", researchPrice);
}

std::string TuningButtonController::GetMoreFace(int researchPrice) {
    return fmt::format("{} RP<br>GET MORE", researchPrice);
}

std::string TuningButtonController::UpgradeFace(int upgradePrice) { return fmt::format("{}$<br>UPGRADE", upgradePrice); }

std::string TuningButtonController::GetCashFace(int upgradePrice) { return fmt::format("{}$<br>GET CASH", upgradePrice); }

// Every title is set on each call, which clears the previous one. A level outside the list leaves
// no title active.
void TuningButtonController::SetUpgradeLevel(int upgradeLevel) {
    for (std::size_t i = 0; i < stageTitles.size(); ++i) SetActiveIfPresent(stageTitles[i], static_cast<int>(i) == upgradeLevel);
}

void TuningButtonController::CheckCanResearch(int carExperiencePoints, int researchPrice) {
    SetActiveIfPresent(canBuyButton, false);
    SetActiveIfPresent(cantBuyButton, false);
    SetActiveIfPresent(maxStage, false);
    // A balance equal to the price is enough: 25 points against a price of 25 give the research
    // face, 24 give "GET MORE".
    const bool enough = carExperiencePoints >= researchPrice;
    if (enough) {
        Write(canResearchText, ResearchFace(researchPrice));
    } else {
        Write(cantResearchText, GetMoreFace(researchPrice));
    }
    SetActiveIfPresent(canResearch, enough);
    SetActiveIfPresent(cantResearch, !enough);
    SetActiveIfPresent(separatorRow, true);
    SetActiveIfPresent(upgradeValueRow, true);
}

void TuningButtonController::CheckCanBuy(int currentUpgradeLevel, int playerCash, int upgradePrice) {
    SetActiveIfPresent(canResearch, false);
    SetActiveIfPresent(cantResearch, false);
    // The number of titles defines the last stage: with four titles, level 2 still gets a purchase
    // face and level 3 gets the maximum mark. The cast comes before the subtraction so that an
    // empty list gives -1 instead of wrapping around.
    const bool belowLastStage = currentUpgradeLevel < static_cast<int>(stageTitles.size()) - 1;
    if (!belowLastStage) {
        SetActiveIfPresent(canBuyButton, false);
        SetActiveIfPresent(cantBuyButton, false);
        SetActiveIfPresent(maxStage, true);
        // At the last stage there are no values after an upgrade to compare, so the row and its
        // separator go too.
        SetActiveIfPresent(separatorRow, false);
        SetActiveIfPresent(upgradeValueRow, false);
        return;
    }
    const bool enough = playerCash >= upgradePrice;
    if (enough) {
        Write(canBuyText, UpgradeFace(upgradePrice));
    } else {
        Write(cantBuyText, GetCashFace(upgradePrice));
    }
    SetActiveIfPresent(canBuyButton, enough);
    SetActiveIfPresent(cantBuyButton, !enough);
    SetActiveIfPresent(maxStage, false);
    SetActiveIfPresent(separatorRow, true);
    SetActiveIfPresent(upgradeValueRow, true);
}

}  // namespace sr
