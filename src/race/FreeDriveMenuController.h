#pragma once

#include "platform/core/Component.h"

namespace sr {

class FreeDriveMatchController;
class FreeDriveSessionController;
class GamePauseController;
class InputSystem;
class Text;

/// A free drive's controls beside the driving: the pause button and the pause
/// screen (resume, end run), and the slow-motion switch. The "Pause" action
/// (Esc, P, the pad's Start) opens and closes the pause screen; "SlowMotion"
/// (M, the pad's X) or the SLOW-MO button switches the game clock between the
/// session's slow-motion scale and full speed.
///
/// Pausing switches slow motion off: the thaw after the pause brings the clock
/// back to full speed, and the switch's caption follows. When the run ends the
/// pause button, the slow-motion switch and the touch controls go away, so
/// nothing but the results is left to press.
class FreeDriveMenuController : public Component {
public:
    static constexpr const char* kSlowMotionOff = "SLOW-MO";
    static constexpr const char* kSlowMotionOn = "SLOW-MO ON";

    GamePauseController* pauseController = nullptr;
    FreeDriveSessionController* session = nullptr;
    FreeDriveMatchController* match = nullptr;
    const InputSystem* input = nullptr;  ///< keys and buttons; none: only the on-screen buttons

    GameObject* pauseButton = nullptr;       ///< shown while the run is on
    GameObject* pauseScreen = nullptr;
    GameObject* slowMotionButton = nullptr;  ///< shown while the run is on
    Text* slowMotionCaption = nullptr;       ///< SLOW-MO, or SLOW-MO ON while it runs
    GameObject* touchControls = nullptr;     ///< the on-screen driving controls, hidden while paused and at the end

    void OpenPauseScreen();
    void ClosePauseScreen();
    /// The pause screen's END RUN: the run ends with the game still frozen, straight to the results.
    void EndRunFromPauseScreen();
    /// Slow motion on or off; nothing while paused, thawing or once the run is over.
    void SwitchSlowMotion();

    bool pauseScreenOpen() const { return pauseOpen_; }

    void Start() override;
    void Update() override;

private:
    bool RunIsOn() const;
    void ShowCaption();

    bool pauseOpen_ = false;
    bool runOver_ = false;
};

}  // namespace sr
