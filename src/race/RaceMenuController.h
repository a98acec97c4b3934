#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace sr {

class Button;
class GamePauseController;
class HighwayBattleMatchController;
class InputSystem;
class RaceResultController;
class Text;

/// The race's menus: the pause button and the pause screen (resume, end
/// race), and the end card that shows the battle's outcome (win, lose, crash)
/// with race-again and quit actions. The "Pause" action (Esc, P, the pad's
/// Start) opens and closes the pause screen; on the end card "Submit" or R
/// races again and "Cancel" or Q quits.
///
/// The end of the battle freezes the game (`GamePauseController::EndRace`,
/// which does nothing when the player ended it from the pause screen) and the
/// card comes up once the freeze is done. The pause button and the phone's
/// touch controls go away as the battle ends, so nothing but the card is left
/// to press.
class RaceMenuController : public Component {
public:
    GamePauseController* pauseController = nullptr;
    HighwayBattleMatchController* matchController = nullptr;  ///< its PlayerEndRace is the end-race action
    const RaceResultController* results = nullptr;
    const InputSystem* input = nullptr;  ///< keys and buttons; none: only the on-screen buttons

    GameObject* pauseButton = nullptr;  ///< shown while racing
    GameObject* touchControls = nullptr;  ///< the on-screen driving controls, hidden while paused and at the end
    GameObject* pauseScreen = nullptr;
    Button* endRaceButton = nullptr;  ///< interactable once the battle has started
    GameObject* endCard = nullptr;
    Text* endCardTitle = nullptr;
    Text* endCardDetails = nullptr;
    GameObject* endCardActions = nullptr;  ///< hidden when there is nothing to do after the race
    GameObject* raceAgainButton = nullptr;  ///< hidden after a cup's last battle (there is no next one)
    Text* raceAgainCaption = nullptr;       ///< names the cup's next stage after a tournament win

    /// What the end card's actions do (the command line decides); unset: not offered.
    std::function<void()> onRaceAgain;
    std::function<void()> onQuit;

    /// The end card's title for a result.
    static const char* TitleOf(bool isWin, bool byCrash);

    void OpenPauseScreen();
    void ClosePauseScreen();
    void EndRaceFromPauseScreen();
    void RaceAgain();
    void Quit();

    bool pauseScreenOpen() const { return pauseOpen_; }
    bool endCardShown() const { return cardShown_; }

    void Start() override;
    void Update() override;

private:
    void ShowEndCard();
    /// A cup's battle: the next race offered only while the run goes on, named after its stage.
    void ShowTournamentProgress();

    bool pauseOpen_ = false;
    bool raceOver_ = false;
    bool cardShown_ = false;
    float sinceEnd_ = 0.0f;
};

}  // namespace sr
