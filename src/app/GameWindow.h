#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace sr {

class QualitySettings;

class AudioSystem;
class Engine;
class GraphicsContext;
class InputSystem;
class Renderer;
class ScriptedInputSource;
class UiRenderer;

/// Bounds a windowed run (tests run a few frames and stop).
struct WindowedRunLimits {
    int maxFrames = 0;  ///< 0: until the window is closed (or the game quits)
};

/// What became of a windowed run.
struct WindowedRunResult {
    bool windowOpened = false;  ///< false: no window could be opened (the caller may run headless)
    int exitStatus = kExitOk;
    long long frames = 0;
};

/// The game's window and everything a frame in it needs: the GL context, the
/// renderer and UI renderer, input (keyboard, mouse, touches, game
/// controllers; the mouse is a finger in the phone profile), UI pointer
/// routing, sound and the engine that drives them. `Run` runs the loop at
/// real time until the window is closed or the engine is asked to quit; a
/// scripted player steps the frames itself (`StepFrame`) and feeds its
/// events through `scriptedInput`. F3 shows the frame's draw statistics.
class GameWindow {
public:
    /// Opens the window; null, with the reason in `error`, when none can be had.
    static std::unique_ptr<GameWindow> Open(const GlobalOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    Engine& engine();
    InputSystem& input();
    AudioSystem& audio();
    Renderer& renderer();
    GraphicsContext& context();
    UiRenderer& ui();
    /// Events queued here reach the input system after the window's own, each
    /// frame, and take the path a player's input takes from there.
    ScriptedInputSource& scriptedInput();

    /// The quality level the renderer follows from the next frame on: the game's own
    /// (the stored "Graphics" level) once it has booted; the window's own until then.
    /// `settings` must outlive the frames stepped after this call.
    void FollowQuality(QualitySettings& settings);

    /// Whether each frame is drawn and shown (on unless a scripted player turns it off).
    void SetDrawFrames(bool draw);

    /// Esc quits (the demo); games that pause on Esc turn it off.
    bool escapeQuits = true;

    WindowedRunResult Run(const WindowedRunLimits& limits = {});
    /// One frame of the loop that took `deltaMicros` (the screen size follows
    /// the window, then the engine's frame, then the window's own keys).
    void StepFrame(std::int64_t deltaMicros);

private:
    struct Parts;
    static void ApplyQuality(Parts& p);
    explicit GameWindow(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

/// Opens the window and runs the demo scene in it (a look at the drawing
/// layers without the game), until the window is closed or Esc is pressed.
WindowedRunResult RunWindowed(const GlobalOptions& options, const WindowedRunLimits& limits = {});

}  // namespace sr
