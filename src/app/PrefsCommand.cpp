/*
 * Runs the preference subcommands: it checks the whole argument list first and only then opens the
 * store, read-only for looking and writable for setting. Values go to standard output and failures
 * to standard error, so the output can be piped.
 */
#include "app/PrefsCommand.h"

#include <iostream>

#include "app/CommandArgs.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace sr {

namespace {

int Usage(const std::string& message) {
    return CommandUsageError("prefs", message, "Usage: streetracer prefs list | get KEY | set KEY VALUE [--int]");
}

}  // namespace

int RunPrefsCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    if (args.empty()) return Usage("a verb is needed");
    const std::string& verb = args[0];
    // Each form fixes the exact argument count, which makes the later uses of `args[1]` and
    // `args[2]` valid. `set volume 3` has three arguments and stores text; `set volume 3 --int`
    // has four and stores a number; any other fourth word is a usage error.
    const bool list = verb == "list" && args.size() == 1;
    const bool get = verb == "get" && args.size() == 2;
    const bool asInt = args.size() == 4 && args[3] == "--int";
    const bool set = verb == "set" && (args.size() == 3 || asInt);
    if (!list && !get && !set) return Usage("unknown verb or wrong arguments");
    int intValue = 0;
    // Checked before the store is opened, so a bad number changes nothing.
    if (asInt && !ParseWholeArgument(args[2], intValue))
        return Usage("--int needs a whole number, not '" + args[2] + "'");

    const auto dataDir = CommandDataDir(options);
    const std::filesystem::path file = PrefStore::FileIn(dataDir);
    if (list || get) {
        // Looking never changes the store: no journal switch, no repair, no move.
        PrefStore store(file, PrefStore::Access::ReadOnly);
        if (list) {
            for (const std::string& key : store.Keys()) std::cout << key << '\t' << store.GetString(key) << '\n';
            return kExitOk;
        }
        // Tested apart from reading, so a missing key is reported as a failure and not mistaken
        // for an empty value.
        if (!store.HasKey(args[1])) {
            std::cerr << "streetracer: prefs: no key '" << args[1] << "' in " << file.string() << "\n";
            return kExitFailure;
        }
        std::cout << store.GetString(args[1]) << '\n';
        return kExitOk;
    }
    PrefStore store(file);
    const bool stored = asInt ? store.SetInt(args[1], intValue) : store.SetString(args[1], args[2]);
    if (!stored) {
        // The store may have no explanation to give, so a general reason fills the gap.
        const std::string why = store.SaveProblem().empty() ? "the write failed" : store.SaveProblem();
        std::cerr << "streetracer: prefs: '" << args[1] << "' was not saved to " << file.string() << ": " << why
                  << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace sr
