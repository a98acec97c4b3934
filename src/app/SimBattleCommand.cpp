/*
 * Runs one headless battle, or a batch with consecutive seeds, from command line options and
 * prints the outcome. Both commands parse their options, open a game that also settles the track
 * and validates the request, and only then run. A batch is shared among threads that draw indices
 * from one atomic counter, each with its own game, and store results in the slot of that index.
 * The summary is added up after the threads have been joined. Bad options end in a usage error,
 * while a game or battle that cannot run ends in a failure status.
 */
#include "app/SimBattleCommand.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "app/BattleRunner.h"
#include "app/CommandArgs.h"
#include "app/QuietLog.h"
#include "app/SimBattle.h"
#include "app/BootedGame.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "progression/WinStreakData.h"
#include "scenes/GameAssets.h"
#include "platform/core/Log.h"

namespace sr {

namespace {

/// Opponent-to-player rating ratios are summarized in bins this wide.
constexpr double kRatioBin = 0.1;

struct ParsedArgs {
    SimBattleArgs battle;
    // Both stay empty for a single battle, because Parse accepts their options only with
    // `allowCount`.
    std::optional<int> count;
    std::optional<int> jobs;  ///< none: one a core
};

constexpr std::string_view kBattleOptions =
    "[--track NAME] [--player-car ID [--player-stage 0..3]]\n"
    "       [--opponent-car ID [--opponent-stage 0..3] | --rival 0..4] [--seed N] [--json]";

/// The usage error of `sim battle` or, with `many`, of `sim battles`.
int Usage(bool many, const std::string& message) {
    if (many) {
        return CommandUsageError("sim battles", message,
                                 fmt::format("Usage: streetracer sim battles --count N [--jobs N] {}", kBattleOptions));
    }
    return CommandUsageError("sim battle", message, fmt::format("Usage: streetracer sim battle {}", kBattleOptions));
}

/// Reads the options shared by both commands; `allowCount` adds --count. Returns
/// an empty string on success, else the complaint.
std::string Parse(const std::vector<std::string>& args, bool allowCount, ParsedArgs& out) {
    // These flags remember that a stage was given at all, so that stage 0 also demands a car.
    bool playerStageGiven = false, opponentStageGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves `i` onto it, so the loop does not read the
        // value as an option of its own. At the end of the list it returns false and leaves `i`
        // alone.
        auto value = [&](std::string& text) {
            if (i + 1 >= args.size()) return false;
            text = args[++i];
            return true;
        };
        std::string text;
        int number = 0;
        if (arg == "--json") {
            out.battle.json = true;
        } else if (arg == "--track") {
            if (!value(text) || text.empty()) return "--track needs a track name";
            out.battle.track = text;
        } else if (arg == "--player-car") {
            if (!value(text) || text.empty()) return "--player-car needs a car id";
            out.battle.request.playerCar = text;
        } else if (arg == "--opponent-car") {
            if (!value(text) || text.empty()) return "--opponent-car needs a car id";
            out.battle.request.opponentCar = text;
        } else if (arg == "--player-stage" || arg == "--opponent-stage") {
            // The order matters: `value` fills `text` before it is parsed, and the range check
            // reads `number` only after parsing succeeded.
            if (!value(text) || !ParseWholeArgument(text, number)) return arg + " needs a stage 0..3";
            if (number < 0 || number > 3) return arg + " " + text + " is outside 0..3";
            (arg == "--player-stage" ? out.battle.request.playerStage : out.battle.request.opponentStage) =
                number;
            (arg == "--player-stage" ? playerStageGiven : opponentStageGiven) = true;
        } else if (arg == "--rival") {
            if (!value(text) || !ParseWholeArgument(text, number)) return "--rival needs a rival 0..4";
            if (number < 0 || number > 4) return "--rival " + text + " is outside 0..4";
            out.battle.request.rival = number;
        } else if (allowCount && arg == "--count") {
            if (!value(text) || !ParseWholeArgument(text, number)) return "--count needs a whole number";
            if (number < 1) return "--count must be at least 1";
            out.count = number;
        } else if (allowCount && arg == "--jobs") {
            if (!value(text) || !ParseWholeArgument(text, number)) return "--jobs needs a whole number";
            if (number < 1) return "--jobs must be at least 1";
            out.jobs = number;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    // Checks between options wait until all arguments are read, so the order on the command line
    // is free: `--player-stage 2` may come before `--player-car`.
    if (playerStageGiven && !out.battle.request.playerCar) return "--player-stage needs --player-car";
    if (opponentStageGiven && !out.battle.request.opponentCar) return "--opponent-stage needs --opponent-car";
    if (out.battle.request.opponentCar && out.battle.request.rival)
        return "--opponent-car and --rival exclude each other";
    // RunSimBattlesCommand dereferences the count without testing it and divides by it, relying on
    // this check and on the minimum of 1 above.
    if (allowCount && !out.count) return "--count N is needed";
    return {};
}

/// The runner of the battle commands; null with `status` set when it cannot run.
std::unique_ptr<BattleRunner> MakeRunner(const GlobalOptions& options, SimBattleArgs& args, bool many,
                                         int& status) {
    std::string error;
    bool usageError = false;
    auto runner = OpenHeadlessGame(options, args, error, usageError);
    if (!runner) {
        // Only a rejected track or request prints the usage; a game that could not be created is
        // reported as a failure to run.
        if (usageError) {
            status = Usage(many, error);
        } else {
            std::cerr << "streetracer: cannot run battles: " << error << "\n";
            status = kExitFailure;
        }
    }
    return runner;
}

/// One battle of `sim battles`: its result, or why it could not run.
struct SeedRun {
    SimBattleResult result;
    std::string error;
};

// `hardware_concurrency` may return 0 when the number of cores is unknown, hence the floor of one
// job.
int DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

/// What a battle's result carries into the next one on the same runner (the
/// opponent multiplier, the win streak and its gems), as the save booted with it.
class BootedStanding {
public:
    // Copies the standing out of the running game, so it has to be built before the runner's first
    // battle changes it. It keeps a reference to the game, so the runner must outlive it.
    explicit BootedStanding(BattleRunner& runner)
        : game_(runner.game().game()),
          winrate_(game_.winrateDifficultyManager.currentState),
          winStreak_(game_.winStreakData.GetCurrentWinStreak()) {}

    void Restore() {
        game_.winrateDifficultyManager.currentState = winrate_;
        game_.winStreakData.currentWinStreak = winStreak_;
        game_.winStreakData.ResetReward();
        // Saving comes last, once the streak and its reward have been put back.
        game_.winStreakData.Save();
    }

private:
    GameAssets& game_;
    WinrateDifficultyState winrate_;
    int winStreak_;
};

/// Runs the battles of `runs` (seed `first + index`) on `runner`, taking the next
/// index from `next` until none is left. Every battle starts from the standing
/// the save booted with, so its result does not hang on which battles the same
/// runner happened to run before it.
void RunBattlesFrom(BattleRunner& runner, const BattleRequest& request, std::uint64_t first,
                    std::atomic<std::size_t>& next, std::vector<SeedRun>& runs) {
    BootedStanding booted(runner);
    // The atomic increment hands each index to one thread only, so no two write the same slot. A
    // thread stops at its first index past the end: 5 battles on 3 booted threads leave the
    // counter at 8.
    for (std::size_t index = next++; index < runs.size(); index = next++) {
        BattleRequest battle = request;
        // The seed depends on the index and not on the thread: with a first seed of 100, index 3
        // plays seed 103 whoever draws it.
        battle.seed = first + index;
        booted.Restore();
        SeedRun& run = runs[index];
        // The caller recognises a failed battle by its non-empty error, so a failure that brought
        // no message is given one.
        if (!RunSimBattle(runner, battle, run.result, run.error) && run.error.empty())
            run.error = "the battle failed";
        // Set after the run because RunSimBattle clears the result first; the failure message also
        // takes its seed from here.
        run.result.seed = battle.seed;
    }
}

/// Runs every battle of `runs` on `jobs` threads, each with a headless game of its
/// own (`runner` serves the calling thread), so no battle shares a world, an
/// engine or a save with another.
void RunBattlesOnThreads(BattleRunner& runner, const GlobalOptions& options, const SimBattleArgs& args, int jobs,
                         std::vector<SeedRun>& runs) {
    const std::uint64_t first = options.seed.value_or(kDefaultSeed);
    std::atomic<std::size_t> next{0};
    // There are no more threads than battles, and the calling thread is one of them: `--jobs 8`
    // with 3 battles starts 2 workers.
    const int threads = std::min<int>(jobs, static_cast<int>(runs.size()));
    std::vector<std::thread> workers;
    // One string for each worker, sized before any starts, so the threads neither share a string
    // nor see the vector move.
    std::vector<std::string> bootErrors(static_cast<std::size_t>(std::max(threads - 1, 0)));
    for (int t = 1; t < threads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the worker runs.
        workers.emplace_back([&, t] {
            // Opening a game writes the resolved track into the arguments, so each worker needs a
            // copy instead of the shared ones.
            SimBattleArgs own = args;
            bool usageError = false;
            auto mine = OpenHeadlessGame(options, own, bootErrors[static_cast<std::size_t>(t - 1)], usageError);
            if (mine) RunBattlesFrom(*mine, own.request, first, next, runs);
        });
    }
    RunBattlesFrom(runner, args.request, first, next, runs);
    // The workers hold references to locals of this function, and the caller reads `runs` right
    // after it returns, so all of them must have finished here.
    for (std::thread& worker : workers) worker.join();
    // A thread that could not boot took no battle: the others ran them all.
}

}  // namespace

HeadlessOptions HeadlessOptionsOf(const GlobalOptions& options) {
    HeadlessOptions headless;
    headless.saveDir = CommandDataDir(options);
    // Without a device option this keeps the default that HeadlessOptions came with.
    headless.deviceProfile = options.device.value_or(headless.deviceProfile);
    headless.remoteConfigUrl = options.remoteConfig;
    return headless;
}

std::unique_ptr<BattleRunner> OpenHeadlessGame(const GlobalOptions& options, SimBattleArgs& args,
                                               std::string& error, bool& usageError) {
    usageError = false;
    // The battles start from the save's garage and rival; its copy keeps the real one as it was.
    auto runner = BattleRunner::Create(HeadlessOptionsOf(options), error);
    // `usageError` is still false here, which tells the caller that the game and not the command
    // line was at fault.
    if (!runner) return nullptr;
    // The track is resolved into the request first, so that Validate sees the request with its
    // track in place.
    if (!runner->ResolveTrack(args.track, args.request.track, error) ||
        !runner->Validate(args.request, error)) {
        usageError = true;
        return nullptr;
    }
    return runner;
}

int RunHeadlessBattle(BattleRunner& runner, const GlobalOptions& options, const SimBattleArgs& args) {
    BattleRequest request = args.request;
    request.seed = options.seed.value_or(kDefaultSeed);
    SimBattleResult result;
    std::string error;
    if (!RunSimBattle(runner, request, result, error)) {
        std::cerr << "streetracer: the battle could not run: " << error << "\n";
        return kExitFailure;
    }
    // The JSON text has no line end of its own, while the readable text already closes with one.
    std::cout << (args.json ? SimBattleResultJson(result) + "\n" : SimBattleResultText(result));
    return kExitOk;
}

int RunSimBattleCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    // With `allowCount` false, `--count` and `--jobs` are refused as unknown options.
    if (const std::string complaint = Parse(args, false, parsed); !complaint.empty()) return Usage(false, complaint);
    // Created before the game opens and held until the command returns, so it spans both the boot
    // and the battle.
    QuietLog quiet;
    int status = kExitOk;
    auto runner = MakeRunner(options, parsed.battle, false, status);
    if (!runner) return status;
    return RunHeadlessBattle(*runner, options, parsed.battle);
}

int RunSimBattlesCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    ParsedArgs parsed;
    if (const std::string complaint = Parse(args, true, parsed); !complaint.empty()) return Usage(true, complaint);
    QuietLog quiet;
    int status = kExitOk;
    auto runner = MakeRunner(options, parsed.battle, true, status);
    if (!runner) return status;

    const int count = *parsed.count;
    // The clock starts once the first game is open, so the wall time leaves that boot out but
    // includes the boots of the worker threads' games.
    const auto started = std::chrono::steady_clock::now();
    std::vector<SeedRun> runs(static_cast<std::size_t>(count));
    RunBattlesOnThreads(*runner, options, parsed.battle, parsed.jobs.value_or(DefaultJobs()), runs);
    // A single failed battle fails the whole command before anything is summed. The runs are in
    // seed order, so the first failing seed of the batch is the one reported.
    for (const SeedRun& run : runs) {
        if (!run.error.empty()) {
            std::cerr << "streetracer: battle with seed " << run.result.seed << " could not run: " << run.error
                      << "\n";
            return kExitFailure;
        }
    }

    struct Bin {
        int count = 0, wins = 0, losses = 0, crashes = 0;
    };
    // The map is ordered, so bins print from the lowest ratio up, and ratios no battle had do not
    // appear.
    std::map<long, Bin> bins;  ///< by ratio bin index
    int wins = 0, losses = 0, crashes = 0, unfinished = 0, leftRoad = 0, botCollisions = 0, nonFinite = 0;
    double simulated = 0.0, botSeconds = 0.0, playerHP = 0.0, opponentHP = 0.0, dragSeconds = 0.0;
    double rewardCash = 0.0, rewardXp = 0.0, rewardGems = 0.0;
    // `lowest` starts far above any plausible height so that the first battle replaces it.
    float widest = 0.0f, lowest = 1e9f;
    // Summed in seed order, whichever thread ran which battle, so the figures never depend on --jobs.
    for (const SeedRun& run : runs) {
        const SimBattleResult& r = run.result;
        // A player rating of zero or less gives ratio 0, which avoids the division and lands in
        // the first bin.
        const double ratio = r.playerPR > 0 ? static_cast<double>(r.opponentPR) / r.playerPR : 0.0;
        // The small nudge keeps ratios on a bin edge in the upper bin. Ratings 300 to 1000 give
        // 0.3, and 0.3 / 0.1 comes out just under 3 in floating point, which floor alone would
        // turn into 2. A ratio of 1.25 goes to bin 12.
        Bin& bin = bins[static_cast<long>(std::floor(ratio / kRatioBin + 1e-9))];
        ++bin.count;
        // An unfinished battle adds to its bin's count but to none of its outcomes, so wins,
        // losses and crashes in a bin may sum to less than the count.
        if (r.result == "win")
            ++wins, ++bin.wins;
        else if (r.result == "crash")
            ++crashes, ++bin.crashes;
        else if (r.result == "lose")
            ++losses, ++bin.losses;
        else
            ++unfinished;
        leftRoad += r.carLeftRoad ? 1 : 0;
        // A battle whose figures are not all numbers went wrong somewhere in the simulation.
        const bool finite = std::isfinite(r.timeLeft) && std::isfinite(r.playerHP) &&
                            std::isfinite(r.opponentHP) && std::isfinite(r.distance) &&
                            std::isfinite(r.simulated) && std::isfinite(r.largestLateral) &&
                            std::isfinite(r.lowestHeight) && std::isfinite(r.botSeconds);
        nonFinite += finite ? 0 : 1;
        botCollisions += r.botCollisions;
        simulated += r.simulated;
        botSeconds += r.botSeconds;
        playerHP += r.playerHP;
        opponentHP += r.opponentHP;
        dragSeconds += r.botDragSeconds;
        rewardCash += r.rewardCash;
        rewardXp += r.rewardXp;
        rewardGems += r.rewardGems;
        // A NaN compares false, and with the running value as first argument `max` and `min` then
        // keep it, so such a battle does not disturb the extremes.
        widest = std::max(widest, r.largestLateral);
        lowest = std::min(lowest, r.lowestHeight);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The rate is over the bots' own seconds, not the wall time: 12 collisions in 240 s are 3 a
    // minute. No bot time gives 0 instead of a division by zero.
    const double perMinute = botSeconds > 0.0 ? botCollisions / (botSeconds / 60.0) : 0.0;

    if (parsed.battle.json) {
        std::string byRatio;
        for (const auto& [index, bin] : bins) {
            if (!byRatio.empty()) byRatio += ",";
            // The bounds are recomputed from the index: bin 12 reads 1.20 to 1.30, and a ratio of
            // exactly 1.30 belongs to the next bin.
            byRatio += fmt::format(
                "{{\"ratio_min\":{:.2f},\"ratio_max\":{:.2f},\"count\":{},\"wins\":{},\"losses\":{},"
                "\"crashes\":{}}}",
                index * kRatioBin, (index + 1) * kRatioBin, bin.count, bin.wins, bin.losses, bin.crashes);
        }
        std::cout << fmt::format(
            "{{\"count\":{},\"wins\":{},\"losses\":{},\"crashes\":{},\"unfinished\":{},\"non_finite\":{},"
            "\"mean_simulated_s\":{:.2f},"
            "\"bot_collisions_per_min\":{:.3f},\"mean_reward_cash\":{:.1f},\"mean_reward_xp\":{:.1f},"
            "\"mean_reward_gems\":{:.2f},\"by_ratio\":[{}],\"wall_s\":{:.2f}}}\n",
            count, wins, losses, crashes, unfinished, nonFinite, simulated / count, perMinute, rewardCash / count,
            rewardXp / count, rewardGems / count, byRatio, wall);
        return kExitOk;
    }
    std::cout << fmt::format("{} battles: {} wins, {} losses, {} crashes, {} unfinished, {} with non-finite figures\n",
                             count, wins, losses, crashes, unfinished, nonFinite);
    std::cout << "by opponent/player rating ratio:\n";
    for (const auto& [index, bin] : bins) {
        std::cout << fmt::format("  {:.2f}..{:.2f}: {} battles, {} wins, {} losses, {} crashes\n",
                                 index * kRatioBin, (index + 1) * kRatioBin, bin.count, bin.wins, bin.losses,
                                 bin.crashes);
    }
    // The RP figure is the mean experience divided by 100, so 250 experience prints as 2.5 RP. The
    // speed-up divides the simulated seconds of all threads by the wall time, so it grows with
    // parallel work: 600 s simulated in 20 s shows 30x.
    std::cout << fmt::format(
        "mean battle {:.1f} s simulated; mean hit points left: player {:.0f}, rival {:.0f}\n"
        "mean reward a battle: {:.0f} cash, {:.0f} experience ({:.1f} RP), {:.2f} gems\n"
        "bot collisions with traffic: {:.3f} a minute; battles with a car off the road: {} (farthest from "
        "the "
        "centre line {:.1f} m, lowest {:.2f} m above the road)\n"
        "bot held back by steering drag while leading: {:.1f} s a battle\n"
        "{:.2f} s of wall time ({:.0f}x real time)\n",
        simulated / count, playerHP / count, opponentHP / count, rewardCash / count, rewardXp / count,
        rewardXp / count / 100.0, rewardGems / count, perMinute, leftRoad, widest, lowest,
        dragSeconds / count, wall, wall > 0.0 ? simulated / wall : 0.0);
    return kExitOk;
}

}  // namespace sr
