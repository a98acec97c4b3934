#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BattleRequest.h"

namespace sr {

class BattleRunner;
class Engine;
class InputSystem;
class PixelImage;
class Renderer;
class RunningBattle;
class Scene;
class UiRenderer;

/// A highway battle of the headless game (`BattleRunner`) drawn offscreen on
/// demand, as it would look in the window: battle screenshots, render tests and
/// the render benchmarks. Drawn or not, a seed gives the battle `sim battle`
/// reports for it. With `input` the battle is played through that input system
/// (tests script it); without, the player's car drives itself.
class OffscreenBattle {
public:
    struct Options {
        std::string track;  ///< name or battle scene name; empty: the first track
        int width = 1280;
        int height = 720;
        int samples = 4;  ///< multisampling of the picture
        std::uint64_t seed = kDefaultSeed;
        /// The save raced (a scratch copy of it); none: a new game's.
        std::optional<std::filesystem::path> saveDir;
        bool phoneProfile = false;
        bool withSound = false;        ///< sources mixed into nothing (the audio system without a device)
        InputSystem* input = nullptr;  ///< played through this input system (added to the engine)
        /// Make an offscreen GL context; false: one is already current (tests share one).
        bool makeContext = true;
    };

    /// Boots the game, checks the track, then sets up the battle and loads
    /// its scene; null with `error` set on failure, `usageError` true when the
    /// options name a track that is not there.
    static std::unique_ptr<OffscreenBattle> Create(const Options& options, std::string& error,
                                                   bool* usageError = nullptr);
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
    RunningBattle& battle();
    BattleRunner& runner();
    int width() const;
    int height() const;

private:
    struct Parts;
    explicit OffscreenBattle(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace sr
