/*
 * Runs a free drive or a cup without a window and prints the outcome as text or as one JSON
 * object. Both commands go through RunMode, which parses the arguments, opens the game, fills the
 * fields the two requests share and then calls the command's own lambda. That lambda adds what is
 * particular to its mode, validates the request, races and prints. Mistakes in the arguments end
 * in Usage, other failures in a line on standard error and kExitFailure. The formatting functions
 * only read the outcome they are given.
 */
#include "app/SimModesCommand.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/BattleRunner.h"
#include "app/CommandArgs.h"
#include "app/SimBattleCommand.h"
#include "app/QuietLog.h"
#include "tournament/TournamentManager.h"

namespace sr {

namespace {

/// The options both commands share, the track still a name.
struct ModeArgs {
    std::string track;
    // Stays empty without --car, and the request then receives it empty as well, which is
    // different from naming a car.
    std::optional<std::string> car;
    int stage = 0;
    std::optional<float> seconds;    ///< free drive only
    std::optional<std::string> cup;  ///< tournament only
    bool json = false;
};

// Decides which options Parse accepts and whose usage text a complaint is shown with.
enum class Mode { FreeDrive, Tournament };

int Usage(Mode mode, const std::string& message) {
    if (mode == Mode::FreeDrive) {
        return CommandUsageError(
            "sim freedrive", message,
            "Usage: streetracer sim freedrive [--track NAME] [--car ID [--stage 0..3]] [--seconds S] [--json]");
    }
    return CommandUsageError(
        "sim tournament", message,
        "Usage: streetracer sim tournament [--track NAME] [--car ID [--stage 0..3]] [--cup ID] [--json]");
}

/// An empty string on success, else the complaint naming the argument.
std::string Parse(const std::vector<std::string>& args, Mode mode, ModeArgs& out) {
    // Remembered because --stage may come before --car on the line, so whether the two belong
    // together can only be judged after the loop. A stage of 0 given explicitly also counts, which
    // out.stage alone could not show.
    bool stageGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. Returns false with i unchanged when the option is the last argument.
        auto value = [&](std::string& text) {
            if (i + 1 >= args.size()) return false;
            text = args[++i];
            return true;
        };
        std::string text;
        int number = 0;
        if (arg == "--json") {
            out.json = true;
        } else if (arg == "--track") {
            if (!value(text) || text.empty()) return "--track needs a track name";
            out.track = text;
        } else if (arg == "--car") {
            if (!value(text) || text.empty()) return "--car needs a car id";
            out.car = text;
        } else if (arg == "--stage") {
            if (!value(text) || !ParseWholeArgument(text, number)) return "--stage needs a stage 0..3";
            // Separate from the parse failure so that the message can quote the number: 4 gives
            // "--stage 4 is outside 0..3", while a word gives the general complaint.
            if (number < 0 || number > 3) return "--stage " + text + " is outside 0..3";
            out.stage = number;
            stageGiven = true;
        } else if (mode == Mode::FreeDrive && arg == "--seconds") {
            // The mode is part of the branch's condition, so --seconds given to the tournament
            // falls through to the unknown option complaint, as --cup does for the free drive.
            float seconds = 0.0f;
            if (!value(text) || !ParseWholeArgument(text, seconds)) return "--seconds needs a number of seconds";
            // Zero is refused and exactly 3600 accepted, matching the half-open interval in the
            // message.
            if (seconds <= 0.0f || seconds > 3600.0f) return "--seconds " + text + " is outside (0, 3600]";
            out.seconds = seconds;
        } else if (mode == Mode::Tournament && arg == "--cup") {
            if (!value(text) || text.empty()) return "--cup needs a cup id";
            out.cup = text;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    if (stageGiven && !out.car) return "--stage needs --car";
    return {};
}

/// The headless game on a scratch copy of the save, or null with `status` set.
std::unique_ptr<BattleRunner> OpenGame(const GlobalOptions& options, Mode mode, const ModeArgs& args,
                                       TrackHandle& track, int& status) {
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptionsOf(options), error);
    if (!runner) {
        std::cerr << "streetracer: cannot run: " << error << "\n";
        status = kExitFailure;
        return nullptr;
    }
    // A track that cannot be found is a mistake in the arguments, so it gets the usage text rather
    // than the plain failure above. Returning null here also destroys the runner just created.
    if (!runner->ResolveTrack(args.track, track, error)) {
        status = Usage(mode, "--track: " + error);
        return nullptr;
    }
    return runner;
}

// Lets the JSON library add the quotes and escape the text, so a quote or backslash in a name
// cannot break the hand-built objects below. The library's dump throws if the text is not valid
// UTF-8.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

}  // namespace

// Strings go through Quoted and bring their own quotes, which is why their placeholders have none.
// The doubled braces are fmt's escape for a single literal brace. The arguments are matched by
// position, so a new key needs its value at the same place in the list.
std::string FreeDriveOutcomeJson(const FreeDriveOutcome& r) {
    // Fixed formatting so the text is the same on every machine and every run of a seed.
    return fmt::format(
        "{{\"track\":{},\"seed\":{},\"player_car\":{},\"player_pr\":{},\"end_reason\":{},\"distance_m\":{:.1f},"
        "\"score\":{},\"close_calls\":{},\"collisions\":{},\"hp_used\":{},\"simulated_s\":{:.2f},"
        "\"reward_xp\":{},\"reward_cash\":{}}}",
        Quoted(r.track), r.seed, Quoted(r.playerCar), r.playerPR, Quoted(r.endReason), r.distance, r.score,
        r.closeCalls, r.collisions, r.hpUsed, r.simulated, r.rewardXp, r.rewardCash);
}

// Any end reason other than "crash" reads as "stopped". The text ends its own last line, unlike
// the JSON form, to which the caller adds the newline.
std::string FreeDriveOutcomeText(const FreeDriveOutcome& r) {
    return fmt::format(
        "{} (seed {}): {} PR {} {} after {:.2f} s\n"
        "  {:.0f} m, score {}, {} close calls, {} hits, {} health used\n"
        "  reward: {} experience, {} $\n",
        r.track, r.seed, r.playerCar, r.playerPR, r.endReason == "crash" ? "wrecked" : "stopped", r.simulated,
        r.distance, r.score, r.closeCalls, r.collisions, r.hpUsed, r.rewardXp, r.rewardCash);
}

namespace {
// Formats one battle as an element of the cup's "battles" array. The stage name is passed in
// because the outcome's own fields used here do not tell which stage it was.
std::string BattleJson(std::string_view stage, const BattleOutcome& b) {
    return fmt::format(
        "{{\"stage\":{},\"seed\":{},\"opponent_car\":{},\"opponent_pr\":{},\"result\":{},\"ended_by\":{},"
        "\"time_left_s\":{:.2f},\"distance_m\":{:.1f},\"player_score\":{},\"simulated_s\":{:.2f}}}",
        Quoted(std::string(stage)), b.seed, Quoted(b.opponentCar), b.opponentPR, Quoted(b.result), Quoted(b.endedBy), b.timeLeft,
        b.distance, b.playerScore, b.simulated);
}
}  // namespace

std::string TournamentOutcomeJson(const TournamentOutcome& r) {
    std::string battles;
    for (std::size_t i = 0; i < r.battles.size(); ++i) {
        if (i > 0) battles += ",";
        // The index counts from the stage the run began at: when startStage is 1, the first battle
        // in the list is named as stage 1 and the second as stage 2.
        battles += BattleJson(TournamentManager::StageName(r.startStage + static_cast<int>(i)), r.battles[i]);
    }
    // The car, its rating and the track are taken from the first battle, as the cup's outcome has
    // no fields for them. With no battles front() would be undefined, so they become empty strings
    // and 0.
    const std::string playerCar = r.battles.empty() ? "" : r.battles.front().playerCar;
    const int playerPR = r.battles.empty() ? 0 : r.battles.front().playerPR;
    return fmt::format(
        "{{\"cup\":{},\"track\":{},\"player_car\":{},\"player_pr\":{},\"bet\":{},\"start_stage\":{},"
        "\"battles\":[{}],\"outcome\":{},\"cash_reward\":{},\"gem_reward\":{},\"cash_before\":{},"
        "\"cash_after\":{}}}",
        Quoted(r.cupId), Quoted(r.battles.empty() ? "" : r.battles.front().track), Quoted(playerCar), playerPR,
        r.cashBet, Quoted(std::string(TournamentManager::StageName(r.startStage))), battles,
        Quoted(r.champion ? "champion" : "out"), r.cashReward, r.gemReward, r.cashBefore, r.cashAfter);
}

std::string TournamentOutcomeText(const TournamentOutcome& r) {
    std::string text = fmt::format("{}: bet {} $, from {}\n", r.cupId, r.cashBet,
                                   TournamentManager::StageName(r.startStage));
    for (std::size_t i = 0; i < r.battles.size(); ++i) {
        const BattleOutcome& b = r.battles[i];
        // The stage name is padded to at least five characters on the right, which lines up the
        // cars behind shorter names.
        text += fmt::format("  {:<5} {} PR {} vs {} PR {}: {} ({}), {:.2f} s simulated\n",
                            TournamentManager::StageName(r.startStage + static_cast<int>(i)), b.playerCar,
                            b.playerPR, b.opponentCar, b.opponentPR, b.result, b.endedBy, b.simulated);
    }
    text += r.champion ? fmt::format("  champion: +{} $, +{} gems\n", r.cashReward, r.gemReward)
                       : std::string("  out of the cup\n");
    text += fmt::format("  cash {} -> {}\n", r.cashBefore, r.cashAfter);
    return text;
}

namespace {

/// What both commands do before racing: reads the mode's options, opens the
/// headless game and fills the request's track, car, stage and seed, then
/// hands over to `race(runner, parsed, request)`, whose exit status it returns.
template <typename Request, typename Race>
int RunMode(const GlobalOptions& options, const std::vector<std::string>& args, Mode mode, Race&& race) {
    ModeArgs parsed;
    if (const std::string complaint = Parse(args, mode, parsed); !complaint.empty()) return Usage(mode, complaint);
    // Lives until the function returns, so it spans both the opening of the game and the race.
    QuietLog quiet;
    Request request;
    int status = kExitOk;
    // The track handle is written straight into the request; on a null runner the status already
    // holds the exit code and the message has been printed.
    auto runner = OpenGame(options, mode, parsed, request.track, status);
    if (!runner) return status;
    request.playerCar = parsed.car;
    // Without --car this is 0, because Parse refuses a --stage that stands alone.
    request.playerStage = parsed.stage;
    request.seed = options.seed.value_or(kDefaultSeed);
    return race(*runner, parsed, request);
}

}  // namespace

int RunSimFreeDriveCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    return RunMode<FreeDriveRequest>(
        options, args, Mode::FreeDrive, [](BattleRunner& runner, const ModeArgs& parsed, FreeDriveRequest& request) {
            // Without --seconds the request keeps its own default for stopAfter.
            if (parsed.seconds) request.stopAfter = *parsed.seconds;
            std::string error;
            // Each refusal here counts as a usage error; when a car was named, the message is put
            // down to --car.
            if (!runner.Validate(request, error))
                return Usage(Mode::FreeDrive, parsed.car ? "--car: " + error : error);
            FreeDriveOutcome outcome;
            if (!runner.RunFreeDrive(request, outcome, error)) {
                std::cerr << "streetracer: the free drive could not run: " << error << "\n";
                return kExitFailure;
            }
            std::cout << (parsed.json ? FreeDriveOutcomeJson(outcome) + "\n" : FreeDriveOutcomeText(outcome));
            return kExitOk;
        });
}

int RunSimTournamentCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    return RunMode<TournamentRequest>(
        options, args, Mode::Tournament, [](BattleRunner& runner, const ModeArgs& parsed, TournamentRequest& request) {
            request.cupId = parsed.cup;
            std::string error;
            bool usageError = false;
            if (!runner.Validate(request, error, usageError)) {
                // The runner tells the two kinds of refusal apart: a mistake in the options shows
                // the usage text, while a cup that cannot be entered is a plain failure without
                // it.
                if (usageError) return Usage(Mode::Tournament, error);
                std::cerr << "streetracer: the cup cannot be entered: " << error << "\n";
                return kExitFailure;
            }
            TournamentOutcome outcome;
            if (!runner.RunTournament(request, outcome, error)) {
                std::cerr << "streetracer: the cup could not be raced: " << error << "\n";
                return kExitFailure;
            }
            std::cout << (parsed.json ? TournamentOutcomeJson(outcome) + "\n" : TournamentOutcomeText(outcome));
            return kExitOk;
        });
}

}  // namespace sr
