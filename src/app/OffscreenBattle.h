#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sr {

class BattleSetup;
class Engine;
class InputSystem;
class PixelImage;
class Renderer;
class Scene;
class UiRenderer;

/// A highway battle run headless at the fixed frame time and drawn offscreen
/// on demand, as it would look in the window: battle screenshots, render
/// tests and the render benchmarks. The game boots first, as it does in the
/// window. With `input` the battle is played through that input system
/// (tests script it); without, the player's car drives itself.
class OffscreenBattle {
public:
    struct Options {
        std::string track;                         ///< name or battle scene name; empty: the first track
        int width = 1280;
        int height = 720;
        int samples = 4;                           ///< multisampling of the picture
        std::uint64_t seed = 1;
        /// The save raced (booted as the game boots it); none: a new game's, in a scratch folder.
        std::optional<std::filesystem::path> saveDir;
        std::optional<std::string> car;            ///< an owned car to race instead of the current one
        bool phoneProfile = false;
        bool withSound = false;                    ///< sources mixed into nothing (the audio system without a device)
        InputSystem* input = nullptr;              ///< played through this input system (added to the engine)
        /// Make an offscreen GL context; false: one is already current (tests share one).
        bool makeContext = true;
    };

    /// Sets up the battle and loads its scene; null with `error` set on failure.
    static std::unique_ptr<OffscreenBattle> Create(const Options& options, std::string& error);
    ~OffscreenBattle();
    OffscreenBattle(const OffscreenBattle&) = delete;
    OffscreenBattle& operator=(const OffscreenBattle&) = delete;

    /// Runs frames until `seconds` of real (unscaled) time since the scene started.
    void RunUntil(float seconds);
    /// Seconds of real time since the scene started.
    float sceneTime() const;
    /// Draws the current frame (3D picture and UI) into the offscreen target.
    void Draw();
    /// Draws and reads the picture back.
    void Capture(PixelImage& image);

    Engine& engine();
    Scene& scene();
    Renderer& renderer();
    UiRenderer& ui();
    BattleSetup& setup();
    int width() const;
    int height() const;

private:
    struct Parts;
    explicit OffscreenBattle(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace sr
