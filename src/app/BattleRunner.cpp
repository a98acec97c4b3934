#include "app/BattleRunner.h"

#include "app/BattleObserver.h"
#include "app/BootedGame.h"
#include "app/RunningBattleParts.h"
#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

CarData WithUniformStage(CarData record, int stage) {
    record.suspensionStage = record.brakesStage = record.weightStage = stage;
    record.gearboxStage = record.boostStage = record.engineStage = stage;
    return record;
}

}  // namespace

struct BattleRunner::Data {
    Engine bootEngine;  ///< the boot's; every battle has an engine of its own
    std::unique_ptr<BootedGame> game;
    /// The vehicle settings the boot applied from the save; the process keeps its own.
    VehicleSettings bootedSettings;
    /// The current car and rival as the save holds them: a battle without a car
    /// named races these, whatever the battles before it raced.
    std::optional<CarData> savedCurrentCar;
    int savedRivalIndex = 0;

    ~Data() { bootEngine.scenes().UnloadAll(); }  // the boot's scenes go before the assets they use
};

BattleRunner::BattleRunner(std::unique_ptr<Data> data) : data_(std::move(data)) {}
BattleRunner::~BattleRunner() = default;

std::unique_ptr<BattleRunner> BattleRunner::Create(const HeadlessOptions& options, std::string& error) {
    auto d = std::make_unique<Data>();
    {
        VehicleSettingsScope processSettings;
        BootOptions boot;
        boot.saveDir = options.saveDir;
        boot.scratchCopy = true;
        boot.deviceProfile = options.deviceProfile;
        d->game = BootedGame::Boot(d->bootEngine, boot, error);
        if (!d->game) return nullptr;
        d->bootedSettings = VehicleSettings::Instance();
    }
    GameAssets& game = d->game->game();
    if (const CarData* current = game.playerCarList.carDatabase().Find(game.playerCarList.CurrentCarID());
        current != nullptr && current->isBought) {
        d->savedCurrentCar = *current;
    }
    d->savedRivalIndex = game.store.GetInt(MeetupManager::kRivalIndexKey, 0);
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

bool BattleRunner::Validate(const BattleRequest& request, std::string& error) const {
    const HighwayBattleAssets& battles = data_->game->battles();
    if (request.track.index >= battles.tracks.size()) {
        error = "no track " + std::to_string(request.track.index);
        return false;
    }
    const CarList& cars = data_->game->game().cars.carList;
    for (const std::optional<std::string>* car : {&request.playerCar, &request.opponentCar}) {
        if (*car && !cars.Contains(**car)) {
            error = "unknown car '" + **car + "'";
            return false;
        }
    }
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

bool BattleRunner::PreparePlayer(const BattleRequest& request, std::string& error) {
    GameAssets& game = data_->game->game();
    CarData record;
    if (request.playerCar) {
        const CarData* factory = game.cars.defaultCars.Find(*request.playerCar);
        if (factory == nullptr) {
            error = "unknown car '" + *request.playerCar + "'";
            return false;
        }
        record = WithUniformStage(*factory, request.playerStage);
    } else if (data_->savedCurrentCar) {
        record = *data_->savedCurrentCar;
    } else {
        error = "the save has no current car";
        return false;
    }
    PlayerCarList& garage = game.playerCarList;
    if (!garage.IsCarBought(record.carId)) garage.BuyCarById(record.carId);
    record.isBought = true;
    garage.PushNewCarState(record);
    if (garage.CurrentCarID() != record.carId) garage.SetCurrentCarID(record.carId);
    return true;
}

std::unique_ptr<RunningBattle> BattleRunner::Start(const BattleRequest& request, const BattleStage& stage,
                                                   std::string& error) {
    if (!Validate(request, error) || !PreparePlayer(request, error)) return nullptr;
    GameAssets& game = data_->game->game();
    HighwayBattleAssets& battles = data_->game->battles();
    auto p = std::make_unique<RunningBattle::Parts>();
    p->track = &battles.tracks[request.track.index];
    p->road = &battles.Road(request.track.index);

    VehicleSettings& settings = VehicleSettings::Instance();
    settings = data_->bootedSettings;
    settings.activeHandlingModeSettings = &battles.playerHandlingModeSettings;

    p->engine = std::make_unique<Engine>(EngineOptions{.seed = request.seed});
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
    meetup.SetPlayersCar(*player);
    meetup.SetCurrentRivalIndex(request.rival ? *request.rival : data_->savedRivalIndex);
    if (request.opponentCar) {
        const CarSpecs* specs = game.cars.carList.FindCarSpecs(*request.opponentCar);
        p->opponentRecord = std::make_unique<CarData>(specs->CarId, engine.random());
        p->opponentOverride.emplace(*specs, request.opponentStage);
        p->opponentOverride->carData = p->opponentRecord.get();
    } else {
        meetup.UpdateOpponentsList();
        if (meetup.GetSetupStateAtIndex(-1) == nullptr) {
            error = "no rival could be drawn for the player's car";
            return nullptr;
        }
    }

    HighwayBattleSceneAssets assets = battles.SceneAssets();
    assets.meetupManager = &meetup;
    assets.playerSelfDrives = stage.playerSelfDrives;
    assets.opponentOverride = p->opponentOverride ? &*p->opponentOverride : nullptr;
    const BuiltRoad& road = *p->road;
    std::optional<HighwayBattlePresentationOptions> shown;
    if (stage.presentation != nullptr) shown = *stage.presentation;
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
    p->session = sessionObject->GetComponent<HighwayBattleSessionController>();
    p->match = sessionObject->GetComponent<HighwayBattleMatchController>();
    p->results = sessionObject->GetComponent<RaceResultController>();
    p->events = sessionObject->GetComponent<DrivingEventsManager>();
    p->balancing = sessionObject->GetComponent<AiPerformanceController>();
    engine.RunFrames(1);  // the session starts: cars spawned, traffic started
    if (p->session->initializationFailed || p->session->playersCar == nullptr ||
        p->session->botCar == nullptr) {
        error = "the battle could not start (see the log)";
        return nullptr;
    }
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
    started.opponentPR =
        p->opponentOverride ? p->opponentOverride->PerformanceRating : meetup.GetOpponentsPR();
    return std::unique_ptr<RunningBattle>(new RunningBattle(std::move(p)));
}

bool BattleRunner::Run(const BattleRequest& request, BattleOutcome& outcome,
                       std::initializer_list<BattleObserver*> observers, std::string& error) {
    std::unique_ptr<RunningBattle> battle = Start(request, BattleStage{}, error);
    if (!battle) return false;
    for (BattleObserver* observer : observers) observer->OnStart(*battle);
    bool going = true;
    while (going && !battle->Finished()) {
        battle->Step();
        for (BattleObserver* observer : observers) going = observer->OnFrame(*battle) && going;
    }
    outcome = battle->Outcome();
    for (BattleObserver* observer : observers) observer->OnEnd(*battle);
    return true;
}

}  // namespace sr
