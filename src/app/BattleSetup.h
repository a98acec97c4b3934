#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sr {

class Engine;
class GameAssets;
class RaceSoundBank;
struct GarageSceneOptions;
struct HighwayBattlePresentationOptions;

/// The game booted on an engine and ready to race a highway battle, for the
/// quick race, the battle screenshots and the render benchmarks: the save of a
/// data folder goes through the real start-up (made when it is missing), the
/// game's long-lived assets hold the garage, the current rival and the
/// battles' tuning, tracks and roads, and a track's battle scene is
/// registered with everything shown and heard besides its logic.
class BattleSetup {
public:
    /// Boots the save in `dataDir` on `engine` (which needs its physics world
    /// before a battle is loaded). Null with `error` set when the game's data
    /// is malformed or the start-up does not finish.
    /// `garage` is how the garage the boot ends in is run (its input and ways out); none: headless defaults.
    static std::unique_ptr<BattleSetup> Boot(Engine& engine, const std::filesystem::path& dataDir,
                                             const std::string& deviceProfile, std::string& error,
                                             const GarageSceneOptions* garage = nullptr);
    ~BattleSetup();
    BattleSetup(const BattleSetup&) = delete;
    BattleSetup& operator=(const BattleSetup&) = delete;

    GameAssets& game();
    const RaceSoundBank& sounds() const;

    /// Index of a track by its name or battle scene name (empty: the first track), -1 when unknown.
    int TrackIndex(const std::string& name) const;
    const std::string& TrackName(int index) const;
    /// The garage's current car.
    const std::string& currentCarId() const;
    /// Makes an owned car the current one (stored, as picking it in the garage
    /// does); false with `error` set when the player does not own it.
    bool SelectCar(const std::string& carId, std::string& error);

    /// Registers track `index`'s battle scene, its logic and `presentation`,
    /// under the battle scene's name (replacing the game's logic-only one), and
    /// returns that name. The rivals are drawn for the current car if none are.
    /// Empty, with `error` set, when there is no rival to race.
    std::string RegisterBattle(int index, const HighwayBattlePresentationOptions& presentation,
                               bool playerSelfDrives, std::string& error);

    /// Checks the names a race is asked for without booting anything: the exit
    /// status of the command line (usage for an unknown track or car, failure
    /// for unreadable game data), with `error` set.
    static int CheckNames(const std::string& track, const std::optional<std::string>& car,
                          std::string& error);

private:
    struct Data;
    explicit BattleSetup(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace sr
