/*
 * Loads cars, tracks and tuning once, then plays single battles between two self-driving cars
 * without a window and reports how each ended. Loading fills a shared store of data, including a
 * garage kept in a scratch folder, so a player's save is a source of starting values and not where
 * the battles keep their state. Each battle checks its options, puts the player's car in that
 * garage, builds a fresh engine and scene, and steps frames until a result, a time limit or the
 * observer stops it. Measurements gathered along the way are copied out before the scene is
 * unloaded. A last function turns the outcome into one line of JSON.
 */
#include "app/HighwayBattleSimulation.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "ai/AStarPathController.h"
#include "ai/AiPerformanceController.h"
#include "ai/BotAiConfigManager.h"
#include "ai/PathControllerAiSettings.h"
#include "ai/PathControllerAiSettingsLoader.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "freedrive/CloseCallComboManager.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/TrafficDensityConfigManager.h"
#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/VehicleSettingsScope.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "race/RaceResultController.h"
#include "platform/store/ScratchFolder.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/CarResources.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

// Used only when no car is named and the save gave no bought current car.
constexpr const char* kStarterCarId = "ND5";
/// Scene start to the battle's start, plus the battle clock, plus a margin for the last frames.
constexpr float kLongestBattle =
    HighwayBattleSessionController::kMatchStartsAt + HighwayBattleMatchController::kMatchTime + 1.0f;
/// How far beyond the barriers' inner faces or below the surface a car counts as off the road.
constexpr float kOffRoadMargin = 0.5f;
// Compared with the height `Project` reports for a car, so a car at -1.2 has left the road while
// one at -0.8 has not.
constexpr float kBelowRoad = -1.0f;
constexpr float kCountedCollisionSpeed = 3.0f;  ///< m/s, the car controller's own collision threshold


/// Counts a car's collisions with traffic cars.
class TrafficCollisionTally : public Component {
public:
    // Counts one hit per collision entered, so a car that stays in contact is not counted again
    // each frame.
    void OnCollisionEnter(const Collision& collision) override {
        if (collision.gameObject == nullptr || collision.gameObject->layer() != PhysicsLayers::kTraffic)
            return;
        // The length of the relative velocity is used, so a hit from the side or behind counts the
        // same as a head-on one; exactly 3 m/s still counts.
        if (glm::length(collision.relativeVelocity) < kCountedCollisionSpeed) return;
        ++count;
    }
    int count = 0;
};

// `None` leaves the switch and gives an empty string, which is how a battle stopped before its end
// shows up in the result.
const char* EndName(BattleEnd end) {
    switch (end) {
        case BattleEnd::Timeout:
            return "timeout";
        case BattleEnd::OpponentHP:
            return "opponent_hp";
        case BattleEnd::PlayerHP:
            return "player_hp";
        case BattleEnd::Crash:
            return "crash";
        case BattleEnd::GiveUp:
            return "give_up";
        case BattleEnd::None:
            break;
    }
    return "";
}

// Takes the record by value, so the catalogue's factory record passed in keeps its own stages.
CarData WithUniformStage(CarData record, int stage) {
    record.suspensionStage = record.brakesStage = record.weightStage = stage;
    record.gearboxStage = record.boostStage = record.engineStage = stage;
    return record;
}

}  // namespace

// Member order matters here: members are destroyed in reverse, so the garage and win-rate manager
// built on `store` go before it, and `store` goes before the scratch folder that holds its file.
// `trafficDensity` gets a raw pointer to `winrate` and is declared after it for the same reason.
struct HighwayBattleSimulation::Data {
    ResourceLoader resources;
    CarCatalogue cars;
    std::unique_ptr<CarResources> carResources;
    std::vector<TrackDefinition> tracks;
    std::vector<std::unique_ptr<BuiltRoad>> roads;  ///< built on first use, one per track

    ScratchFolder scratch{"streetracer-sim"};
    std::unique_ptr<PrefStore> store;  ///< the battles' own garage and win-rate state
    std::unique_ptr<PlayerCarList> garage;
    std::unique_ptr<WinrateDifficultyManager> winrate;
    MeetupConfigManager meetupConfig;
    BotAiConfigManager botAi;
    std::unique_ptr<TrafficDensityConfigManager> trafficDensity;
    PathControllerAiSettings pathSettings;
    HandlingModeSettings botHandling;
    HandlingModeSettings playerHandling;
    ArchitectureTools::Events::VoidEvent raceInitialized;

    /// The save's current car and rival index, when a save was read.
    std::optional<CarData> savedCurrentCar;
    int savedRivalIndex = 0;

    // An empty name means the first track, or -1 when there are none. Otherwise the first track
    // whose name or battle scene name matches exactly wins, and -1 means no match.
    int TrackIndex(const std::string& name) const {
        if (name.empty()) return tracks.empty() ? -1 : 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].TrackName == name || tracks[i].BattleSceneName == name) return static_cast<int>(i);
        }
        return -1;
    }
    // The index must come from a successful `TrackIndex`, since it is not checked here. The road
    // is held by pointer and kept, so later battles on the same track reuse it and the returned
    // reference stays valid as long as this object does.
    const BuiltRoad& Road(int index) {
        auto& road = roads[static_cast<std::size_t>(index)];
        if (!road)
            road = std::make_unique<BuiltRoad>(RoadBuilder::Build(tracks[static_cast<std::size_t>(index)]));
        return *road;
    }
    void ReadSave(const std::filesystem::path& dir);
    /// Makes the battles' garage hold the player's car as the options ask and selects it.
    bool PreparePlayer(const SimBattleOptions& options, std::string& error);
};

// Copies what the battles need out of the save: the current car's record, the win-rate state and
// the rival index. Without a save file the defaults stay: no saved car and rival 0.
void HighwayBattleSimulation::Data::ReadSave(const std::filesystem::path& dir) {
    const std::filesystem::path file = PrefStore::FileIn(dir);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;  // no save: a new game's garage
    PrefStore save(file);
    PlayerCarList savedGarage(save, cars.carList);
    savedGarage.InitializeAllUserCars(cars.defaultCars);
    const std::string current = save.GetString(PlayerCarList::CurrentCarKey, "");
    const CarData* record = savedGarage.carDatabase().Find(current);
    // A current car that is unknown or not bought is ignored, and `PreparePlayer` then falls back
    // to the starter car.
    if (record != nullptr && record->isBought) savedCurrentCar = *record;
    // Goes into the battles' own store, and `Create` calls this before it builds and initializes
    // the win-rate manager, so the manager finds the copied state there.
    if (save.HasKey(WinrateDifficultyManager::kStoreKey)) {
        store->SetString(WinrateDifficultyManager::kStoreKey,
                         save.GetString(WinrateDifficultyManager::kStoreKey));
    }
    savedRivalIndex = save.GetInt(MeetupManager::kRivalIndexKey, 0);
}

// Picks the record in a fixed order: the car named in the options, then the save's current car,
// then the starter car. The garage outlives a battle, so the record is pushed every time to
// replace whatever stages an earlier battle left on that car.
bool HighwayBattleSimulation::Data::PreparePlayer(const SimBattleOptions& options, std::string& error) {
    CarData record;
    if (options.playerCar) {
        const CarData* factory = cars.defaultCars.Find(*options.playerCar);
        if (factory == nullptr) {
            error = "unknown car '" + *options.playerCar + "'";
            return false;
        }
        // `playerStage` applies only to a named car; a saved car keeps the stages it was saved
        // with.
        record = WithUniformStage(*factory, options.playerStage);
    } else if (savedCurrentCar) {
        record = *savedCurrentCar;
    } else {
        // A new game's starter car, upgraded as a new save upgrades it.
        const CarData* factory = cars.defaultCars.Find(kStarterCarId);
        if (factory == nullptr) {
            error = std::string("the car catalogue has no starter car '") + kStarterCarId + "'";
            return false;
        }
        record = *factory;
        // The brakes are not listed, so they keep the factory record's stage while the engine goes
        // to 2 and the rest to 1.
        record.suspensionStage = record.weightStage = record.gearboxStage = record.boostStage = 1;
        record.engineStage = 2;
    }
    // The same car may already be owned from an earlier battle, so it is bought only once.
    if (!garage->IsCarBought(record.carId)) garage->BuyCarById(record.carId);
    record.isBought = true;
    garage->PushNewCarState(record);
    if (garage->CurrentCarID() != record.carId) garage->SetCurrentCarID(record.carId);
    return true;
}

HighwayBattleSimulation::HighwayBattleSimulation(std::unique_ptr<Data> data) : data_(std::move(data)) {}
HighwayBattleSimulation::~HighwayBattleSimulation() = default;

// Loads in dependency order: the catalogue before the garage built on it, the scratch folder
// before the store inside it, and the save before the win-rate manager that reads the store. Any
// failed step returns null, and the partly filled data is freed with its owner.
std::unique_ptr<HighwayBattleSimulation> HighwayBattleSimulation::Create(
    const std::optional<std::filesystem::path>& saveDir, std::string& error) {
    auto data = std::make_unique<Data>();
    if (!CarCatalogueLoader::Load(data->resources, data->cars, error)) return nullptr;
    data->cars.carList.UpdateAllCarStages();
    data->carResources = std::make_unique<CarResources>(data->cars.carList);
    data->tracks = TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder());
    if (data->tracks.empty()) {
        error = "no track could be loaded";
        return nullptr;
    }
    // One empty slot per track, so a track's index also finds its road in `Road`.
    data->roads.resize(data->tracks.size());
    if (data->scratch.path().empty()) {
        error = "cannot make a scratch folder for the battles' garage";
        return nullptr;
    }
    data->store = std::make_unique<PrefStore>(PrefStore::FileIn(data->scratch.path()));
    data->garage = std::make_unique<PlayerCarList>(*data->store, data->cars.carList);
    data->garage->InitializeAllUserCars(data->cars.defaultCars);
    if (saveDir) data->ReadSave(*saveDir);
    data->winrate = std::make_unique<WinrateDifficultyManager>(*data->store);
    data->winrate->Initialize();
    data->trafficDensity = std::make_unique<TrafficDensityConfigManager>(data->winrate.get());
    if (!PathControllerAiSettingsLoader::Load(data->resources, data->pathSettings, error)) return nullptr;
    // The second load is skipped if the first fails, so `error` describes the file that failed
    // first.
    if (!data->botHandling.Load(data->resources, HandlingModeSettings::BotAssetFile, error) ||
        !data->playerHandling.Load(data->resources, HandlingModeSettings::PlayerAssetFile, error))
        return nullptr;
    // The constructor is private, which `std::make_unique` cannot call, so the object is created
    // with `new` and owned at once.
    return std::unique_ptr<HighwayBattleSimulation>(new HighwayBattleSimulation(std::move(data)));
}

BotAiConfigManager& HighwayBattleSimulation::botAiConfig() { return data_->botAi; }
WinrateDifficultyManager& HighwayBattleSimulation::winrateDifficulty() { return *data_->winrate; }

std::vector<std::string> HighwayBattleSimulation::TrackNames() const {
    std::vector<std::string> names;
    for (const TrackDefinition& track : data_->tracks) names.push_back(track.TrackName);
    return names;
}

// `Run` relies on these checks: it later uses the track index and the opponent's specs without
// testing them again.
bool HighwayBattleSimulation::Validate(const SimBattleOptions& options, std::string& error) const {
    if (data_->TrackIndex(options.track) < 0) {
        error = "unknown track '" + options.track + "'";
        return false;
    }
    // The loop holds pointers to the optionals, so `*car` asks whether a name was given and
    // `**car` is the name itself.
    for (const std::optional<std::string>* car : {&options.playerCar, &options.opponentCar}) {
        if (*car && !data_->cars.carList.Contains(**car)) {
            error = "unknown car '" + **car + "'";
            return false;
        }
    }
    // Both stages are checked even when no car is named and they would go unused.
    for (int stage : {options.playerStage, options.opponentStage}) {
        if (stage < 0 || stage > 3) {
            error = "stage " + std::to_string(stage) + " is outside 0..3";
            return false;
        }
    }
    if (options.rival && (*options.rival < 0 || *options.rival >= MeetupManager::kRivalCount)) {
        error = "rival " + std::to_string(*options.rival) + " is outside 0..4";
        return false;
    }
    return true;
}

// Sets up the battle, steps it and fills `result`. Returning true means the battle ran, not that
// it finished: a battle cut short by the time limit or the observer still returns true, with an
// empty `result.result` if no race result was reached. The garage, roads and tuning are shared
// between calls, while the engine, physics and rival list are new each time.
bool HighwayBattleSimulation::Run(const SimBattleOptions& options, SimBattleResult& result,
                                  std::string& error, const FrameObserver& observer) {
    if (!Validate(options, error)) return false;
    Data& d = *data_;
    if (!d.PreparePlayer(options, error)) return false;
    const int trackIndex = d.TrackIndex(options.track);
    const TrackDefinition& track = d.tracks[static_cast<std::size_t>(trackIndex)];
    const BuiltRoad& road = d.Road(trackIndex);

    // Declared before the engine, so it is destroyed after the engine and everything built on it.
    VehicleSettingsScope settingsScope;
    VehicleSettings::Instance().activeHandlingModeSettings = &d.playerHandling;

    // The seed reaches the battle through this engine's random source, which the rival list and a
    // named opponent's record also draw from.
    Engine engine(EngineOptions{.seed = options.seed});
    PhysicsWorld physics(engine);
    // The game's input listener lives across scenes; here it only stands by (both cars drive themselves).
    engine.scenes().persistentScene().CreateGameObject("InputListener").AddComponent<InputListener>();

    // The rival list is drawn from this battle's own random source, as the garage draws it.
    MeetupManager meetup(d.meetupConfig, d.cars.carList, *d.store, engine.random());
    std::optional<CarSetupState> player = d.garage->GetCarSetupStateById(d.garage->CurrentCarID());
    if (!player) {
        error = "the player's car cannot be set up";
        return false;
    }
    meetup.SetPlayersCar(*player);
    // Tests whether a rival was given, not its value, so an explicit rival 0 still overrides the
    // saved index.
    meetup.SetCurrentRivalIndex(options.rival ? *options.rival : d.savedRivalIndex);
    std::optional<CarSetupState> chosenOpponent;
    std::unique_ptr<CarData> chosenOpponentRecord;
    if (options.opponentCar) {
        // Dereferenced without a null check because `Validate` has already confirmed that the car
        // list contains this car.
        const CarSpecs* specs = d.cars.carList.FindCarSpecs(*options.opponentCar);
        chosenOpponentRecord = std::make_unique<CarData>(specs->CarId, engine.random());
        chosenOpponent.emplace(*specs, options.opponentStage);
        // `carData` is a raw pointer, so the record is owned by a local that lives until the end
        // of `Run`.
        chosenOpponent->carData = chosenOpponentRecord.get();
    } else {
        meetup.UpdateOpponentsList();
        if (meetup.GetSetupStateAtIndex(-1) == nullptr) {
            error = "no rival could be drawn for the player's car";
            return false;
        }
    }

    HighwayBattleSceneAssets assets;
    assets.playerCarList = d.garage.get();
    assets.carResources = d.carResources.get();
    assets.meetupManager = &meetup;
    assets.winrateDifficultyManager = d.winrate.get();
    assets.botAiConfig = &d.botAi;
    assets.trafficDensity = d.trafficDensity.get();
    assets.pathControllerAiSettings = &d.pathSettings;
    assets.botHandlingModeSettings = &d.botHandling;
    assets.raceInitialized = &d.raceInitialized;
    assets.playerSelfDrives = true;
    assets.opponentOverride = chosenOpponent ? &*chosenOpponent : nullptr;
    // The builder captures locals by reference and is run by the frame stepped below, so `assets`,
    // `road` and what they point to must stay alive until then.
    engine.scenes().RegisterScene(track.BattleSceneName,
                                  [&](Scene& scene) { HighwayBattleScene::Build(scene, road, assets); });
    engine.scenes().LoadScene(track.BattleSceneName);
    engine.RunFrames(1);  // the load happens at the end of the first frame

    Scene& scene = engine.scenes().activeScene();
    GameObject* sessionObject = scene.Find(HighwayBattleScene::kSessionObject);
    if (sessionObject == nullptr) {
        error = "the battle scene could not be built";
        return false;
    }
    auto* session = sessionObject->GetComponent<HighwayBattleSessionController>();
    auto* match = sessionObject->GetComponent<HighwayBattleMatchController>();
    auto* results = sessionObject->GetComponent<RaceResultController>();
    auto* events = sessionObject->GetComponent<DrivingEventsManager>();
    auto* balancing = sessionObject->GetComponent<AiPerformanceController>();
    engine.RunFrames(1);  // the session starts: cars spawned, traffic started
    if (session->initializationFailed || session->playersCar == nullptr || session->botCar == nullptr) {
        error = "the battle could not start (see the log)";
        return false;
    }
    // Steps back by the frame just run, so the session's first frame counts as battle time. With a
    // clock at 0.04 s after a 0.02 s frame, the start is 0.02 s.
    const float sceneStart = engine.time().time() - engine.time().deltaTime();
    // Added only now because the session spawns the bot's car in the frame above.
    auto& botTally = session->botCar->gameObject().AddComponent<TrafficCollisionTally>();

    // Clears values left by an earlier battle; a setup failure before this point leaves the
    // caller's result untouched.
    result = SimBattleResult{};
    result.track = track.TrackName;
    result.seed = options.seed;
    result.playerCar = session->playersCar->carSpecs != nullptr ? session->playersCar->carSpecs->CarId : "";
    result.opponentCar = session->botCar->carSpecs != nullptr ? session->botCar->carSpecs->CarId : "";
    result.playerPR = player->PerformanceRating;
    result.opponentPR = chosenOpponent ? chosenOpponent->PerformanceRating : meetup.GetOpponentsPR();

    // Distance from the centre line at which a car counts as off the road. Four lanes of 3.5 m
    // with a 1 m shoulder give 7 + 1 + 0.5 = 8.5 m.
    const float halfRoad = 0.5f * static_cast<float>(track.road.laneCount) * track.road.laneWidth +
                           track.road.shoulderWidth + kOffRoadMargin;
    // Each car keeps its own hint from frame to frame, because the two cars are at different
    // places along the road.
    int playerHint = -1, botHint = -1;
    // Starting values that the first measured position replaces: any real height is below 1e9 and
    // any sideways distance is at least 0.
    float lowest = 1e9f, widest = 0.0f;
    // Updates the extremes over both cars together. `carLeftRoad` is only ever set here, so one
    // frame off the road marks the whole battle.
    auto checkRoad = [&](const VDK_CarControllerV3& car, int& hint) {
        const auto at = road.roadPath.Project(car.transform().position(), hint);
        widest = std::max(widest, std::fabs(at.lateral));
        lowest = std::min(lowest, at.height);
        if (std::fabs(at.lateral) > halfRoad || at.height < kBelowRoad) result.carLeftRoad = true;
    };
    // Read once, so an observer that changes the tuning during the battle does not shift the
    // threshold used for counting.
    const float dragStart = d.botAi.MinDistanceToLead;
    // The time limit guarantees an end even if the scene never produces a result.
    while (!results->result && engine.time().time() - sceneStart < kLongestBattle) {
        engine.RunFrames(1);
        checkRoad(*session->playersCar, playerHint);
        checkRoad(*session->botCar, botHint);
        // Adds the frame's time only if balancing is on, the bot leads by more than the start
        // distance and its drag multiplier is above zero. With a threshold of 50, a bot 60 ahead
        // counts and one 40 ahead does not.
        if (balancing->dynamicAiPerformance && !balancing->isPlayerLeading &&
            balancing->distanceToOpponent > dragStart && session->botCar->SteeringDragMult > 0.0f) {
            result.botDragSeconds += engine.time().deltaTime();
        }
        result.highestSteeringDrag = std::max(result.highestSteeringDrag, session->botCar->SteeringDrag);
        // Asked after the frame has been measured, so the frame on which the observer stops the
        // battle is still in the figures.
        if (observer && !observer(engine, *session)) break;
    }

    result.simulated = engine.time().time() - sceneStart;
    result.botSeconds = result.simulated;
    result.largestLateral = widest;
    result.lowestHeight = lowest;
    if (results->result) {
        // A win is tested first; `byCrash` only separates a crash from an ordinary loss.
        result.result = results->result->isWin ? "win" : (results->result->byCrash ? "crash" : "lose");
        result.playerScore = results->result->playerScore;
    }
    result.endedBy = EndName(match->endedBy);
    // Clamped because the clock may have run past zero in the last frame; -0.01 is reported as 0.
    result.timeLeft = std::max(match->endTime, 0.0f);
    result.playerHP = match->PlayerHP;
    result.opponentHP = match->OpponentHP;
    result.distance = events->totalMetersDriven;
    // Without a combo manager, close calls and player collisions stay at the zeros set by the
    // reset.
    if (events->comboManager) {
        result.closeCalls = events->comboManager->closeCallsScored;
        result.playerCollisions = events->comboManager->hitsTaken;
    }
    // Read before the unload below, because the tally is a component on the bot's car and goes
    // with it.
    result.botCollisions = botTally.count;
    engine.scenes().UnloadAll();  // the cars go before the physics world does
    return true;
}

namespace {
/// A JSON string, escaped by the JSON library.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }
}  // namespace

// Keys come out in the order written, with doubled braces standing for literal ones. Strings go
// through `Quoted`, which adds their quotation marks; times get two decimals and hit points and
// distance one, so 61.5 s prints as 61.50. The road checks and balancing figures in the result are
// not part of the text.
std::string SimBattleResultJson(const SimBattleResult& r) {
    // Fixed formatting (not the JSON library's shortest floats) so the text is the same on every machine.
    return fmt::format(
        "{{\"track\":{},\"seed\":{},\"player_car\":{},\"player_pr\":{},\"opponent_car\":{},"
        "\"opponent_pr\":{},\"result\":{},\"ended_by\":{},\"time_left_s\":{:.2f},\"player_hp\":{:.1f},"
        "\"opponent_hp\":{:.1f},\"distance_m\":{:.1f},\"player_score\":{},\"close_calls\":{},"
        "\"player_collisions\":{},\"bot_collisions\":{},\"simulated_s\":{:.2f}}}",
        Quoted(r.track), r.seed, Quoted(r.playerCar), r.playerPR, Quoted(r.opponentCar), r.opponentPR,
        Quoted(r.result), Quoted(r.endedBy), r.timeLeft, r.playerHP, r.opponentHP, r.distance, r.playerScore,
        r.closeCalls, r.playerCollisions, r.botCollisions, r.simulated);
}

}  // namespace sr
