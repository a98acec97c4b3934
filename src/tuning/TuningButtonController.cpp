#include "tuning/TuningButtonController.h"

#include <spdlog/fmt/fmt.h>

#include "platform/ui/Text.h"

namespace sr {

namespace {
void Show(GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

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

void TuningButtonController::SetUpgradeLevel(int upgradeLevel) {
    for (std::size_t i = 0; i < stageTitles.size(); ++i) Show(stageTitles[i], static_cast<int>(i) == upgradeLevel);
}

void TuningButtonController::CheckCanResearch(int carExperiencePoints, int researchPrice) {
    Show(canBuyButton, false);
    Show(cantBuyButton, false);
    Show(maxStage, false);
    const bool enough = carExperiencePoints >= researchPrice;
    if (enough) {
        Write(canResearchText, ResearchFace(researchPrice));
    } else {
        Write(cantResearchText, GetMoreFace(researchPrice));
    }
    Show(canResearch, enough);
    Show(cantResearch, !enough);
    Show(separatorRow, true);
    Show(upgradeValueRow, true);
}

void TuningButtonController::CheckCanBuy(int currentUpgradeLevel, int playerCash, int upgradePrice) {
    Show(canResearch, false);
    Show(cantResearch, false);
    const bool belowLastStage = currentUpgradeLevel < static_cast<int>(stageTitles.size()) - 1;
    if (!belowLastStage) {
        Show(canBuyButton, false);
        Show(cantBuyButton, false);
        Show(maxStage, true);
        Show(separatorRow, false);
        Show(upgradeValueRow, false);
        return;
    }
    const bool enough = playerCash >= upgradePrice;
    if (enough) {
        Write(canBuyText, UpgradeFace(upgradePrice));
    } else {
        Write(cantBuyText, GetCashFace(upgradePrice));
    }
    Show(canBuyButton, enough);
    Show(cantBuyButton, !enough);
    Show(maxStage, false);
    Show(separatorRow, true);
    Show(upgradeValueRow, true);
}

}  // namespace sr
