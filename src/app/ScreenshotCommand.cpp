/*
 * Draws one picture offscreen and writes it as a PNG: a moment of a highway battle, the garage, a
 * line-up of cars or the demo scene. The arguments are parsed and their combinations checked
 * first, then a tiny context tests the asked size, and only then is anything costly run. The
 * battle and the garage have their own offscreen runners, while the line-up and the demo scene
 * share the engine and renderer set up in the command itself. Mistakes in the arguments go out
 * through `Usage`; other failures print one line and return `kExitFailure`.
 */
#include "app/ScreenshotCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/CarLineup.h"
#include "app/CommandArgs.h"
#include "app/DemoScene.h"
#include "app/OffscreenBattle.h"
#include "app/OffscreenGarage.h"
#include "app/RunningBattle.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "garage/GarageMenuSwitcher.h"
#include "platform/core/Scene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/render/Renderer.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/ui/UiRenderer.h"

namespace sr {
namespace {

constexpr const char* kUsage =
    "Usage: streetracer screenshot --track NAME --at SECONDS [--out FILE.png] [--size WxH]\n"
    "       streetracer screenshot --garage [--menu NAME] [--at SECONDS] [--out FILE.png] [--size WxH]\n"
    "       streetracer screenshot --cars ID,ID,... [--rear] [--night] [--out FILE.png] [--size WxH]\n"
    "       streetracer screenshot [--night] [--out FILE.png] [--size WxH]   (the demo scene)";
// The `--at` message in `Parse` spells this limit out as 600, so the two have to change together.
constexpr float kLongestShot = 600.0f;  ///< s; a battle is over long before
constexpr const char* kDemoScene = "Demo";
constexpr int kSamples = 4;

// The defaults describe a call without options: the demo scene by day at 1280x720. The optionals
// keep "not given" apart from a given value, which the combination checks in `Parse` need, and
// which lets each runner choose its own moment when `at` is missing: 0 s for a battle, 1.5 s for
// the garage.
struct ScreenshotOptions {
    std::string out = "screenshot.png";
    int width = 1280;
    int height = 720;
    bool night = false;
    std::optional<std::string> track;  ///< a battle on this track instead of the demo scene
    std::optional<float> at;           ///< seconds into the battle (or after the garage opened)
    bool garage = false;               ///< the garage instead of the demo scene
    std::optional<std::string> menu;   ///< a garage menu opened before the shot ("Shop")
    std::vector<std::string> cars;     ///< a line-up of these cars instead of the demo scene
    bool rear = false;                 ///< the line-up seen from behind
};

int Usage(const std::string& message) { return CommandUsageError("screenshot", message, kUsage); }

/// Reads the command's options; an empty string when they are good, else what is wrong.
std::string Parse(const std::vector<std::string>& args, ScreenshotOptions& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option with a value reads the argument after it, and `++i` then steps over that
        // argument so that the loop does not take it for an option of its own.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--out") {
            if (!hasValue || args[i + 1].empty()) return "--out needs a file name";
            out.out = args[++i];
        } else if (arg == "--size") {
            // The size is parsed straight into the options. A refusal ends the whole command, so a
            // size read only in part is not used.
            if (!hasValue || !WindowOptions::ParseSize(args[i + 1], out.width, out.height)) {
                return "--size needs WIDTHxHEIGHT, each 16 to 16384 (for example 1280x720)";
            }
            ++i;
        } else if (arg == "--night") {
            out.night = true;
        } else if (arg == "--garage") {
            out.garage = true;
        } else if (arg == "--cars") {
            if (!hasValue) return "--cars needs car ids (for example ND5,R35,CHRG)";
            // A second `--cars` replaces the first list instead of adding to it.
            out.cars = SplitCarIds(args[++i]);
            if (out.cars.empty()) return "--cars needs car ids (for example ND5,R35,CHRG)";
            if (out.cars.size() > 6) return "--cars shows at most six cars";
        } else if (arg == "--rear") {
            out.rear = true;
        } else if (arg == "--menu") {
            if (!hasValue || args[i + 1].empty()) return "--menu needs a garage menu name (for example Shop)";
            out.menu = args[++i];
        } else if (arg == "--track") {
            if (!hasValue || args[i + 1].empty()) return "--track needs a track name";
            out.track = args[++i];
        } else if (arg == "--at") {
            float seconds = 0.0f;
            if (!hasValue || !ParseWholeArgument(args[i + 1], seconds)) return "--at needs a number of seconds";
            if (seconds < 0.0f || seconds > kLongestShot) return "--at must be between 0 and 600 seconds";
            out.at = seconds;
            ++i;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    // Combinations are judged only after all arguments are read, so their order does not matter:
    // `--rear --cars ND5` passes just like `--cars ND5 --rear`. What remains afterwards is at most
    // one of track, garage and line-up, with `--night` left to the line-up and the demo scene.
    if (out.at && !out.track && !out.garage) return "--at needs --track or --garage";
    if (out.garage && (out.track || out.night)) return "--garage takes neither --track nor --night";
    if (out.menu && !out.garage) return "--menu needs --garage";
    if (!out.cars.empty() && (out.track || out.garage)) return "--cars takes neither --track nor --garage";
    if (out.rear && out.cars.empty()) return "--rear needs --cars";
    if (out.track && out.night) return "--night is for the demo scene; a track has its own time of day";
    return {};
}

/// Asks a small offscreen context whether a picture of the asked size can be
/// drawn and read back, before a battle runs or a window of that size is made.
int CheckSizeCanBeDrawn(const ScreenshotOptions& options) {
    // Only the probe's window is 16x16; the render target tested further down has the full asked
    // size.
    WindowOptions small;
    small.offscreen = true;
    small.width = 16;
    small.height = 16;
    std::string error;
    const std::unique_ptr<GraphicsContext> probe = GraphicsContext::Create(small, error);
    if (!probe) {
        std::cerr << "streetracer screenshot: no OpenGL context: " << error << "\n";
        return kExitFailure;
    }
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    const int maxSize = probe->MaxRenderSize();
    // The side limit is tested before a target is made so that the message can name the largest
    // size that would work.
    if (options.width > maxSize || options.height > maxSize) {
        return Usage("--size " + size + " is larger than this OpenGL context can draw (at most " +
                     std::to_string(maxSize) + " a side)");
    }
    RenderTarget target;
    // A size within the side limit can still be refused here, because the target is made with the
    // same sample count as the real picture: 8000x8000 is 64 million pixels but 256 million
    // samples.
    if (!target.Create(options.width, options.height, kSamples, error)) {
        return Usage("--size " + size + " cannot be drawn by this OpenGL context (" + error + ")");
    }
    // OpenGL objects belong to their context, so the target is released while the probe still
    // exists.
    target.Release();
    return kExitOk;
}

/// A battle run headless for `options.at` seconds, then one frame drawn offscreen.
int BattleScreenshot(const GlobalOptions& globals, const ScreenshotOptions& options) {
    OffscreenBattle::Options battle;
    battle.track = *options.track;
    battle.width = options.width;
    battle.height = options.height;
    battle.samples = kSamples;
    // With no seed given, the fixed default makes repeated shots start from the same seed.
    battle.seed = globals.seed.value_or(kDefaultSeed);
    battle.phoneProfile = globals.device.value_or("desktop") == "phone";
    if (globals.dataDir) battle.saveDir = std::filesystem::path(*globals.dataDir);
    std::string error;
    bool usageError = false;
    auto run = OffscreenBattle::Create(battle, error, &usageError);
    if (!run) {
        // `usageError` separates a mistake in the request from a failure of the run; only the
        // first goes out with the usage text.
        if (usageError) return Usage(error);
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    run->RunUntil(options.at.value_or(0.0f));
    PixelImage image;
    run->Capture(image);
    if (!image.WritePng(options.out, error)) {
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    const RenderStats& stats = run->renderer().stats();
    // The message reports the scene clock as the run left it, not the number given to `--at`.
    std::cout << "Wrote " << options.out << " (" << run->battle().track().TrackName << " at "
              << run->sceneTime() << " s, " << options.width << "x" << options.height << ", "
              << stats.drawCalls << " draw calls, " << stats.triangles << " triangles)\n";
    return kExitOk;
}

/// The garage booted from the save (or a new game's), shown for a while, one frame drawn offscreen.
int GarageScreenshot(const GlobalOptions& globals, const ScreenshotOptions& options) {
    OffscreenGarage::Options garage;
    garage.width = options.width;
    garage.height = options.height;
    garage.samples = kSamples;
    garage.seed = globals.seed.value_or(1);
    garage.phoneProfile = globals.device.value_or("desktop") == "phone";
    if (globals.dataDir) garage.saveDir = std::filesystem::path(*globals.dataDir);
    garage.scratchCopy = true;  // a screenshot only looks
    std::string error;
    auto run = OffscreenGarage::Create(garage, error);
    if (!run) {
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    if (options.menu) {
        // The garage runs for 0.2 s before its menu switcher is looked up. The time for the shot
        // is counted from the opening of the menu, so `--menu Shop --at 2` draws after about 2.2 s
        // of running.
        run->RunFor(0.2f);
        auto* menus = run->scene().FindObjectOfType<GarageMenuSwitcher>();
        if (menus == nullptr || !menus->HasMenu(*options.menu)) {
            return Usage("the garage has no menu '" + *options.menu + "'");
        }
        menus->Open(*options.menu);
    }
    run->RunFor(options.at.value_or(1.5f));
    PixelImage image;
    // A failed capture skips the write, so `error` holds the reason of whichever step failed
    // first.
    if (!run->Capture(image, error) || !image.WritePng(options.out, error)) {
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    std::cout << "Wrote " << options.out << " (the garage" << (options.menu ? ", " + *options.menu : std::string())
              << ", " << options.width << "x" << options.height << ")\n";
    return kExitOk;
}

}  // namespace

// `Parse` has refused mixed requests by the time the branches are reached, so the order of the
// track and garage tests decides nothing. A call with neither goes on to the line-up or, with no
// cars, to the demo scene.
int RunScreenshotCommand(const GlobalOptions& globals, const std::vector<std::string>& args) {
    ScreenshotOptions options;
    if (const std::string problem = Parse(args, options); !problem.empty()) return Usage(problem);
    if (const int status = CheckSizeCanBeDrawn(options); status != kExitOk) return status;
    if (options.track) return BattleScreenshot(globals, options);
    if (options.garage) return GarageScreenshot(globals, options);

    // The line-up's cars come from the shipped catalogue; an unknown id is the caller's mistake.
    CarCatalogue catalogue;
    CarLineupOptions lineup;
    lineup.view = options.rear ? LineupView::Rear : LineupView::Front;
    lineup.night = options.night;
    if (!options.cars.empty()) {
        std::string error;
        if (!CarCatalogueLoader::Load(ResourceLoader(), catalogue, error)) {
            std::cerr << "streetracer screenshot: " << error << "\n";
            return kExitFailure;
        }
        for (const std::string& id : options.cars) {
            const CarSpecs* specs = catalogue.carList.FindCarSpecs(id);
            if (specs == nullptr) return Usage("no car '" + id + "' in the catalogue");
            // Only the pointer is kept, so `catalogue` has to outlive the drawing of the line-up
            // and must not be loaded again after this loop.
            lineup.cars.push_back(specs);
        }
    }

    WindowOptions window;
    window.offscreen = true;
    window.width = options.width;
    window.height = options.height;
    std::string error;
    auto context = GraphicsContext::Create(window, error);
    if (!context) {
        std::cerr << "streetracer screenshot: no OpenGL context: " << error << "\n";
        return kExitFailure;
    }
    Renderer renderer;
    UiRenderer ui;
    RenderTarget target;
    // The first step to fail leaves its reason in `error` and the later ones are not tried. All of
    // this follows the creation of the context, because it makes OpenGL objects.
    if (!renderer.Initialize(error) || !ui.Initialize(UiFontSettings{}, error) ||
        !target.Create(options.width, options.height, kSamples, error)) {
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    {
        // This block ends the engine and its scenes before the target, the UI and the renderer are
        // released below it; the context, declared before them, goes last.
        EngineOptions engineOptions;
        if (globals.seed) engineOptions.seed = *globals.seed;
        Engine engine(engineOptions);
        // The builder runs when the load lands inside `RunFrames`, not at registration. It holds
        // `options` and `lineup` by reference, which works because both outlive the engine.
        engine.scenes().RegisterScene(kDemoScene, [&options, &lineup](Scene& scene) {
            if (!lineup.cars.empty()) {
                BuildCarLineup(scene, lineup);
            } else {
                BuildDemoScene(scene, DemoSceneOptions{options.night, true});
            }
        });
        engine.scenes().LoadScene(kDemoScene);
        engine.RunFrames(2);  // the load lands at the end of the first frame; the second starts its objects

        const RenderViewport viewport{target.framebuffer(), options.width, options.height};
        renderer.RenderScenes(engine.scenes(), viewport);
        // The UI is drawn after the scenes into the same viewport, so it lies on top of them.
        ui.Draw(engine.scenes().activeScene(), &engine.scenes().persistentScene(), viewport,
                engine.time().unscaledDeltaTime());
        PixelImage image;
        target.ReadPixels(image);
        if (!image.WritePng(options.out, error)) {
            std::cerr << "streetracer screenshot: " << error << "\n";
            return kExitFailure;
        }
        const RenderStats& stats = renderer.stats();
        std::cout << "Wrote " << options.out << " (" << options.width << "x" << options.height << ", "
                  << stats.drawCalls << " draw calls, " << stats.triangles << " triangles, "
                  << stats.particles << " particles)\n";
    }
    target.Release();
    ui.Shutdown();
    renderer.Shutdown();
    return kExitOk;
}

}  // namespace sr
