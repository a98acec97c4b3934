#include "race/RaceMenuController.h"

#include <spdlog/fmt/fmt.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/GamePauseController.h"
#include "race/HighwayBattleMatchController.h"
#include "race/RaceResultController.h"

namespace sr {

namespace {
bool Pressed(const InputSystem* input, const char* action) {
    const InputAction* a = input != nullptr ? input->action(action) : nullptr;
    return a != nullptr && a->WasPressedThisFrame();
}

void Show(GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

const char* EndedByText(BattleEnd end) {
    switch (end) {
        case BattleEnd::Timeout:
            return "The clock ran out";
        case BattleEnd::OpponentHP:
            return "Your rival ran out of hit points";
        case BattleEnd::PlayerHP:
            return "You ran out of hit points";
        case BattleEnd::Crash:
            return "Your car is wrecked";
        case BattleEnd::GiveUp:
            return "You ended the race";
        case BattleEnd::None:
            break;
    }
    return "";
}
}  // namespace

const char* RaceMenuController::TitleOf(bool isWin, bool byCrash) {
    if (isWin) return "YOU WIN";
    return byCrash ? "CRASHED" : "YOU LOSE";
}

void RaceMenuController::Start() {
    Show(pauseScreen, false);
    Show(endCard, false);
    Show(pauseButton, true);
}

void RaceMenuController::OpenPauseScreen() {
    if (pauseOpen_ || raceOver_ || pauseController == nullptr) return;
    pauseOpen_ = true;
    pauseController->PauseGame();
    Show(pauseScreen, true);
    Show(pauseButton, false);
    // The driving controls step aside while paused: under the dimming they would still take touches.
    Show(touchControls, false);
}

void RaceMenuController::ClosePauseScreen() {
    if (!pauseOpen_) return;
    pauseOpen_ = false;
    Show(pauseScreen, false);
    if (raceOver_) return;
    Show(pauseButton, true);
    Show(touchControls, true);
    if (pauseController != nullptr) pauseController->ResumeGame();
}

void RaceMenuController::EndRaceFromPauseScreen() {
    if (matchController == nullptr || !matchController->isRaceActive) return;
    // The game stays frozen: the end of the race finds it paused and goes straight to the card.
    pauseOpen_ = false;
    Show(pauseScreen, false);
    matchController->PlayerEndRace();
}

void RaceMenuController::RaceAgain() {
    // After a cup's last battle there is no next race to start (its button is hidden).
    const bool offered = raceAgainButton == nullptr || raceAgainButton->activeSelf();
    if (cardShown_ && offered && onRaceAgain) onRaceAgain();
}

void RaceMenuController::Quit() {
    if (cardShown_ && onQuit) onQuit();
}

void RaceMenuController::Update() {
    if (endRaceButton != nullptr) {
        endRaceButton->interactable = matchController != nullptr && matchController->isRaceActive;
    }
    if (!raceOver_ && results != nullptr && results->result) {
        raceOver_ = true;
        sinceEnd_ = 0.0f;
        Show(pauseButton, false);
        Show(touchControls, false);
        Show(pauseScreen, false);
        pauseOpen_ = false;
        if (pauseController != nullptr) pauseController->EndRace();
    }
    if (raceOver_) {
        sinceEnd_ += engine().time().unscaledDeltaTime();
        if (!cardShown_ && sinceEnd_ >= GamePauseController::kEndRaceRamp) ShowEndCard();
        if (cardShown_) {
            // R and Q are read as keys of their own; while an ad card holds the keys they are its.
            const bool keys = input != nullptr && !input->actionsTaken();
            if (Pressed(input, "Submit") || (keys && input->GetKeyDown(Key::R)))
                RaceAgain();
            else if (Pressed(input, "Cancel") || (keys && input->GetKeyDown(Key::Q)))
                Quit();
        }
        return;
    }
    if (Pressed(input, "Pause")) {
        if (pauseOpen_) {
            ClosePauseScreen();
        } else {
            OpenPauseScreen();
        }
    }
}

void RaceMenuController::ShowTournamentProgress() {
    // The card's line keeps why the race ended: the stage bars' label already says where the run
    // stands ("Welcome to TOP 4!", "You are the CHAMPION!") and the reward boxes hold the prize.
    const std::optional<TournamentBattleOutcome>& cup = results->tournamentOutcome;
    if (!cup || !cup->settled) return;
    const bool goesOn = !cup->runEnded;
    Show(raceAgainButton, goesOn);
    if (goesOn && raceAgainCaption != nullptr)
        raceAgainCaption->text = fmt::format("RACE {}", TournamentManager::StageName(cup->winStreak));
}

void RaceMenuController::ShowEndCard() {
    cardShown_ = true;
    const RaceResultController::Result& r = *results->result;
    if (endCardTitle != nullptr) endCardTitle->text = TitleOf(r.isWin, r.byCrash);
    if (endCardDetails != nullptr) {
        const char* why = matchController != nullptr ? EndedByText(matchController->endedBy) : "";
        endCardDetails->text = fmt::format("{}<br>Score {}", why, r.playerScore);
    }
    if (results->isTournament) ShowTournamentProgress();
    Show(endCardActions, onRaceAgain || onQuit);
    Show(endCard, true);
}

}  // namespace sr
