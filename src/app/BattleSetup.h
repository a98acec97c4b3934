#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sr {

class Engine;
class RaceSoundBank;
struct BuiltRoad;
struct HighwayBattlePresentationOptions;
struct TrackDefinition;

/// Everything a highway battle scene needs besides an engine, for the quick
/// race, the battle screenshots and the render benchmarks: the car catalogue
/// and the "CARS/" resources, the tracks and their roads (built on first use),
/// the battle tuning, traffic density and handling assets, the race sounds,
/// and the battle's own garage. That garage lives in a scratch folder: it
/// mirrors the save's current car, rival and win-rate state (the save is only
/// read), so a race with a car the player does not own changes nothing stored.
class BattleSetup {
public:
    struct Options {
        /// The save to mirror; none: a new game's, booted in a scratch folder (no save there: the factory records).
        std::optional<std::filesystem::path> saveDir;
        std::optional<std::string> playerCar;          ///< race this car; none: the save's current car
    };

    /// Loads the authored data; null with `error` set when an asset is
    /// malformed or the car is unknown.
    static std::unique_ptr<BattleSetup> Create(const Options& options, std::string& error);
    ~BattleSetup();
    BattleSetup(const BattleSetup&) = delete;
    BattleSetup& operator=(const BattleSetup&) = delete;

    /// Index of a track by its name or battle scene name (empty: the first track), -1 when unknown.
    int TrackIndex(const std::string& name) const;
    std::vector<std::string> TrackNames() const;
    const TrackDefinition& track(int index) const;
    const BuiltRoad& Road(int index);
    /// True when the catalogue has the car.
    bool HasCar(const std::string& carId) const;
    /// The car the battles race (after the options).
    const std::string& playerCarId() const;
    const RaceSoundBank& sounds() const;

    /// Registers the battle scene of a track with `engine` (which needs its
    /// physics world) and returns the scene's name: the battle's logic and,
    /// with `presentation`, everything shown and heard. The rival is drawn
    /// from the engine's random source, as the garage draws it. Sets the
    /// player's handling as the vehicle package's active one. One engine at a
    /// time: a later call replaces what an earlier one set up. Empty, with
    /// `error` set, when the battle cannot be set up.
    std::string Register(Engine& engine, int trackIndex, const HighwayBattlePresentationOptions* presentation,
                         bool playerSelfDrives, std::string& error);

private:
    struct Data;
    explicit BattleSetup(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace sr
