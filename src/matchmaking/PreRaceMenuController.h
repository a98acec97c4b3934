#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class CarData;
class Image;
class MatchMaker;
class PlayerCarList;
class Text;
class Transform;
struct CarSetupState;
struct PerformanceRatingColorList;

/// The tournament's pre-race screen: the player's current car parked facing the
/// stage's opponent, each with its rating, class letter and class colour; a
/// countdown from 3, then (1 s later, behind the shutter) the race loads by itself.
/// The garage stays one button away until then.
class PreRaceMenuController : public Component {
public:
    static constexpr float kCountdownSeconds = 3.0f;
    static constexpr float kGoSeconds = 1.0f;      ///< "GO" shows this long
    static constexpr float kRaceDelay = 1.0f;      ///< s of real time from the count's end to the shutter
    static constexpr float kShutterSeconds = 0.1f; ///< the shutter's time, and the wait before a load
    static constexpr const char* GarageSceneName = "Garage_scene";

    /// Parks a car (its id, record and setup) at a spot; returns the parked object, null when it cannot.
    using ParkCar = std::function<GameObject*(const CarSetupState&, const CarData&, const Transform&, bool lights)>;

    void Start() override;
    void Update() override;
    /// The countdown's end: the race loads 1.1 s later.
    void ToRace();
    /// The garage button: the cup run stays as it is, the race is not started.
    void ToGarage();
    bool leaving() const { return leaving_; }

    bool ActivateCarLights = false;
    std::string TrackSceneName;
    Transform* PlayerSpawnPoint = nullptr;
    Transform* OpponentSpawnPoint = nullptr;
    PlayerCarList* playerCarList = nullptr;
    MatchMaker* matchMaker = nullptr;
    const PerformanceRatingColorList* performanceRatingColorList = nullptr;
    Text* playersCarPR = nullptr;
    Text* playersCarPRLevel = nullptr;
    Image* playersCarPRImage = nullptr;
    Text* playersCarName = nullptr;
    Text* opponentsCarPR = nullptr;
    Text* opponentsCarPRLevel = nullptr;
    Image* opponentsCarPRImage = nullptr;
    Text* opponentsCarName = nullptr;
    Text* countdownText = nullptr;  ///< mirrors the countdown's text
    GameObject* PlayersCar = nullptr;
    GameObject* OpponentsCar = nullptr;

    ParkCar parkCar;
    /// The race's countdown (`StartCountDown(seconds, goSeconds)`) with what runs at its end.
    std::function<void(float, float, std::function<void()>)> startCountdown;
    /// Its text now ("3", "2", "1", "GO" or nothing).
    std::function<std::string()> currentCountdownText;
    std::function<void(float)> openShutter;
    std::function<void(float)> closeShutter;

private:
    void ShowRating(const CarSetupState& state, Text* number, Text* level, Image* badge, Text* name) const;
    Routine LoadAfterCountdown();
    Routine LoadAfterDelay(std::string sceneName);

    bool leaving_ = false;
    bool countdownEnded_ = false;
};

}  // namespace sr
