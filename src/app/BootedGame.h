#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TrackHandle.h"

namespace sr {

class Engine;
class GameAssets;
class HighwayBattleAssets;
class RaceSoundBank;
struct GarageSceneOptions;
struct HighwayBattlePresentationOptions;
struct TrackDefinition;

/// Where and how the game is booted.
struct BootOptions {
    /// The save folder; none: a new game's, made in a scratch folder.
    std::optional<std::filesystem::path> saveDir;
    /// Boot a copy of the save in a scratch folder, so that nothing the run does
    /// reaches the player's real store (headless runs, screenshots).
    bool scratchCopy = false;
    std::string deviceProfile = "desktop";  ///< "desktop" or "phone"
    /// The remote configuration's address (`--remote-config`); none: the settings' one.
    std::optional<std::string> remoteConfigUrl;
    /// How the garage the boot ends in is run (its input and ways out); none: headless defaults.
    const GarageSceneOptions* garage = nullptr;
    /// The privacy question may be asked in the window: `Boot` then returns while it
    /// waits for the answer in the start-up scene, and the window's frames go on from there.
    bool askConsent = false;
    /// An answer standing for this run when the save holds none (scripted runs).
    std::optional<bool> consentPreset;
    /// Where analytics batches are posted, over the settings' address.
    std::optional<std::string> analyticsUrl;
};

/// The game booted on an engine: the save goes through the real start-up (made
/// when missing), and the game's long-lived assets then hold the garage, the
/// current rival and the battles' tuning, tracks and roads. The windowed race
/// and every headless run (through `BattleRunner`) start here; the tracks are
/// read once, by the assets, and a track is named once and then handled by its
/// `TrackHandle`.
class BootedGame {
public:
    /// Boots on `engine`; null with `error` set when the game's data is
    /// malformed, no track loads or the start-up does not finish.
    static std::unique_ptr<BootedGame> Boot(Engine& engine, const BootOptions& options, std::string& error);
    ~BootedGame();
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;

    GameAssets& game();
    const GameAssets& game() const;
    HighwayBattleAssets& battles();
    const HighwayBattleAssets& battles() const;
    /// The race sounds, synthesised on first use.
    const RaceSoundBank& sounds();
    /// The folder booted: the save's own, or its scratch copy.
    const std::filesystem::path& dataDir() const;

    /// The track named `name` (its track name or battle scene name; empty: the
    /// first track). False, with `error` naming the known tracks, when there is none.
    bool ResolveTrack(const std::string& name, TrackHandle& track, std::string& error) const;
    const TrackDefinition& Track(TrackHandle track) const;
    std::vector<std::string> TrackNames() const;

    /// The garage's current car.
    const std::string& currentCarId() const;
    /// Makes an owned car the current one (stored, as picking it in the garage
    /// does); false with `error` set when the player does not own it.
    bool SelectCar(const std::string& carId, std::string& error);

    /// Registers the track's battle scene on the boot's engine with its logic and
    /// `presentation`, under the battle scene's name (replacing the game's
    /// logic-only one), and returns that name. The rivals are drawn for the
    /// current car if none are. Empty, with `error` set, when there is no rival.
    std::string RegisterPresentedBattle(TrackHandle track,
                                        const HighwayBattlePresentationOptions& presentation,
                                        std::string& error);

    /// Registers the track's free-drive scene on the boot's engine with its logic
    /// and `presentation` (the free drive's own HUD and results), under its name,
    /// and returns that name.
    std::string RegisterPresentedFreeDrive(TrackHandle track, const HighwayBattlePresentationOptions& presentation);

private:
    struct Data;
    explicit BootedGame(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace sr
