#include "app/BattleSetup.h"

#include <stdlib.h>

#include <system_error>

#include "ai/BotAiConfigManager.h"
#include "app/BootCommand.h"
#include "ai/PathControllerAiSettings.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "freedrive/TrafficDensityConfigManager.h"
#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/RaceSoundBank.h"
#include "vehicle/CarResources.h"
#include "vehicle/HandlingModeSettings.h"

namespace sr {

namespace {

constexpr const char* kStarterCarId = "ND5";

/// A folder of its own under the system temp folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "streetracer-race-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

struct BattleSetup::Data {
    ResourceLoader resources;
    CarCatalogue cars;
    std::unique_ptr<CarResources> carResources;
    std::vector<TrackDefinition> tracks;
    std::vector<std::unique_ptr<BuiltRoad>> roads;
    RaceSoundBank sounds;

    ScratchFolder scratch;
    std::unique_ptr<PrefStore> store;
    std::unique_ptr<PlayerCarList> garage;
    std::unique_ptr<WinrateDifficultyManager> winrate;
    std::unique_ptr<TrafficDensityConfigManager> trafficDensity;
    MeetupConfigManager meetupConfig;
    BotAiConfigManager botAi;
    PathControllerAiSettings pathSettings = HighwayBattleScene::DefaultPathSettings();
    HandlingModeSettings botHandling;
    HandlingModeSettings playerHandling;
    ArchitectureTools::Events::VoidEvent raceInitialized;
    std::unique_ptr<MeetupManager> meetup;  ///< per engine: it draws from the engine's random source
    int savedRivalIndex = 0;
    std::string playerCarId;

    /// Reads the save's rival index and win-rate state, and returns its record of
    /// the car `wanted` (none: the current car) when the player owns that car.
    std::optional<CarData> ReadSave(const std::filesystem::path& dir, const std::optional<std::string>& wanted);
};

std::optional<CarData> BattleSetup::Data::ReadSave(const std::filesystem::path& dir,
                                                   const std::optional<std::string>& wanted) {
    const std::filesystem::path file = PrefStore::FileIn(dir);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    PrefStore save(file);
    PlayerCarList savedGarage(save, cars.carList);
    savedGarage.InitializeAllUserCars(cars.defaultCars);
    if (save.HasKey(WinrateDifficultyManager::kStoreKey)) {
        store->SetString(WinrateDifficultyManager::kStoreKey, save.GetString(WinrateDifficultyManager::kStoreKey));
    }
    savedRivalIndex = save.GetInt(MeetupManager::kRivalIndexKey, 0);
    const std::string id = wanted.value_or(save.GetString(PlayerCarList::CurrentCarKey, ""));
    const CarData* record = savedGarage.carDatabase().Find(id);
    if (record == nullptr || !record->isBought) return std::nullopt;
    return *record;
}

BattleSetup::BattleSetup(std::unique_ptr<Data> data) : data_(std::move(data)) {}
BattleSetup::~BattleSetup() = default;

std::unique_ptr<BattleSetup> BattleSetup::Create(const Options& options, std::string& error) {
    auto d = std::make_unique<Data>();
    if (!CarCatalogueLoader::Load(d->resources, d->cars, error)) return nullptr;
    d->cars.carList.UpdateAllCarStages();
    if (options.playerCar && !d->cars.carList.Contains(*options.playerCar)) {
        error = "unknown car '" + *options.playerCar + "'";
        return nullptr;
    }
    d->carResources = std::make_unique<CarResources>(d->cars.carList);
    d->tracks = TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder());
    if (d->tracks.empty()) {
        error = "no track could be loaded";
        return nullptr;
    }
    d->roads.resize(d->tracks.size());
    if (d->scratch.path().empty()) {
        error = "cannot make a scratch folder for the battle's garage";
        return nullptr;
    }
    d->store = std::make_unique<PrefStore>(PrefStore::FileIn(d->scratch.path()));
    d->garage = std::make_unique<PlayerCarList>(*d->store, d->cars.carList);
    d->garage->InitializeAllUserCars(d->cars.defaultCars);
    std::optional<CarData> savedRecord;
    if (options.saveDir) {
        savedRecord = d->ReadSave(*options.saveDir, options.playerCar);
    } else {
        // No save to mirror: a new game's, made by the real start-up in a folder of its own.
        const std::filesystem::path fresh = d->scratch.path() / "new-game";
        std::error_code ec;
        std::filesystem::create_directories(fresh, ec);
        Engine bootEngine;
        GameAssetsOptions bootOptions;
        bootOptions.dataDir = fresh;
        std::string bootError;
        if (auto game = GameAssets::Create(bootEngine, bootOptions, bootError);
            game != nullptr && RunBootChain(bootEngine, *game, std::chrono::seconds(10))) {
            savedRecord = d->ReadSave(fresh, options.playerCar);
        }
    }

    // The raced car: the one asked for (the save's record of it when the player owns it), else the save's current car.
    CarData record;
    const std::string wanted = options.playerCar.value_or(savedRecord ? savedRecord->carId : kStarterCarId);
    if (savedRecord && savedRecord->carId == wanted) {
        record = *savedRecord;
    } else if (const CarData* factory = d->cars.defaultCars.Find(wanted)) {
        record = *factory;
    } else {
        error = "the car catalogue has no car '" + wanted + "'";
        return nullptr;
    }
    if (!d->garage->IsCarBought(record.carId)) d->garage->BuyCarById(record.carId);
    record.isBought = true;
    d->garage->PushNewCarState(record);
    if (d->garage->CurrentCarID() != record.carId) d->garage->SetCurrentCarID(record.carId);
    d->playerCarId = record.carId;

    d->winrate = std::make_unique<WinrateDifficultyManager>(*d->store);
    d->winrate->Initialize();
    d->trafficDensity = std::make_unique<TrafficDensityConfigManager>(d->winrate.get());
    d->botHandling.Load(d->resources, HandlingModeSettings::BotAssetFile);
    d->playerHandling.Load(d->resources, HandlingModeSettings::PlayerAssetFile);
    return std::unique_ptr<BattleSetup>(new BattleSetup(std::move(d)));
}

int BattleSetup::TrackIndex(const std::string& name) const {
    if (name.empty()) return data_->tracks.empty() ? -1 : 0;
    for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
        const TrackDefinition& t = data_->tracks[i];
        if (t.TrackName == name || t.BattleSceneName == name) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> BattleSetup::TrackNames() const {
    std::vector<std::string> names;
    for (const TrackDefinition& t : data_->tracks) names.push_back(t.TrackName);
    return names;
}

const TrackDefinition& BattleSetup::track(int index) const { return data_->tracks[static_cast<std::size_t>(index)]; }

const BuiltRoad& BattleSetup::Road(int index) {
    auto& road = data_->roads[static_cast<std::size_t>(index)];
    if (!road) road = std::make_unique<BuiltRoad>(RoadBuilder::Build(track(index)));
    return *road;
}

bool BattleSetup::HasCar(const std::string& carId) const { return data_->cars.carList.Contains(carId); }
const std::string& BattleSetup::playerCarId() const { return data_->playerCarId; }
const RaceSoundBank& BattleSetup::sounds() const { return data_->sounds; }

std::string BattleSetup::Register(Engine& engine, int trackIndex, const HighwayBattlePresentationOptions* presentation,
                                  bool playerSelfDrives, std::string& error) {
    Data& d = *data_;
    if (trackIndex < 0 || trackIndex >= static_cast<int>(d.tracks.size())) {
        error = "no such track";
        return {};
    }
    if (PhysicsWorld::Find(engine) == nullptr) {
        error = "the engine has no physics world";
        return {};
    }
    VehicleSettings::Instance().activeHandlingModeSettings = &d.playerHandling;

    std::optional<CarSetupState> player = d.garage->GetCarSetupStateById(d.garage->CurrentCarID());
    if (!player) {
        error = "the player's car cannot be set up";
        return {};
    }
    d.meetup = std::make_unique<MeetupManager>(d.meetupConfig, d.cars.carList, *d.store, engine.random());
    d.meetup->SetPlayersCar(*player);
    d.meetup->SetCurrentRivalIndex(d.savedRivalIndex);
    d.meetup->UpdateOpponentsList();
    if (d.meetup->GetSetupStateAtIndex(-1) == nullptr) {
        error = "no rival could be drawn for the player's car";
        return {};
    }

    HighwayBattleSceneAssets assets;
    assets.playerCarList = d.garage.get();
    assets.carResources = d.carResources.get();
    assets.meetupManager = d.meetup.get();
    assets.winrateDifficultyManager = d.winrate.get();
    assets.botAiConfig = &d.botAi;
    assets.trafficDensity = d.trafficDensity.get();
    assets.pathControllerAiSettings = &d.pathSettings;
    assets.botHandlingModeSettings = &d.botHandling;
    assets.raceInitialized = &d.raceInitialized;
    assets.playerSelfDrives = playerSelfDrives;

    const BuiltRoad& road = Road(trackIndex);
    const std::string name = track(trackIndex).BattleSceneName;
    std::optional<HighwayBattlePresentationOptions> shown;
    if (presentation != nullptr) shown = *presentation;
    engine.scenes().RegisterScene(name, [assets, shown, &road](Scene& scene) {
        HighwayBattleScene::Build(scene, road, assets);
        if (shown) HighwayBattlePresentation::Build(scene, road, *shown);
    });
    return name;
}

}  // namespace sr
