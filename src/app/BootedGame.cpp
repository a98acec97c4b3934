/*
 * Brings the game up on a caller's engine and turns its tracks into scenes that can be loaded.
 * Boot picks the folder to run on, creates the assets, applies the run's options and then drives
 * the start-up through RunBootChain. Afterwards a caller resolves a track name to a TrackHandle,
 * may pick another car, and registers a battle or free drive, which hands back the scene name to
 * load. Registering stores a builder that runs when the scene loads and reaches back into the
 * assets owned here, so the scenes and the assets share one lifetime.
 */
#include "app/BootedGame.h"

#include <chrono>
#include <system_error>

#include "app/BootCommand.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MeetupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/store/ScratchFolder.h"
#include "platform/traffic/TrackDefinition.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/FreeDrivePresentation.h"
#include "scenes/FreeDriveScene.h"
#include "scenes/HighwayBattlePresentation.h"
#include "scenes/HighwayBattleScene.h"
#include "scenes/RaceSoundBank.h"

namespace sr {

namespace {

// Real time, not game time: RunBootChain checks it between frames, so one long frame can run past
// it.
constexpr std::chrono::seconds kBootTimeout{10};

/// Copies a save folder's files into `to`: the store as one consistent snapshot
/// read without touching it (even a damaged store stays where and as it is; what
/// still reads is copied), the services' regular files as they are. Folders below
/// it are caches, and the store's journals and damaged copies are its own business.
bool CopySave(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(from, ec)) return true;  // no save yet: a new game
    const std::filesystem::path storeFile = PrefStore::FileIn(from);
    const std::string storeName = storeFile.filename().string();
    if (std::filesystem::exists(storeFile, ec)) {
        PrefStore save(storeFile, PrefStore::Access::ReadOnly);
        if (!save.CopyTo(PrefStore::FileIn(to), error)) return false;
    }
    // If the folder cannot be opened, the iterator starts at its end, the loop body is skipped and
    // `ec` still holds the reason, which is why it is tested again after the loop.
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        // The prefix test skips the store file, which CopyTo has already written, and the files
        // whose names extend it, such as the store's name with "-wal" added. Copying the store
        // again would fail, because copy_file without options refuses an existing target.
        if (entry.path().filename().string().starts_with(storeName)) continue;
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(), ec);
        if (ec) {
            error = "cannot copy the save file " + entry.path().string() + ": " + ec.message();
            return false;
        }
    }
    if (ec) {
        error = "cannot read the save folder " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

// Members are destroyed from the last to the first, so the game goes before the scratch folder it
// was booted from. The engine is borrowed and must outlive this object, whose destructor still
// calls it.
struct BootedGame::Data {
    Engine* engine = nullptr;
    std::unique_ptr<ScratchFolder> scratch;  ///< the copy booted instead of the save, when asked
    std::filesystem::path dataDir;
    std::unique_ptr<GameAssets> game;
    std::unique_ptr<RaceSoundBank> sounds;
};

BootedGame::BootedGame(std::unique_ptr<Data> data) : data_(std::move(data)) {}
BootedGame::~BootedGame() {
    data_->engine->scenes().UnloadAll();  // the scenes go before the assets they use
}

std::unique_ptr<BootedGame> BootedGame::Boot(Engine& engine, const BootOptions& options, std::string& error) {
    auto d = std::make_unique<Data>();
    d->engine = &engine;
    // With no save folder the scratch folder stays empty and a new game starts in it, whatever
    // `scratchCopy` says. With a folder and `scratchCopy`, the save is copied in first; with a
    // folder alone, the run works on the save itself.
    if (options.scratchCopy || !options.saveDir) {
        d->scratch = std::make_unique<ScratchFolder>("streetracer-run");
        if (d->scratch->path().empty()) {
            error = "cannot make a scratch folder for the run's save";
            return nullptr;
        }
        if (options.saveDir && !CopySave(*options.saveDir, d->scratch->path(), error)) return nullptr;
        d->dataDir = d->scratch->path();
    } else {
        d->dataDir = *options.saveDir;
    }
    GameAssetsOptions assetOptions;
    assetOptions.dataDir = d->dataDir;
    assetOptions.deviceProfile = options.deviceProfile;
    assetOptions.remoteConfigUrl = options.remoteConfigUrl;
    d->game = GameAssets::Create(engine, assetOptions, error);
    if (!d->game) return nullptr;
    // Refusing an empty track list here lets battles() dereference its pointer unchecked and lets
    // ResolveTrack answer an empty name with index 0.
    if (!d->game->highwayBattles || d->game->highwayBattles->tracks.empty()) {
        error = "no track could be loaded";
        return nullptr;
    }
    // The garage options, the consent settings and the analytics address are set between creating
    // the assets and running the boot, because RunBootChain registers the scenes and runs their
    // frames straight away.
    if (options.garage != nullptr) d->game->garageOptions = *options.garage;
    d->game->askConsent = options.askConsent;
    if (options.analyticsUrl) {
        d->game->serviceSettings.analyticsUploadUrl = *options.analyticsUrl;
        d->game->SetUpAnalyticsUpload();
    }
    if (options.consentPreset) d->game->consentService.PresetAnswer(*options.consentPreset);
    // Success can also mean that the privacy question is waiting for its answer, so with
    // `askConsent` the garage may not be the active scene yet when Boot returns.
    if (!RunBootChain(engine, *d->game, kBootTimeout)) {
        error = "the start-up did not reach the garage";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<BootedGame>(new BootedGame(std::move(d)));
}

GameAssets& BootedGame::game() { return *data_->game; }
const GameAssets& BootedGame::game() const { return *data_->game; }
HighwayBattleAssets& BootedGame::battles() { return *data_->game->highwayBattles; }
const HighwayBattleAssets& BootedGame::battles() const { return *data_->game->highwayBattles; }
const std::filesystem::path& BootedGame::dataDir() const { return data_->dataDir; }

const RaceSoundBank& BootedGame::sounds() {
    // Built on the first call and kept, so a run that does not ask for sounds does not pay for
    // them; this is why the method is not const.
    if (!data_->sounds) data_->sounds = std::make_unique<RaceSoundBank>();
    return *data_->sounds;
}

bool BootedGame::ResolveTrack(const std::string& name, TrackHandle& track, std::string& error) const {
    // An empty name skips the search and takes the first track. A negative index means unknown,
    // and `track` is then left as it was.
    const int index = name.empty() ? 0 : battles().FindTrack(name);
    if (index < 0) {
        std::string names;
        for (const std::string& known : TrackNames()) names += (names.empty() ? "'" : ", '") + known + "'";
        error = "unknown track '" + name + "' (tracks: " + names + ")";
        return false;
    }
    track.index = static_cast<std::size_t>(index);
    return true;
}

// The handle is a plain index into the track list, and at() throws if it is out of range.
const TrackDefinition& BootedGame::Track(TrackHandle track) const { return battles().tracks.at(track.index); }

std::vector<std::string> BootedGame::TrackNames() const {
    std::vector<std::string> names;
    for (const TrackDefinition& track : battles().tracks) names.push_back(track.TrackName);
    return names;
}

const std::string& BootedGame::currentCarId() const { return data_->game->playerCarList.CurrentCarID(); }

bool BootedGame::SelectCar(const std::string& carId, std::string& error) {
    PlayerCarList& garage = data_->game->playerCarList;
    if (!garage.IsCarBought(carId)) {
        std::string owned;
        for (const std::string& id : garage.boughtCarNamesList()) owned += (owned.empty() ? "" : ", ") + id;
        error = "the car '" + carId + "' is not in your garage (you own: " + owned + ")";
        return false;
    }
    // Picking the car that is already current succeeds without setting it again.
    if (garage.CurrentCarID() != carId) garage.SetCurrentCarID(carId);
    return true;
}

std::string BootedGame::RegisterPresentedBattle(TrackHandle track,
                                                const HighwayBattlePresentationOptions& presentation,
                                                std::string& error) {
    HighwayBattleAssets& assets = battles();
    // Picking a rival is the meetup screen's business; straight into a race, the list is drawn here.
    MeetupManager& meetup = assets.meetupManager;
    // The rivals are drawn again when there are none, when no player's car has been read yet, or
    // when the garage's car has changed since. The null test has to stay ahead of the CarId
    // comparison, which dereferences the pointer.
    if (meetup.rivalCount() == 0 || meetup.playersCarSpecs == nullptr ||
        meetup.playersCarSpecs->CarId != data_->game->playerCarList.CurrentCarID()) {
        meetup.RefreshPlayerData();
        meetup.UpdateOpponentsList();
    }
    if (meetup.GetSetupStateAtIndex(-1) == nullptr) {
        error = "no rival could be drawn for the player's car";
        return {};
    }
    const std::size_t index = track.index;
    const std::string& name = assets.tracks.at(index).BattleSceneName;
    // The builder outlives this call, so `presentation` and `index` are captured by value and the
    // caller's options may go away. `assets` is held by reference and stays valid as long as this
    // object does.
    data_->engine->scenes().RegisterScene(name, [&assets, presentation, index](Scene& scene) {
        const BuiltRoad& road = assets.Road(index);
        // Taken as the scene loads: whether a cup run is under way decides whose battle it is.
        HighwayBattleScene::Build(scene, road, assets.SceneAssets());
        HighwayBattlePresentation::Build(scene, road, presentation);
    });
    return name;
}

std::string BootedGame::RegisterPresentedFreeDrive(TrackHandle track,
                                                   const HighwayBattlePresentationOptions& presentation) {
    HighwayBattleAssets& assets = battles();
    const std::size_t index = track.index;
    const std::string& name = assets.tracks.at(index).FreeDriveSceneName;
    // Same capture rules as for a battle. No rival is involved, so there is nothing to draw and no
    // error to report.
    data_->engine->scenes().RegisterScene(name, [&assets, presentation, index](Scene& scene) {
        const BuiltRoad& road = assets.Road(index);
        FreeDriveScene::Build(scene, road, assets.FreeDriveAssets(index));
        FreeDrivePresentation::Build(scene, road, presentation);
    });
    return name;
}

}  // namespace sr
