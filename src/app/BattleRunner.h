#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleOutcome.h"
#include "app/BattleRequest.h"
#include "app/FreeDriveRequest.h"
#include "app/TournamentRequest.h"
#include "app/TrackHandle.h"

namespace sr {

class BattleObserver;
class BootedGame;
class BotAiConfigManager;
class IEngineSystem;
class MatchMaker;
class RunningBattle;
class RunningFreeDrive;
class TournamentCupData;
class WinrateDifficultyManager;
struct HighwayBattlePresentationOptions;

/// Where the headless game comes from.
struct HeadlessOptions {
    /// The save whose garage, rival and win-rate state the battles start from;
    /// none: a new game's. It is booted as a scratch copy: nothing a run does
    /// reaches the player's real store.
    std::optional<std::filesystem::path> saveDir;
    std::string deviceProfile = "desktop";
    /// The remote configuration's address for the run (`--remote-config`): its
    /// document is fetched and applied by the boot as in the game; none: the
    /// save's settings say (by default no fetch).
    std::optional<std::string> remoteConfigUrl;
};

/// How a started battle is staged beyond its logic.
struct BattleStage {
    /// Drawn and heard: the presentation built into the scene (copied); none: logic only.
    const HighwayBattlePresentationOptions* presentation = nullptr;
    /// Systems added to the battle's engine before the scene loads (input, audio).
    std::vector<IEngineSystem*> systems;
    /// True: the player's car drives itself and an input listener stands by;
    /// false: the caller plays it and puts its own input listener in.
    bool playerSelfDrives = true;
};

/// The headless game: every battle without a window (`sim battle(s)`, the
/// headless `race`, `screenshot`, the benchmarks, the tests) runs here.
///
/// `Create` boots the save (a scratch copy, see `HeadlessOptions`) once on an
/// engine of its own, through the same `GameAssets` and `HighwayBattleAssets`
/// the game uses. Each battle then gets a fresh engine seeded by its request,
/// so one seed always gives the same battle, whatever ran before it; the
/// save's garage and win-rate state carry from battle to battle as they do in
/// the game. The rival list is drawn from the battle's own random source.
///
/// Use:
///   auto runner = BattleRunner::Create(HeadlessOptions{}, error);
///   BattleRequest request;
///   runner->ResolveTrack("Canyon Ring", request.track, error);   // the name, checked once
///   BattleOutcome outcome;
///   MyTally tally;                                  // a BattleObserver
///   runner->Run(request, outcome, {&tally}, error);
/// or, to step and draw it yourself (`OffscreenBattle`):
///   auto battle = runner->Start(request, stage, error);
///   while (!battle->Finished()) battle->Step();
///
/// A new kind of run (another mode, another scene) adds a `Start` of its own
/// beside this one on the same booted game; a new figure is a `BattleObserver`.
class BattleRunner {
public:
    static std::unique_ptr<BattleRunner> Create(const HeadlessOptions& options, std::string& error);
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    BootedGame& game();
    /// Finds a track by name once (see `BootedGame::ResolveTrack`).
    bool ResolveTrack(const std::string& name, TrackHandle& track, std::string& error) const;
    /// Checks a request (unknown car, stage outside 0..3, rival outside 0..4, no such track).
    bool Validate(const BattleRequest& request, std::string& error) const;

    /// Sets the battle up on a fresh engine, loads its scene and runs it until the
    /// session has started; null with `error` set when it cannot be set up.
    std::unique_ptr<RunningBattle> Start(const BattleRequest& request, const BattleStage& stage,
                                         std::string& error);
    /// Runs a battle to its end (or until an observer stops it), logic only.
    bool Run(const BattleRequest& request, BattleOutcome& outcome,
             std::initializer_list<BattleObserver*> observers, std::string& error);

    /// Checks a free drive's request (unknown car, stage outside 0..3, no such track, stop time not above 0).
    bool Validate(const FreeDriveRequest& request, std::string& error) const;
    /// Sets a free drive up on a fresh engine, loads the track's free-drive scene
    /// and runs it until the session has started; null with `error` set when it cannot.
    std::unique_ptr<RunningFreeDrive> StartFreeDrive(const FreeDriveRequest& request, std::string& error);
    /// Runs a free drive to its end: a wreck or the stop time.
    bool RunFreeDrive(const FreeDriveRequest& request, FreeDriveOutcome& outcome, std::string& error);

    /// Checks a cup's request: the battle checks, a known cup that takes the car's class,
    /// and a wallet that covers the bet. `usageError` tells a bad argument from a save that cannot.
    bool Validate(const TournamentRequest& request, std::string& error, bool& usageError);
    /// Enters the cup (the bet taken from the save's wallet, as the cup menu takes it)
    /// and races its battles through the battle scene's tournament branch until the
    /// run ends. A run already stored in the save is raced on from its stage instead.
    bool RunTournament(const TournamentRequest& request, TournamentOutcome& outcome, std::string& error);

    /// The battle tuning the battles use (the game's defaults until changed).
    BotAiConfigManager& botAiConfig();
    /// The win-rate state and the crash damage the battles use.
    WinrateDifficultyManager& winrateDifficulty();

private:
    struct Data;
    explicit BattleRunner(std::unique_ptr<Data> data);
    bool PreparePlayer(const std::optional<std::string>& car, int stage, std::string& error);
    std::unique_ptr<RunningBattle> StartBattle(const BattleRequest& request, const BattleStage& stage,
                                               MatchMaker* tournamentMatchMaker, std::string& error);
    /// The cup the request names, or the one the current car's class may enter; null when none.
    TournamentCupData* ChooseCup(const TournamentRequest& request, std::string& error);
    std::unique_ptr<Data> data_;
};

}  // namespace sr
