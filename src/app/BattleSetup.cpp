/*
 * Prepares a battle on an engine that the caller owns and runs. Boot loads the assets and drives
 * the start-up to the garage; after that SelectCar may change the current car, and RegisterBattle
 * makes sure a rival is drawn and registers the battle scene. It returns the scene's name and
 * leaves the loading to the caller. CheckNames uses none of the booted state: it reads tracks and
 * cars itself and answers with an exit code.
 */
#include "app/BattleSetup.h"

#include <chrono>

#include "app/BootCommand.h"
#include "app/CommandLine.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MeetupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/traffic/TrackLoader.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/RaceSoundBank.h"

namespace sr {

namespace {
// The limit handed to the boot chain; Boot reports an error when the chain does not reach the
// garage.
constexpr std::chrono::seconds kBootTimeout{10};
}  // namespace

// The engine is borrowed and has to outlive this object; the game's assets are owned.
struct BattleSetup::Data {
    Engine* engine = nullptr;
    std::unique_ptr<GameAssets> game;
    RaceSoundBank sounds;
};

BattleSetup::BattleSetup(std::unique_ptr<Data> data) : data_(std::move(data)) {}
BattleSetup::~BattleSetup() = default;

std::unique_ptr<BattleSetup> BattleSetup::Boot(Engine& engine, const std::filesystem::path& dataDir,
                                               const std::string& deviceProfile, std::string& error,
                                               const GarageSceneOptions* garage) {
    auto d = std::make_unique<Data>();
    d->engine = &engine;
    GameAssetsOptions options;
    options.dataDir = dataDir;
    options.deviceProfile = deviceProfile;
    d->game = GameAssets::Create(engine, options, error);
    if (!d->game) return nullptr;
    // The other methods use highwayBattles without a null check and take track 0 as the default,
    // so both conditions are settled here.
    if (!d->game->highwayBattles || d->game->highwayBattles->tracks.empty()) {
        error = "no track could be loaded";
        return nullptr;
    }
    // Set before the boot chain runs, because the chain ends in the garage.
    if (garage != nullptr) d->game->garageOptions = *garage;
    if (!RunBootChain(engine, *d->game, kBootTimeout)) {
        error = "the start-up did not reach the garage";
        return nullptr;
    }
    return std::unique_ptr<BattleSetup>(new BattleSetup(std::move(d)));
}

GameAssets& BattleSetup::game() { return *data_->game; }
const RaceSoundBank& BattleSetup::sounds() const { return data_->sounds; }

// An empty name means the first track. For other names the result of FindTrack is passed on, and
// RegisterBattle refuses an index out of range.
int BattleSetup::TrackIndex(const std::string& name) const {
    if (name.empty()) return 0;
    return data_->game->highwayBattles->FindTrack(name);
}

// The index is not checked; it must be one that RegisterBattle would accept.
const std::string& BattleSetup::TrackName(int index) const {
    return data_->game->highwayBattles->tracks[static_cast<std::size_t>(index)].TrackName;
}

const std::string& BattleSetup::currentCarId() const { return data_->game->playerCarList.CurrentCarID(); }

// Accepts owned cars only and buys nothing. On refusal the current car stays and the error lists
// the owned ids, separated by commas.
bool BattleSetup::SelectCar(const std::string& carId, std::string& error) {
    PlayerCarList& garage = data_->game->playerCarList;
    if (!garage.IsCarBought(carId)) {
        std::string owned;
        for (const std::string& id : garage.boughtCarNamesList()) owned += (owned.empty() ? "" : ", ") + id;
        error = "the car '" + carId + "' is not in your garage (you own: " + owned + ")";
        return false;
    }
    if (garage.CurrentCarID() != carId) garage.SetCurrentCarID(carId);
    return true;
}

// Returns an empty string with the error set when the index is out of range or no rival is
// available.
std::string BattleSetup::RegisterBattle(int index, const HighwayBattlePresentationOptions& presentation,
                                        bool playerSelfDrives, std::string& error) {
    HighwayBattleAssets& battles = *data_->game->highwayBattles;
    if (index < 0 || index >= static_cast<int>(battles.tracks.size())) {
        error = "no such track";
        return {};
    }
    // Picking a rival is the meetup screen's business; straight into a race, the list is drawn here.
    MeetupManager& meetup = battles.meetupManager;
    // A list already drawn for the current car is kept, so a rival picked on the meetup screen
    // stays. It is drawn again when it is empty or belongs to another car, as after SelectCar.
    if (meetup.rivalCount() == 0 || meetup.playersCarSpecs == nullptr ||
        meetup.playersCarSpecs->CarId != data_->game->playerCarList.CurrentCarID()) {
        // The player's data is refreshed first, so that the new list fits the car now selected.
        meetup.RefreshPlayerData();
        meetup.UpdateOpponentsList();
    }
    if (meetup.GetSetupStateAtIndex(-1) == nullptr) {
        error = "no rival could be drawn for the player's car";
        return {};
    }
    HighwayBattleSceneAssets assets = battles.SceneAssets();
    assets.playerSelfDrives = playerSelfDrives;
    const std::string& name = battles.tracks[static_cast<std::size_t>(index)].BattleSceneName;
    const auto trackIndex = static_cast<std::size_t>(index);
    // The builder runs when the scene loads. Options and assets are copied into it, but the battle
    // assets are held by reference, so this object must still exist then. The road is looked up at
    // that point too, not at registration.
    data_->engine->scenes().RegisterScene(name, [&battles, assets, presentation, trackIndex](Scene& scene) {
        const BuiltRoad& road = battles.Road(trackIndex);
        HighwayBattleScene::Build(scene, road, assets);
        HighwayBattlePresentation::Build(scene, road, presentation);
    });
    return name;
}

// An empty track and an absent car both pass. An unknown name gives the usage code.
int BattleSetup::CheckNames(const std::string& track, const std::optional<std::string>& car,
                            std::string& error) {
    if (!track.empty()) {
        bool known = false;
        std::string names;
        for (const TrackDefinition& t : TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder())) {
            // Either the track's name or its battle scene's name is accepted; the error text lists
            // just the track names.
            known = known || t.TrackName == track || t.BattleSceneName == track;
            names += (names.empty() ? "'" : ", '") + t.TrackName + "'";
        }
        if (!known) {
            error = "unknown track '" + track + "' (tracks: " + names + ")";
            return kExitUsage;
        }
    }
    if (car) {
        ResourceLoader resources;
        CarCatalogue catalogue;
        // A catalogue that fails to load is not a wrong argument, so it gives the failure code.
        if (!CarCatalogueLoader::Load(resources, catalogue, error)) return kExitFailure;
        if (!catalogue.carList.Contains(*car)) {
            error = "unknown car '" + *car + "'";
            return kExitUsage;
        }
    }
    return kExitOk;
}

}  // namespace sr
