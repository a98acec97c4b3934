#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sr {

class BootedGame;
class Engine;
class InputSystem;
class PixelImage;
class Scene;
class ScriptedInputSource;

/// The game booted into "Garage_scene", run at the fixed frame time and
/// drawn offscreen on demand: garage screenshots, tests of its flows and its
/// benchmarks. Its input comes from a script the caller can push events to.
class OffscreenGarage {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        int samples = 4;
        std::uint64_t seed = 1;
        /// The save booted; none: a new game's, in a scratch folder.
        std::optional<std::filesystem::path> saveDir;
        /// Boot a scratch copy of the save, so nothing done here reaches the player's store.
        bool scratchCopy = false;
        bool phoneProfile = false;
        /// Draw: make an offscreen GL context and the renderers. Without, it runs headless.
        bool draw = true;
    };

    static std::unique_ptr<OffscreenGarage> Create(const Options& options, std::string& error);
    ~OffscreenGarage();
    OffscreenGarage(const OffscreenGarage&) = delete;
    OffscreenGarage& operator=(const OffscreenGarage&) = delete;

    /// Runs frames for that many seconds of real (unscaled) time.
    void RunFor(float seconds);
    /// Draws the frame and reads it back (only when drawing).
    bool Capture(PixelImage& image, std::string& error);

    Engine& engine();
    Scene& scene();
    BootedGame& setup();
    InputSystem& input();
    ScriptedInputSource& script();

private:
    struct Parts;
    explicit OffscreenGarage(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace sr
