#include "app/ScreenshotCommand.h"

#include <iostream>

#include "app/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiRenderer.h"

namespace sr {
namespace {

constexpr const char* kUsage = "usage: streetracer screenshot [--out FILE.png] [--size WxH] [--night]";
constexpr const char* kDemoScene = "Demo";
constexpr int kSamples = 4;

struct ScreenshotOptions {
    std::string out = "screenshot.png";
    int width = 1280;
    int height = 720;
    bool night = false;
};

int Usage(const std::string& message) {
    std::cerr << "streetracer screenshot: " << message << "\n" << kUsage << "\n";
    return kExitUsage;
}

/// Reads the command's options; an empty string when they are good, else what is wrong.
std::string Parse(const std::vector<std::string>& args, ScreenshotOptions& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--out") {
            if (!hasValue || args[i + 1].empty()) return "--out needs a file name";
            out.out = args[++i];
        } else if (arg == "--size") {
            if (!hasValue || !WindowOptions::ParseSize(args[i + 1], out.width, out.height)) {
                return "--size needs WIDTHxHEIGHT, each 16 to 16384 (for example 1280x720)";
            }
            ++i;
        } else if (arg == "--night") {
            out.night = true;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return {};
}

}  // namespace

int RunScreenshotCommand(const GlobalOptions& globals, const std::vector<std::string>& args) {
    ScreenshotOptions options;
    if (const std::string problem = Parse(args, options); !problem.empty()) return Usage(problem);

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
    if (!renderer.Initialize(error) || !ui.Initialize(UiFontSettings{}, error) ||
        !target.Create(options.width, options.height, kSamples, error)) {
        std::cerr << "streetracer screenshot: " << error << "\n";
        return kExitFailure;
    }
    {
        EngineOptions engineOptions;
        if (globals.seed) engineOptions.seed = *globals.seed;
        Engine engine(engineOptions);
        engine.scenes().RegisterScene(kDemoScene, [&options](Scene& scene) {
            BuildDemoScene(scene, DemoSceneOptions{options.night, true});
        });
        engine.scenes().LoadScene(kDemoScene);
        engine.RunFrames(2);  // the load lands at the end of the first frame; the second starts its objects

        const RenderViewport viewport{target.framebuffer(), options.width, options.height};
        renderer.RenderScenes(engine.scenes(), viewport);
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
