#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/AutomateStep.h"
#include "app/GameDriver.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiScreenReader.h"

namespace sr {

class Engine;
class Selectable;

/// How the scripted player plays.
struct ScriptedPlayerOptions {
    std::filesystem::path outDir = ".";  ///< where `shot` writes its pictures
    bool touch = false;     ///< the phone profile: clicks and drags are taps and swipes of a finger
    bool realTime = false;  ///< frames keep to the clock (a window someone watches); else flat out
    /// Offscreen, where nobody sees them, frames are drawn only for `shot` (the game's logic never
    /// depends on drawing); true draws every frame there as well.
    bool drawOffscreenFrames = false;
    float patience = 5.0f;        ///< s a click waits for its element and an expectation for its text
    std::ostream* log = nullptr;  ///< each step that holds, and each picture written
};

/// Plays the game from a script, one step after the other, as a player
/// would: its clicks, taps, drags and keys are input events queued into the
/// window's input (mouse or touch at the element's centre on screen, or where
/// something lies over the centre, at another point of it), so they
/// take the player's path through the input system and the UI's pointer
/// routing. The frames run at the engine's fixed headless frame time, so a
/// script plays the same way every time for a seed. Offscreen the frames
/// are drawn only when a picture is taken. A `click` waits up to
/// `patience` for its element to show, be interactable and be the front-most
/// element at one of its points; `expect-text` waits as long for its text.
class ScriptedPlayer : public GameDriver {
public:
    ScriptedPlayer(std::vector<AutomateStep> steps, ScriptedPlayerOptions options);

    /// Plays every step; kExitOk when all hold, kExitFailure at the first that does not.
    int Play(GameWindow& window, GameAssets& game) override;

    /// The step that failed and why (empty when none did).
    const AutomateStep* failedStep() const { return failed_; }
    const std::string& failure() const { return failure_; }
    long long frames() const { return frames_; }

private:
    bool Run(const AutomateStep& step, std::string& why);
    bool Click(const AutomateStep& step, std::string& why);
    bool PressKey(const AutomateStep& step, std::string& why);
    bool Drag(const AutomateStep& step, std::string& why);
    bool Wait(const AutomateStep& step, std::string& why);
    bool Shot(const AutomateStep& step, std::string& why);
    bool ExpectText(const AutomateStep& step, std::string& why);
    void PrintTexts();
    bool ExpectPref(const AutomateStep& step, std::string& why);
    bool ExpectSetting(const AutomateStep& step, std::string& why);
    /// The value the running game uses for an `expect-setting` name, written as the step writes it.
    std::string LiveSetting(const std::string& name) const;
    /// The privacy answer every outside service holds.
    std::string LiveConsent() const;
    bool WaitForScene(const AutomateStep& step, std::string& why);
    bool RaceAuto(std::string& why);

    /// Runs one frame; false (with `why`) when the game has quit.
    bool Frame(std::string& why);
    /// Runs frames until `done` holds (checked before each); false when
    /// `seconds` pass first (`why` untouched) or the game quits (`why` set).
    bool FramesUntil(const std::function<bool()>& done, float seconds, std::string& why, bool& quit);
    int FramesFor(float seconds) const;
    Vector2 screenSize() const;
    /// The matching element the pointer can click now, or null with `why` saying what stands in the way.
    /// `at`: where to press it, in screen pixels.
    Selectable* FindClickTarget(const std::string& label, Vector2& at, std::string& why);
    bool StillShown(const Selectable* selectable);

    std::vector<AutomateStep> steps_;
    ScriptedPlayerOptions options_;
    GameWindow* window_ = nullptr;
    GameAssets* game_ = nullptr;
    UiEventSystem pointerQuery_;  ///< only its ray test, to see what the pointer would meet
    RenderTarget shotTarget_;
    PixelImage shotImage_;
    std::int64_t frameMicros_ = 20000;
    bool realTime_ = false;
    long long frames_ = 0;
    int sceneLoads_ = 0;  ///< scenes loaded since play began (a scene's objects are gone after one)
    const AutomateStep* failed_ = nullptr;
    std::string failure_;
};

}  // namespace sr
