/*
 * Turns the command line into a running game or a subcommand and returns the exit status. One pass
 * over the arguments fills GlobalOptions and collects what it does not recognise, in order. With
 * nothing collected the game starts; otherwise the first one or two words are looked up in the
 * command table, and the chosen command receives the options and the remaining words. The same
 * table feeds the help text and the error messages, so a command is added in one place.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/AutomateCommand.h"
#include "app/CommandArgs.h"
#include "app/BootCommand.h"
#include "app/GameRunner.h"
#include "app/PrefsCommand.h"
#include "app/RaceCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/SimBattleCommand.h"
#include "app/SimModesCommand.h"
#include "app/SimDriveCommand.h"
#include "platform/net/HttpUrl.h"

namespace sr {
namespace {

// Covers the global options only and is kept by hand, so it has to change together with the
// branches in RunCommandLine. PrintUsage appends the commands from their table.
constexpr std::string_view kUsage =
    "Usage: streetracer [options] [command]\n"
    "\n"
    "Starts Street Racer in a window, in the garage; without a display\n"
    "(or with --headless) it runs a battle headless and prints its outcome.\n"
    "\n"
    "Options:\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "  --data-dir DIR       keep the save and caches in DIR (default $XDG_DATA_HOME/streetracer)\n"
    "  --seed N             seed the game's random source (a non-negative integer)\n"
    "  --headless           run without a window\n"
    "  --windowed WxH       open a window of that size (default 1280x720)\n"
    "  --fullscreen         fill the screen\n"
    "  --device NAME        device profile: desktop or phone\n"
    "  --remote-config URL  address of the remote configuration document\n"
    "  --analytics-url URL  post the analytics events there (with the player's consent)\n";

// A name holds one word or two separated by a single space, as in "sim drive". `run` gets the
// arguments that follow the name, without the name itself.
struct Subcommand {
    std::string_view name;
    std::string_view summary;
    std::function<int(const GlobalOptions&, const std::vector<std::string>&)> run;
};

const std::vector<Subcommand>& Subcommands() {
    // Built once, on the first call, and then shared by the help, the group lookup and the
    // dispatch. The order here is the order shown to the player.
    static const std::vector<Subcommand> commands = {
        {"automate",
         "play the game from a script of player steps (SCRIPT, --out DIR, --size WxH); offscreen without a display",
         RunAutomateCommand},
        {"boot", "run the start-up headless up to the garage and print the save mode it chose", RunBootCommand},
        {"prefs", "list, get KEY or set KEY VALUE [--int] in the data folder's preference store", RunPrefsCommand},
        {"race", "a highway battle in a window against the current rival (--track NAME, --car ID)", RunRaceCommand},
        {"screenshot",
         "render a battle frame offscreen to a PNG (--track NAME, --at SECONDS, --out FILE.png, --size WxH); "
         "without --track the demo scene (--night)",
         RunScreenshotCommand},
        {"sim drive", "drive one car headless on a test road (--car ID, --stage N, --script NAME, --json)",
         RunSimDriveCommand},
        {"sim battle", "one highway battle headless, the player's car driving itself (--track, --json)",
         RunSimBattleCommand},
        {"sim battles", "N headless battles and a balancing summary (--count N, --jobs N, --json)", RunSimBattlesCommand},
        {"sim freedrive",
         "one free drive headless, the car driving itself until wrecked or stopped (--track, --car, --stage, "
         "--seconds, --json)",
         RunSimFreeDriveCommand},
        {"sim tournament",
         "one tournament cup headless: the bet, its battles and the payout (--track, --car, --stage, --cup, --json)",
         RunSimTournamentCommand},
    };
    return commands;
}

void PrintUsage() {
    std::cout << kUsage;
    if (!Subcommands().empty()) {
        std::cout << "\nCommands:\n";
        for (const Subcommand& c : Subcommands()) {
            // Pads names shorter than 20 characters to a 21-character column: "boot" has 4, so 17
            // spaces follow. A longer name still gets one space.
            std::cout << "  " << c.name << std::string(c.name.size() < 20 ? 21 - c.name.size() : 1, ' ')
                      << c.summary << "\n";
        }
    }
}

int UsageError(const std::string& message) {
    std::cerr << "streetracer: " << message << "\nTry 'streetracer --help'.\n";
    return kExitUsage;
}

/// The second words of the commands that start with `group` ("drive, battle, ..."), empty when none do.
std::string GroupCommands(std::string_view group) {
    std::string list;
    for (const Subcommand& c : Subcommands()) {
        // The length test comes first so that indexing the character after the group stays in
        // bounds, and it also demands at least one letter after the space. For "sim" the result is
        // "drive, battle, battles, freedrive, tournament"; for "boot" it is empty, since no name
        // continues it.
        if (c.name.size() <= group.size() + 1 || c.name.substr(0, group.size()) != group ||
            c.name[group.size()] != ' ')
            continue;
        if (!list.empty()) list += ", ";
        list += c.name.substr(group.size() + 1);
    }
    return list;
}

/// Why `text` cannot be fetched from or posted to (only http and https
/// addresses can), empty when it can: a typo is refused before the run, not
/// found in its log afterwards.
std::string WebAddressProblem(std::string_view text) {
    std::string error;
    return HttpUrl::Parse(text, error) ? std::string() : error;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunCommandLine(args);
}

int RunCommandLine(const std::vector<std::string>& args) {
    GlobalOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. It does not look at what it takes: in "--seed --headless" the
        // seed's value is "--headless", which the number check then refuses. At the end of the
        // list it returns false.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        // Help and version return at once, so arguments after them are not checked, while a bad
        // one before them has already ended the run.
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return kExitOk;
        } else if (arg == "--version") {
            std::cout << "streetracer " << SR_VERSION << "\n";
            return kExitOk;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--windowed") {
            if (!value(text) || !WindowOptions::ParseSize(text, options.window.width, options.window.height)) {
                return UsageError("--windowed needs WIDTHxHEIGHT, each 16 to 16384 (for example 1280x720)");
            }
            // The later of --windowed and --fullscreen wins. A size given before --fullscreen
            // stays stored in the options.
            options.window.fullscreen = false;
        } else if (arg == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (arg == "--data-dir") {
            if (!value(text) || text.empty()) return UsageError("--data-dir needs a folder");
            std::error_code error;
            // status() follows links, so a link to a folder passes. A path that does not exist yet
            // is accepted, and so is one whose status cannot be read; an existing regular file is
            // refused.
            const auto type = std::filesystem::status(text, error).type();
            if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none &&
                type != std::filesystem::file_type::directory)
                return UsageError("--data-dir '" + text + "' is not a folder");
            options.dataDir = text;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            // The whole text must be a number that fits 64 bits: "12x", "-1" and
            // 18446744073709551616 are all refused.
            if (!value(text) || !ParseWholeArgument(text, seed)) return UsageError("--seed needs a non-negative integer");
            options.seed = seed;
        } else if (arg == "--device") {
            if (!value(text) || (text != "desktop" && text != "phone"))
                return UsageError("--device needs 'desktop' or 'phone'");
            options.device = text;
        } else if (arg == "--analytics-url") {
            if (!value(text) || text.empty()) return UsageError("--analytics-url needs an address");
            if (const std::string problem = WebAddressProblem(text); !problem.empty())
                return UsageError("--analytics-url: " + problem);
            options.analyticsUrl = text;
        } else if (arg == "--remote-config") {
            if (!value(text) || text.empty()) return UsageError("--remote-config needs an address");
            if (const std::string problem = WebAddressProblem(text); !problem.empty())
                return UsageError("--remote-config: " + problem);
            options.remoteConfig = text;
        } else {
            // Unknown options are kept rather than refused, because they may belong to the
            // command: "race --track X --seed 5" leaves "race", "--track" and "X" here. It follows
            // that a global option is taken out wherever it stands, and a command cannot have one
            // of the same name.
            rest.push_back(arg);
        }
    }

    if (rest.empty()) return RunGame(options);

    const std::string& word = rest.front();
    for (const Subcommand& c : Subcommands()) {
        // Names are compared whole, so "sim battle" does not catch "sim battles". For "sim battle
        // --json" the command gets just "--json".
        if (c.name == word) return c.run(options, std::vector<std::string>(rest.begin() + 1, rest.end()));
        // Two-word commands ("sim drive") match the first two words.
        if (rest.size() > 1 && c.name == word + " " + rest[1])
            return c.run(options, std::vector<std::string>(rest.begin() + 2, rest.end()));
    }
    // Reached when the first word left over starts with a dash, such as a mistyped global option.
    // A stray option after a known command is left to that command.
    if (word.rfind("-", 0) == 0) return UsageError("unknown option '" + word + "'");
    // A word that starts two-word commands ("sim") is a group: name the one it lacks.
    if (const std::string group = GroupCommands(word); !group.empty()) {
        // "sim" alone and "sim fly" both end here, the first with the list of sim commands, the
        // second also naming the word that did not match.
        if (rest.size() == 1) return UsageError(word + " needs a command: " + group);
        return UsageError("unknown " + word + " command '" + rest[1] + "'; the " + word + " commands are " + group);
    }
    return UsageError("unknown command '" + word + "'");
}

}  // namespace sr
