/*
 * Runs a script against the game in a fixed order: the arguments are parsed, the whole script is
 * read, the output folder is made, and only then does the game start, so a typo in an option or a
 * step costs nothing but a message. The parsed steps move into a ScriptedPlayer, which RunGame
 * receives through a RaceRunControl. The exit status comes from the player's failed step if there
 * is one, and otherwise from RunGame.
 */
#include "app/AutomateCommand.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "app/AutomateScript.h"
#include "app/CommandArgs.h"
#include "app/GameRunner.h"
#include "app/RaceCommand.h"
#include "app/ScriptedPlayer.h"
#include "platform/store/ScratchFolder.h"

namespace sr {
namespace {

constexpr const char* kUsage =
    "Usage: streetracer automate SCRIPT [--out DIR] [--size WxH] [--consent yes|no|ask]";

struct AutomateArgs {
    std::string script;
    std::filesystem::path outDir = ".";
    int width = 1280;
    int height = 720;
    /// The privacy answer standing when the save holds none; none ("ask"): the game asks, as at a first launch.
    std::optional<bool> consent = true;
};

int Usage(const std::string& message) { return CommandUsageError("automate", message, kUsage); }

// Returns the message for the user, or an empty string on success. After a message `out` may be
// partly filled, so the caller must not use it.
std::string Parse(const std::vector<std::string>& args, AutomateArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument counts as a missing value, so `--out ""` gets the same message as a
        // bare `--out` at the end.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (arg == "--out") {
            if (!hasValue) return "--out needs a folder";
            out.outDir = args[++i];
        } else if (arg == "--size") {
            if (!hasValue || !WindowOptions::ParseSize(args[i + 1], out.width, out.height))
                return "--size needs WIDTHxHEIGHT, each 16 to 16384 (for example 1280x720)";
            ++i;
        } else if (arg == "--consent") {
            if (!hasValue) return "--consent needs yes, no or ask";
            const std::string& answer = args[++i];
            if (answer == "yes") {
                out.consent = true;
            } else if (answer == "no") {
                out.consent = false;
            } else if (answer == "ask") {
                out.consent.reset();
            } else {
                return "--consent needs yes, no or ask (not '" + answer + "')";
            }
        } else if (arg.rfind("--", 0) == 0) {
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            // It must follow the known options; a word with a single dash falls through and
            // becomes the script's name.
            return "unknown option '" + arg + "'";
        } else if (out.script.empty()) {
            out.script = arg;
        } else {
            return "one script only ('" + arg + "' is a second)";
        }
    }
    if (out.script.empty()) return "which script? name its file";
    return {};
}

}  // namespace

int RunAutomateCommand(const GlobalOptions& globals, const std::vector<std::string>& args) {
    AutomateArgs automate;
    if (const std::string problem = Parse(args, automate); !problem.empty()) return Usage(problem);

    std::vector<AutomateStep> steps;
    AutomateScript::Error error;
    if (!AutomateScript::Load(automate.script, steps, error)) {
        std::cerr << "streetracer automate: " << automate.script;
        if (error.line > 0) {
            std::cerr << ":" << error.line << ": " << error.message << "\n";
        } else {
            std::cerr << ": cannot read the script: " << error.message << "\n";
        }
        return kExitUsage;
    }
    std::error_code ec;
    std::filesystem::create_directories(automate.outDir, ec);
    // The folder's presence decides, not the error code, so an output folder that is already there
    // is accepted.
    if (!std::filesystem::is_directory(automate.outDir)) {
        std::cerr << "streetracer automate: cannot make the output folder " << automate.outDir.string()
                  << "\n";
        return kExitFailure;
    }

    GlobalOptions options = globals;
    // A script never plays the player's own save unless it is asked to.
    ScratchFolder scratch("streetracer-automate");
    // `scratch` is declared outside this branch so that the folder lasts until the function
    // returns, after RunGame has finished with it.
    if (!options.dataDir) {
        if (scratch.path().empty()) {
            std::cerr << "streetracer automate: cannot make a scratch folder for a new game\n";
            return kExitFailure;
        }
        options.dataDir = scratch.path().string();
    }
    options.window.width = automate.width;
    options.window.height = automate.height;
    options.window.offscreen = globals.headless || !DisplayAvailable();
    options.headless = false;  // headless here means offscreen: the game still draws

    ScriptedPlayerOptions play;
    play.outDir = automate.outDir;
    play.touch = options.device.value_or("desktop") == "phone";
    // Only a run in a window keeps to real time; an offscreen run need not, as nobody watches it.
    play.realTime = !options.window.offscreen;
    play.log = &std::cout;
    ScriptedPlayer player(std::move(steps), play);

    RaceRunControl control;
    control.assumeDisplay = true;  // offscreen stands in for a display when there is none
    // The control keeps a bare pointer, so `player` must outlive RunGame; it is also read
    // afterwards for its failed step.
    control.driver = &player;
    control.consentPreset = automate.consent;
    const int status = RunGame(options, control);
    // Checked before the status, so a failed step gives kExitFailure whatever RunGame returned.
    if (const AutomateStep* failed = player.failedStep()) {
        std::cerr << "streetracer automate: " << automate.script << ":" << failed->line << ": "
                  << failed->source << ": " << player.failure() << "\n";
        return kExitFailure;
    }
    if (status == kExitOk) std::cout << "All steps held (" << player.frames() << " frames)\n";
    return status;
}

}  // namespace sr
