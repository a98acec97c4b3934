/*
 * Drives the pause screen and the end card from a few flags and a per-frame check. While the race
 * runs, Update turns the pause action into opening or closing the pause screen. Once the result
 * controller holds a result, raceOver_ latches, the driving controls go away and the pause
 * controller is told to end the race. A timer then brings up the card, and from that point input
 * leads only to RaceAgain or Quit.
 */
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
    // A battle that has not ended gives an empty reason, so the card can still be filled in.
    return "";
}
}  // namespace

const char* RaceMenuController::TitleOf(bool isWin, bool byCrash) {
    // A win is tested first, so the crash flag matters only for a loss.
    if (isWin) return "YOU WIN";
    return byCrash ? "CRASHED" : "YOU LOSE";
}

void RaceMenuController::Start() {
    SetActiveIfPresent(pauseScreen, false);
    SetActiveIfPresent(endCard, false);
    SetActiveIfPresent(pauseButton, true);
}

void RaceMenuController::OpenPauseScreen() {
    // Without a pause controller the screen stays shut, since nothing could freeze the game behind
    // it.
    if (pauseOpen_ || raceOver_ || pauseController == nullptr) return;
    pauseOpen_ = true;
    pauseController->PauseGame();
    SetActiveIfPresent(pauseScreen, true);
    SetActiveIfPresent(pauseButton, false);
    // The driving controls step aside while paused: under the dimming they would still take touches.
    SetActiveIfPresent(touchControls, false);
}

void RaceMenuController::ClosePauseScreen() {
    if (!pauseOpen_) return;
    pauseOpen_ = false;
    SetActiveIfPresent(pauseScreen, false);
    // Once the race is over the controls stay hidden and the game is not resumed.
    if (raceOver_) return;
    SetActiveIfPresent(pauseButton, true);
    SetActiveIfPresent(touchControls, true);
    if (pauseController != nullptr) pauseController->ResumeGame();
}

void RaceMenuController::EndRaceFromPauseScreen() {
    // PlayerEndRace does nothing before the battle starts. Without this test the pause screen
    // would close and leave the game frozen behind it.
    if (matchController == nullptr || !matchController->isRaceActive) return;
    // The game stays frozen: the end of the race finds it paused and goes straight to the card.
    pauseOpen_ = false;
    SetActiveIfPresent(pauseScreen, false);
    matchController->PlayerEndRace();
}

// The keys lead here as well as the button, so a hidden button has to block them too.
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
    // The presence of a result is the signal that the race has ended, and raceOver_ makes this
    // block run once.
    if (!raceOver_ && results != nullptr && results->result) {
        raceOver_ = true;
        sinceEnd_ = 0.0f;
        SetActiveIfPresent(pauseButton, false);
        SetActiveIfPresent(touchControls, false);
        SetActiveIfPresent(pauseScreen, false);
        pauseOpen_ = false;
        if (pauseController != nullptr) pauseController->EndRace();
    }
    if (raceOver_) {
        // Counts unscaled time, because game time is being brought to a stop and would hold the
        // timer back.
        sinceEnd_ += engine().time().unscaledDeltaTime();
        // The wait is the same however the battle ended, including from the pause screen.
        if (!cardShown_ && sinceEnd_ >= GamePauseController::kEndRaceRamp) ShowEndCard();
        if (cardShown_) {
            // R and Q are read as keys of their own; while an ad card holds the keys they are its.
            const bool keys = input != nullptr && !input->actionsTaken();
            if (ActionPressed(input, "Submit") || (keys && input->GetKeyDown(Key::R)))
                RaceAgain();
            else if (ActionPressed(input, "Cancel") || (keys && input->GetKeyDown(Key::Q)))
                Quit();
        }
        // After the end the pause action is no longer read, so the pause screen cannot open over
        // the card.
        return;
    }
    if (ActionPressed(input, "Pause")) {
        if (pauseOpen_) {
            ClosePauseScreen();
        } else {
            OpenPauseScreen();
        }
    }
}

void RaceMenuController::ShowTournamentProgress() {
    const std::optional<TournamentBattleOutcome>& cup = results->tournamentOutcome;
    // Until the cup has settled the battle, the card keeps the plain reason and score from
    // ShowEndCard.
    if (!cup || !cup->settled) return;
    const bool goesOn = !cup->runEnded;
    std::string line;
    if (cup->champion) {
        // A champion's reward of 1 reads "+1 GEM", and 0 or 5 reads "GEMS".
        line = fmt::format("You are the CHAMPION!<br>+{} CR   +{} {}", cup->cashReward, cup->diamondReward,
                           cup->diamondReward == 1 ? "GEM" : "GEMS");
    } else if (goesOn) {
        line = fmt::format("Welcome to {}!", TournamentManager::StageName(cup->winStreak));
    } else {
        line = "Better luck next time!";
    }
    // Replaces the reason written by ShowEndCard and repeats the score, which would otherwise be
    // lost.
    if (endCardDetails != nullptr) endCardDetails->text = line + "<br>Score " + std::to_string(results->result->playerScore);
    SetActiveIfPresent(raceAgainButton, goesOn);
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
    // Comes after the plain details are written, as the cup's text has to overwrite them.
    if (results->isTournament) ShowTournamentProgress();
    // One callback is enough to show the actions; with neither set, the card has only its text.
    SetActiveIfPresent(endCardActions, onRaceAgain || onQuit);
    SetActiveIfPresent(endCard, true);
}

}  // namespace sr
