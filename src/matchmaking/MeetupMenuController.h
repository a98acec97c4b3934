#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class CarData;
class MeetupManager;
class Transform;
class VDK_CarControllerV3;
struct CarSetupState;
class RivalDifficultyDisplayController;
class RivalInfoDisplayController;

/// The meetup screen before an ordinary highway battle: the five rivals of the
/// rival list one at a time (previous, next), the selected one's car, rating,
/// difficulty and win rewards, and the ways on: race it, or back to the garage.
/// Every selection is stored at once, so the battle races the rival on show.
class MeetupMenuController : public Component {
public:
    static constexpr float LeaveDelay = 0.1f;  ///< s of real time between the shutter and the load
    static constexpr const char* GarageSceneName = "Garage_scene";

    MeetupManager* meetupManager = nullptr;
    RivalInfoDisplayController* rivalInfoDisplayController = nullptr;
    RivalDifficultyDisplayController* rivalDifficultyDisplayController = nullptr;
    std::array<float, 2> DifficultyMults{0.95f, 1.05f};  ///< rival / player rating bounds of MEDIUM and HIGH
    std::string TrackSceneName;  ///< the battle scene this screen leads to
    /// The rivals' parking spots, one per rival in the list's order; the camera holder moves to the selected one.
    std::vector<Transform*> RivalsSpawnPoints;
    Transform* CameraHolder = nullptr;
    float CameraAnimationTime = 0.2f;  ///< s of real time for the camera's move to the next rival
    bool ActivateCarLights = false;
    /// Parks a rival's car (its setup and record) at a spot; returns its controller, null when it cannot.
    std::function<VDK_CarControllerV3*(const CarSetupState&, const CarData&, const Transform&, bool lights)> parkCar;
    std::vector<VDK_CarControllerV3*> RivalsCarSontrollers;  ///< the parked cars
    bool isCameraAnimationRunning() const { return cameraMoving_; }
    /// The screen shutter's close and open over seconds; unset: no fade.
    std::function<void(float)> closeShutter;
    std::function<void(float)> openShutter;

    void SelectRival(int rivalIndex, bool noAnimation);
    void NextRival();
    void PrevRival();
    void StartRace();
    void ToGarage();
    /// 0 (LOW) below the first bound of the ratings' ratio, 1 (MEDIUM) below the second, else 2 (HIGH).
    static int GetDifficultyIndex(int playerPR, int opponentPR, const std::array<float, 2>& mults);

    int selectedRival() const { return selected_; }
    bool leaving() const { return leaving_; }

    void Start() override;
    void Update() override;

private:
    void ParkRivals();
    void MoveCamera(bool noAnimation);
    void Leave(std::string sceneName);
    Routine LoadAfterDelay(std::string sceneName);

    int selected_ = 0;
    bool leaving_ = false;
    bool cameraMoving_ = false;
    float cameraTime_ = 0.0f;
    Vector3 cameraFrom_{0.0f};
    Quaternion cameraFromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sr
