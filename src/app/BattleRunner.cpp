/*
 * Boots one game from a save and runs window-less battles, free drives and cup runs on it. Create
 * keeps copies of the booted vehicle settings, the current car and the rival index, so that later
 * runs can start from them again. A start checks the request, puts the player's car into the
 * garage, builds a fresh engine, loads the scene and runs two frames: one for the load, one for
 * the session to begin. Cup battles take the same StartBattle path, with a match maker supplying
 * the opponent. Garage, wallet and store belong to the booted game and are shared by the runs, so
 * the order of calls matters for them.
 */
#include "app/BattleRunner.h"

#include "app/BattleObserver.h"
#include "app/BootedGame.h"
#include "app/RunningFreeDriveParts.h"
#include "app/RunningBattleParts.h"
#include <spdlog/fmt/fmt.h>

#include <algorithm>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMemoryPool.h"
#include "platform/store/PrefStore.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/vehicle/VehicleSettings.h"
#include "freedrive/DrivingEventsManager.h"
#include "matchmaking/MatchMaker.h"
#include "platform/core/Random.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"
#include "race/RaceResultController.h"
#include "scenes/FreeDriveScene.h"
#include "scenes/GameAssets.h"
#include "tournament/TournamentManager.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

// Works on a copy, so the factory record in the catalogue stays as it is. The stage is not checked
// here; Validate has already held it to 0..3.
CarData WithUniformStage(CarData record, int stage) {
    record.suspensionStage = record.brakesStage = record.weightStage = stage;
    record.gearboxStage = record.boostStage = record.engineStage = stage;
    return record;
}

}  // namespace

// Member order is a lifetime rule. Members are destroyed in reverse, so the booted game goes
// before the engine it was booted on, and the frame pool goes last.
struct BattleRunner::Data {
    /// The routine frames of every battle's engine, kept from one battle to the next (first,
    /// so it outlives them all).
    RoutineFramePool routineFrames;
    Engine bootEngine;  ///< the boot's; every battle has an engine of its own
    std::unique_ptr<BootedGame> game;
    /// The vehicle settings the boot applied from the save; the process keeps its own.
    VehicleSettings bootedSettings;
    /// The current car and rival as the save holds them: a battle without a car
    /// named races these, whatever the battles before it raced.
    std::optional<CarData> savedCurrentCar;
    int savedRivalIndex = 0;

    // A destructor's body runs before the members are destroyed, so the game's assets still exist
    // while the scenes unload.
    ~Data() { bootEngine.scenes().UnloadAll(); }  // the boot's scenes go before the assets they use
};

BattleRunner::BattleRunner(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defined here and not in the header, because destroying the unique_ptr needs the full definition
// of Data.
BattleRunner::~BattleRunner() = default;

// Boots once and records the starting point that later battles return to. A failed boot returns
// null, and the half-filled Data is released on the way out.
std::unique_ptr<BattleRunner> BattleRunner::Create(const HeadlessOptions& options, std::string& error) {
    auto d = std::make_unique<Data>();
    d->routineFrames.Reserve(RoutineFramePool::kPlayFrameBytes, RoutineFramePool::kPlayFramesPerSize);
    {
        VehicleSettingsScope processSettings;
        BootOptions boot;
        boot.saveDir = options.saveDir;
        boot.scratchCopy = true;
        boot.deviceProfile = options.deviceProfile;
        boot.remoteConfigUrl = options.remoteConfigUrl;
        d->game = BootedGame::Boot(d->bootEngine, boot, error);
        if (!d->game) return nullptr;
        // Copied while the scope is still open: outside it the process has its own settings, and
        // the booted values would be lost to the battles.
        d->bootedSettings = VehicleSettings::Instance();
    }
    GameAssets& game = d->game->game();
    // A current car that is not bought does not count. The saved car then stays empty, and a
    // request that names no car is refused later by PreparePlayer.
    if (const CarData* current = game.playerCarList.carDatabase().Find(game.playerCarList.CurrentCarID());
        current != nullptr && current->isBought) {
        // A copy, not a pointer: PreparePlayer pushes new states into the garage, which would
        // otherwise change what later battles take for the saved car.
        d->savedCurrentCar = *current;
    }
    d->savedRivalIndex = game.store.GetInt(MeetupManager::kRivalIndexKey, 0);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<BattleRunner>(new BattleRunner(std::move(d)));
}

BootedGame& BattleRunner::game() { return *data_->game; }
BotAiConfigManager& BattleRunner::botAiConfig() { return data_->game->battles().botAiConfig; }
WinrateDifficultyManager& BattleRunner::winrateDifficulty() {
    return data_->game->game().winrateDifficultyManager;
}

bool BattleRunner::ResolveTrack(const std::string& name, TrackHandle& track, std::string& error) const {
    return data_->game->ResolveTrack(name, track, error);
}

// Stops at the first fault and changes nothing, so it can be called at any time. StartBattle
// relies on it: the track index and the opponent's car are used there without another check.
bool BattleRunner::Validate(const BattleRequest& request, std::string& error) const {
    const HighwayBattleAssets& battles = data_->game->battles();
    // The index must be below the track count: with 3 tracks, 0 to 2 pass and 3 is refused.
    if (request.track.index >= battles.tracks.size()) {
        error = "no track " + std::to_string(request.track.index);
        return false;
    }
    const CarList& cars = data_->game->game().cars.carList;
    // A car left out passes here; whether the save can supply one is found out in PreparePlayer.
    for (const std::optional<std::string>* car : {&request.playerCar, &request.opponentCar}) {
        if (*car && !cars.Contains(**car)) {
            error = "unknown car '" + **car + "'";
            return false;
        }
    }
    // Both stages are checked even when no car is named, so an opponent stage of 5 is refused
    // although it would go unused.
    for (int stage : {request.playerStage, request.opponentStage}) {
        if (stage < 0 || stage > 3) {
            error = "stage " + std::to_string(stage) + " is outside 0..3";
            return false;
        }
    }
    if (request.rival && (*request.rival < 0 || *request.rival >= MeetupManager::kRivalCount)) {
        error = "rival " + std::to_string(*request.rival) + " is outside 0..4";
        return false;
    }
    return true;
}

// Makes the requested car the garage's current one, which is where StartBattle and ChooseCup read
// it from. The change stays in the booted garage after the battle; a later request without a car
// brings back the saved record. The stage has no effect when no car is named.
bool BattleRunner::PreparePlayer(const std::optional<std::string>& car, int stage, std::string& error) {
    GameAssets& game = data_->game->game();
    CarData record;
    if (car) {
        const CarData* factory = game.cars.defaultCars.Find(*car);
        if (factory == nullptr) {
            error = "unknown car '" + *car + "'";
            return false;
        }
        // Built from the factory record, so upgrades the garage holds for this car are replaced by
        // the uniform stage.
        record = WithUniformStage(*factory, stage);
    } else if (data_->savedCurrentCar) {
        record = *data_->savedCurrentCar;
    } else {
        error = "the save has no current car";
        return false;
    }
    PlayerCarList& garage = game.playerCarList;
    // The car has to be owned before its state is pushed and it is made current.
    if (!garage.IsCarBought(record.carId)) garage.BuyCarById(record.carId);
    record.isBought = true;
    // Pushed for an owned car too, so nothing is left from an earlier battle: after a run at stage
    // 3, a request for stage 0 races at stage 0.
    garage.PushNewCarState(record);
    if (garage.CurrentCarID() != record.carId) garage.SetCurrentCarID(record.carId);
    return true;
}

std::unique_ptr<RunningBattle> BattleRunner::Start(const BattleRequest& request, const BattleStage& stage,
                                                   std::string& error) {
    // The order matters: PreparePlayer changes the garage, so it runs only once the request has
    // passed.
    if (!Validate(request, error) || !PreparePlayer(request.playerCar, request.playerStage, error)) return nullptr;
    return StartBattle(request, stage, nullptr, error);
}

// Sets up a battle for Start and RunTournament. The request must be validated and the player's car
// already current in the garage. The opponent comes from the named car, else from the cup's match
// maker, else from a freshly drawn rival list. Everything built hangs on the parts object, so an
// early return releases it all.
std::unique_ptr<RunningBattle> BattleRunner::StartBattle(const BattleRequest& request, const BattleStage& stage,
                                                         MatchMaker* tournamentMatchMaker, std::string& error) {
    GameAssets& game = data_->game->game();
    HighwayBattleAssets& battles = data_->game->battles();
    auto p = std::make_unique<RunningBattle::Parts>();
    // Track and road are pointers into the booted game's assets, so the runner has to outlive the
    // battle.
    p->track = &battles.tracks[request.track.index];
    p->road = &battles.Road(request.track.index);

    VehicleSettings& settings = VehicleSettings::Instance();
    // The settings object is one per process. Assigning the booted copy wipes out what an earlier
    // battle or other code changed in it.
    settings = data_->bootedSettings;
    // Must follow the assignment above, which overwrites this pointer as well.
    settings.activeHandlingModeSettings = &battles.playerHandlingModeSettings;

    // The engine borrows the runner's frame pool, a second reason for the runner to outlive the
    // battle.
    p->engine = std::make_unique<Engine>(EngineOptions{.seed = request.seed, .routineFrames = &data_->routineFrames});
    Engine& engine = *p->engine;
    for (IEngineSystem* system : stage.systems) engine.AddSystem(*system);
    p->physics = std::make_unique<PhysicsWorld>(engine);
    if (stage.playerSelfDrives) {
        // The game's input listener lives across scenes; here it only stands by (both cars drive themselves).
        engine.scenes().persistentScene().CreateGameObject("InputListener").AddComponent<InputListener>();
    }

    // The rival list is drawn from this battle's own random source, as the garage draws it.
    p->meetup =
        std::make_unique<MeetupManager>(battles.meetupConfig, game.cars.carList, game.store, engine.random());
    MeetupManager& meetup = *p->meetup;
    std::optional<CarSetupState> player =
        game.playerCarList.GetCarSetupStateById(game.playerCarList.CurrentCarID());
    if (!player) {
        error = "the player's car cannot be set up";
        return nullptr;
    }
    // The player's car goes in before the list is drawn below, since the rivals are drawn for that
    // car.
    meetup.SetPlayersCar(*player);
    // Without a rival in the request, the index read at boot is used and not the store's present
    // value, so earlier battles cannot shift it.
    meetup.SetCurrentRivalIndex(request.rival ? *request.rival : data_->savedRivalIndex);
    if (request.opponentCar) {
        // Validate has found this id in the same car list, so the result is used without a null
        // check.
        const CarSpecs* specs = game.cars.carList.FindCarSpecs(*request.opponentCar);
        p->opponentRecord = std::make_unique<CarData>(specs->CarId, engine.random());
        p->opponentOverride.emplace(*specs, request.opponentStage);
        // The setup points at a record that the parts own as well, so the two live equally long.
        p->opponentOverride->carData = p->opponentRecord.get();
    } else if (tournamentMatchMaker == nullptr) {
        // A cup battle skips the draw, as its opponent comes from the match maker.
        meetup.UpdateOpponentsList();
        if (meetup.GetSetupStateAtIndex(-1) == nullptr) {
            error = "no rival could be drawn for the player's car";
            return nullptr;
        }
    }

    // The scene assets are a local set whose pointers are swapped for this battle's own meetup and
    // opponent; the shared assets keep theirs.
    HighwayBattleSceneAssets assets = battles.SceneAssets();
    assets.meetupManager = &meetup;
    assets.playerSelfDrives = stage.playerSelfDrives;
    assets.opponentOverride = p->opponentOverride ? &*p->opponentOverride : nullptr;
    if (tournamentMatchMaker != nullptr) assets.matchMaker = tournamentMatchMaker;
    const BuiltRoad& road = *p->road;
    // The caller's options are copied, because the scene builder below is stored and must not
    // depend on the caller's pointer.
    std::optional<HighwayBattlePresentationOptions> shown;
    if (stage.presentation != nullptr) shown = *stage.presentation;
    // The builder runs during the frame that loads the scene. It holds the assets and the
    // presentation by value, and the road by reference because the booted game owns it.
    engine.scenes().RegisterScene(p->track->BattleSceneName, [&road, assets, shown](Scene& scene) {
        HighwayBattleScene::Build(scene, road, assets);
        if (shown) HighwayBattlePresentation::Build(scene, road, *shown);
    });
    engine.scenes().LoadScene(p->track->BattleSceneName);
    engine.RunFrames(1);  // the load happens at the end of the first frame

    GameObject* sessionObject = engine.scenes().activeScene().Find(HighwayBattleScene::kSessionObject);
    if (sessionObject == nullptr) {
        error = "the battle scene could not be built";
        return nullptr;
    }
    // These are plain pointers to components of the loaded scene; the engine in the same parts
    // object keeps them alive.
    p->session = sessionObject->GetComponent<HighwayBattleSessionController>();
    p->match = sessionObject->GetComponent<HighwayBattleMatchController>();
    p->results = sessionObject->GetComponent<RaceResultController>();
    p->events = sessionObject->GetComponent<DrivingEventsManager>();
    p->balancing = sessionObject->GetComponent<AiPerformanceController>();
    engine.RunFrames(1);  // the session starts: cars spawned, traffic started
    // Can be tested only after the second frame, since the session spawns the cars in it.
    if (p->session->initializationFailed || p->session->playersCar == nullptr ||
        p->session->botCar == nullptr) {
        error = "the battle could not start (see the log)";
        return nullptr;
    }
    // The cars and the traffic are in the world: the play's first contacts find blocks waiting.
    BulletMemoryPool::Reserve();
    // Taking off the last frame's length puts the start before the session's first frame, so that
    // frame counts as game time. With frames of 0.02 s and a clock at 0.04 s, the start is 0.02 s.
    // The next line does the same on the unscaled clock.
    p->sceneStart = engine.time().time() - engine.time().deltaTime();
    p->realSceneStart = engine.time().unscaledTime() - engine.time().unscaledDeltaTime();

    BattleOutcome& started = p->started;
    started.track = p->track->TrackName;
    started.seed = request.seed;
    const auto* playerSpecs = p->session->playersCar->carSpecs;
    const auto* botSpecs = p->session->botCar->carSpecs;
    started.playerCar = playerSpecs != nullptr ? playerSpecs->CarId : "";
    started.opponentCar = botSpecs != nullptr ? botSpecs->CarId : "";
    started.playerPR = player->PerformanceRating;
    // The rating is read from the same source that supplied the opponent, in the same order of
    // precedence.
    started.opponentPR = p->opponentOverride  ? p->opponentOverride->PerformanceRating
                         : tournamentMatchMaker ? tournamentMatchMaker->GetOpponentsPR()
                                                : meetup.GetOpponentsPR();
    return std::unique_ptr<RunningBattle>(new RunningBattle(std::move(p)));
}

// Returns false, with the outcome untouched, when the battle cannot start. An observer that stops
// the battle early still leads to true, and the outcome then describes the battle as far as it
// got.
bool BattleRunner::Run(const BattleRequest& request, BattleOutcome& outcome,
                       std::initializer_list<BattleObserver*> observers, std::string& error) {
    std::unique_ptr<RunningBattle> battle = Start(request, BattleStage{}, error);
    if (!battle) return false;
    for (BattleObserver* observer : observers) observer->OnStart(*battle);
    bool going = true;
    while (going && !battle->Finished()) {
        battle->Step();
        // OnFrame stands left of the && so that each observer sees the frame, even after another
        // has asked to stop. If the first of two returns false, the second is still called and
        // then the loop ends.
        for (BattleObserver* observer : observers) going = observer->OnFrame(*battle) && going;
    }
    outcome = battle->Outcome();
    for (BattleObserver* observer : observers) observer->OnEnd(*battle);
    return true;
}

// Reuses the battle check; the opponent and rival fields stay at their defaults, which pass it.
bool BattleRunner::Validate(const FreeDriveRequest& request, std::string& error) const {
    BattleRequest asBattle;
    asBattle.track = request.track;
    asBattle.playerCar = request.playerCar;
    asBattle.playerStage = request.playerStage;
    if (!Validate(asBattle, error)) return false;
    // Written as a negated comparison so that a NaN stop time is refused too.
    if (!(request.stopAfter > 0.0f)) {
        error = "the stop time must be above 0 s";
        return false;
    }
    return true;
}

// Follows the steps of StartBattle without meetup, opponent or presentation, and the player's car
// drives itself.
std::unique_ptr<RunningFreeDrive> BattleRunner::StartFreeDrive(const FreeDriveRequest& request,
                                                               std::string& error) {
    if (!Validate(request, error) || !PreparePlayer(request.playerCar, request.playerStage, error)) return nullptr;
    GameAssets& game = data_->game->game();
    HighwayBattleAssets& battles = data_->game->battles();
    auto p = std::make_unique<RunningFreeDrive::Parts>();
    const TrackDefinition& track = battles.tracks[request.track.index];
    const BuiltRoad& road = battles.Road(request.track.index);

    VehicleSettings& settings = VehicleSettings::Instance();
    // The same reset as for a battle, so a free drive does not inherit settings from the run
    // before it.
    settings = data_->bootedSettings;
    settings.activeHandlingModeSettings = &battles.playerHandlingModeSettings;

    p->engine = std::make_unique<Engine>(EngineOptions{.seed = request.seed, .routineFrames = &data_->routineFrames});
    Engine& engine = *p->engine;
    p->physics = std::make_unique<PhysicsWorld>(engine);
    // The game's input listener lives across scenes; here it only stands by (the car drives itself).
    engine.scenes().persistentScene().CreateGameObject("InputListener").AddComponent<InputListener>();

    FreeDriveSceneAssets assets = battles.FreeDriveAssets(request.track.index);
    assets.playerSelfDrives = true;
    engine.scenes().RegisterScene(track.FreeDriveSceneName,
                                  [&road, assets](Scene& scene) { FreeDriveScene::Build(scene, road, assets); });
    engine.scenes().LoadScene(track.FreeDriveSceneName);
    engine.RunFrames(1);  // the load happens at the end of the first frame

    GameObject* sessionObject = engine.scenes().activeScene().Find(FreeDriveScene::kSessionObject);
    if (sessionObject == nullptr) {
        error = "the free-drive scene could not be built";
        return nullptr;
    }
    p->session = sessionObject->GetComponent<FreeDriveSessionController>();
    p->match = sessionObject->GetComponent<FreeDriveMatchController>();
    p->results = sessionObject->GetComponent<FreestyleResultController>();
    p->events = sessionObject->GetComponent<DrivingEventsManager>();
    engine.RunFrames(1);  // the session starts: the car spawned, traffic started
    if (p->session->initializationFailed || p->session->playersCar == nullptr) {
        error = "the free drive could not start (see the log)";
        return nullptr;
    }
    p->sceneStart = engine.time().time() - engine.time().deltaTime();
    p->stopAfter = request.stopAfter;
    p->started.track = track.TrackName;
    p->started.seed = request.seed;
    const auto* specs = p->session->playersCar->carSpecs;
    p->started.playerCar = specs != nullptr ? specs->CarId : "";
    // A missing setup merely leaves the rating at its initial value here, whereas a battle refuses
    // to start without one.
    if (auto state = game.playerCarList.GetCarSetupStateById(game.playerCarList.CurrentCarID()))
        p->started.playerPR = state->PerformanceRating;
    return std::unique_ptr<RunningFreeDrive>(new RunningFreeDrive(std::move(p)));
}

bool BattleRunner::RunFreeDrive(const FreeDriveRequest& request, FreeDriveOutcome& outcome, std::string& error) {
    std::unique_ptr<RunningFreeDrive> drive = StartFreeDrive(request, error);
    if (!drive) return false;
    while (!drive->Finished()) drive->Step();
    outcome = drive->Outcome();
    return true;
}

// Judges the garage's current car, so PreparePlayer has to run first. The returned pointer refers
// to the tournament manager's own cup and is not the caller's to free.
TournamentCupData* BattleRunner::ChooseCup(const TournamentRequest& request, std::string& error) {
    GameAssets& game = data_->game->game();
    TournamentManager& tournament = game.tournamentManager;
    std::optional<CarSetupState> car = game.playerCarList.GetCarSetupStateById(game.playerCarList.CurrentCarID());
    const int classIndex = car ? CarBalanceCalculationTools::CalculatePerformanceIndex(car->PerformanceRating) : 0;
    // The clamp keeps the name lookup within 0..8. The letter is used just for the error texts;
    // the cups are asked with the unclamped index.
    const std::string_view classLetter = CarBalanceCalculationTools::PerformanceLevelNames[
        static_cast<std::size_t>(std::clamp(classIndex, 0, 8))];
    if (request.cupId) {
        TournamentCupData* cup = tournament.FindCup(*request.cupId);
        if (cup == nullptr) {
            error = "--cup '" + *request.cupId + "' is not a cup";
            return nullptr;
        }
        if (!cup->AcceptsClass(classIndex)) {
            error = fmt::format("--cup {} does not take a car of class {}", cup->cupId, classLetter);
            return nullptr;
        }
        return cup;
    }
    // Without a cup id, the first cup in list order that takes the class is chosen.
    for (TournamentCupData& cup : tournament.TournamentCupsData) {
        if (cup.AcceptsClass(classIndex)) return &cup;
    }
    error = fmt::format("no cup takes a car of class {}", classLetter);
    return nullptr;
}

// Unlike the other two checks, this one changes the garage: the class test needs the requested car
// to be current.
bool BattleRunner::Validate(const TournamentRequest& request, std::string& error, bool& usageError) {
    // Refusals count as bad arguments unless the wallet branch below says otherwise. The flag
    // stays true on success, so it has meaning only when false is returned.
    usageError = true;
    BattleRequest asBattle;
    asBattle.track = request.track;
    asBattle.playerCar = request.playerCar;
    asBattle.playerStage = request.playerStage;
    if (!Validate(asBattle, error)) return false;
    TournamentManager& tournament = data_->game->game().tournamentManager;
    if (tournament.isTournamentActive()) return true;  // the stored run goes on; its bet is paid
    if (!PreparePlayer(request.playerCar, request.playerStage, error)) return false;
    TournamentCupData* cup = ChooseCup(request, error);
    if (cup == nullptr) return false;
    const int cash = data_->game->game().playerCredits.GetCurrentAmount();
    // A wallet that holds exactly the bet is enough: 500 against a bet of 500 passes.
    if (cash < cup->cashBet) {
        usageError = false;
        error = fmt::format("the wallet holds {} $, the bet of {} is {} $", cash, cup->cupId, cup->cashBet);
        return false;
    }
    return true;
}

// Races the cup battle by battle until the run ends, the stage limit is reached or a battle fails.
// Battles finished before a failure stay in the outcome, but cashAfter is filled in only on
// success.
bool BattleRunner::RunTournament(const TournamentRequest& request, TournamentOutcome& outcome, std::string& error) {
    bool usageError = false;
    if (!Validate(request, error, usageError)) return false;
    GameAssets& game = data_->game->game();
    TournamentManager& tournament = game.tournamentManager;
    outcome = TournamentOutcome{};
    // Read before EnterCup takes the bet, so the difference from cashAfter covers the bet as well.
    outcome.cashBefore = game.playerCredits.GetCurrentAmount();
    if (!tournament.isTournamentActive()) {
        TournamentCupData* cup = ChooseCup(request, error);
        // ChooseCup writes its own error text; the general message below fills in when entering
        // fails without one.
        if (cup == nullptr || !tournament.EnterCup(*cup, game.playerCredits)) {
            if (error.empty()) error = "the cup could not be entered";
            return false;
        }
        outcome.cashBet = cup->cashBet;
    } else if (!PreparePlayer(request.playerCar, request.playerStage, error)) {
        return false;
    }
    outcome.cupId = tournament.CurrentCupData->cupId;
    outcome.startStage = tournament.currentWinStreak();

    // The cup's opponents are drawn from a source of its own seed, as the rivals are from each battle's.
    HighwayBattleAssets& battles = data_->game->battles();
    // One source serves all battles of this call, so each opponent draw continues the sequence. It
    // is declared before the match maker and therefore outlives it.
    Random cupRandom(request.seed);
    MatchMaker matchMaker(battles.meetupConfig, game.cars.carList, cupRandom, &game.winrateDifficultyManager);
    matchMaker.ActivePlayerCarList = &game.playerCarList;
    matchMaker.tournamentManager = &tournament;

    // The run's own state normally ends the loop. The count is a second bound, so one call races
    // at most kStageCount battles.
    for (int battle = 0; tournament.isTournamentActive() && battle < TournamentManager::kStageCount; ++battle) {
        BattleRequest race;
        race.track = request.track;
        // The seed follows the win streak and not the loop counter. With seed 7 and two wins it is
        // 9, whether the run was just played to that stage or picked up from the save.
        race.seed = request.seed + static_cast<std::uint64_t>(tournament.currentWinStreak());
        // The request names no car because StartBattle does not prepare one; it takes the current
        // car, set before the loop.
        std::unique_ptr<RunningBattle> running = StartBattle(race, BattleStage{}, &matchMaker, error);
        if (!running) return false;
        while (!running->Finished()) running->Step();
        // Stored before the result is checked, so a battle that ends unsettled is listed too.
        outcome.battles.push_back(running->Outcome());
        const std::optional<TournamentBattleOutcome>& settled = running->results().tournamentOutcome;
        if (!settled) {
            // The clock ran out of its margin without a result: the run stays as it is.
            error = "a tournament battle ended without a result";
            return false;
        }
        // Rewards are copied only for a champion; after any other end they keep their initial
        // values.
        if (settled->champion) {
            outcome.champion = true;
            outcome.cashReward = settled->cashReward;
            outcome.gemReward = settled->diamondReward;
        }
    }
    outcome.cashAfter = game.playerCredits.GetCurrentAmount();
    return true;
}

}  // namespace sr
