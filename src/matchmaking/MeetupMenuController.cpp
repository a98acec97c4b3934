/*
 * Runs a rival picker: Start restores normal time speed, has the manager rebuild its rivals when
 * they are stale, parks their cars and shows the stored choice. From then on each selection goes
 * through SelectRival, which stores the index in the manager, fills the two display controllers
 * and hands over to MoveCamera. MoveCamera either jumps or records a starting pose that Update
 * eases from frame by frame. Both exits share Leave, whose flag lets just the first request start
 * a scene load.
 */
#include "matchmaking/MeetupMenuController.h"

#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/RivalDifficultyDisplayController.h"
#include "matchmaking/RivalInfoDisplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"

namespace sr {

namespace {
constexpr const char* kLeaveRoutine = "leave";
}

// Divides the opponent's rating by the player's and compares the result with the two bounds. With
// bounds 0.95 and 1.05 and a player at 400, an opponent at 360 gives 0.9 and index 0, 400 gives
// 1.0 and index 1, 440 gives 1.1 and index 2. A player rating of 0 counts as ratio 0 instead of
// dividing by zero.
int MeetupMenuController::GetDifficultyIndex(int playerPR, int opponentPR, const std::array<float, 2>& mults) {
    const float ratio = playerPR > 0 ? static_cast<float>(opponentPR) / static_cast<float>(playerPR) : 0.0f;
    if (ratio < mults[0]) return 0;
    if (ratio < mults[1]) return 1;
    return 2;
}

void MeetupMenuController::Start() {
    engine().time().SetTimeScale(1.0f);
    if (meetupManager != nullptr) {
        // The rivals follow the current car, which the garage may have changed.
        const bool stale = meetupManager->rivalCount() == 0 || !meetupManager->playersCarSetupState ||
                           (meetupManager->ActivePlayerCarList != nullptr && meetupManager->playersCarSpecs != nullptr &&
                            meetupManager->playersCarSpecs->CarId != meetupManager->ActivePlayerCarList->CurrentCarID());
        if (stale) meetupManager->UpdateOpponentsList();
        ParkRivals();
        SelectRival(meetupManager->CurrentRivalIndex(), true);
    }
    if (openShutter) openShutter(LeaveDelay);
}

void MeetupMenuController::ParkRivals() {
    // Cars that cannot be parked are left out, so a position in this list need not match the
    // rival's index or its spot.
    RivalsCarSontrollers.clear();
    if (!parkCar) return;
    for (std::size_t i = 0; i < RivalsSpawnPoints.size(); ++i) {
        const CarSetupState* rival = meetupManager->GetSetupStateAtIndex(static_cast<int>(i));
        if (rival == nullptr || rival->carData == nullptr || RivalsSpawnPoints[i] == nullptr) continue;
        if (VDK_CarControllerV3* car = parkCar(*rival, *rival->carData, *RivalsSpawnPoints[i], ActivateCarLights))
            RivalsCarSontrollers.push_back(car);
    }
}

void MeetupMenuController::MoveCamera(bool noAnimation) {
    cameraMoving_ = false;
    if (CameraHolder == nullptr || selected_ < 0 || selected_ >= static_cast<int>(RivalsSpawnPoints.size())) return;
    const Transform* spot = RivalsSpawnPoints[static_cast<std::size_t>(selected_)];
    if (spot == nullptr) return;
    if (noAnimation || CameraAnimationTime <= 0.0f) {
        CameraHolder->SetPositionAndRotation(spot->position(), spot->rotation());
        return;
    }
    // Starting from the camera's present pose lets a new selection take over in the middle of a
    // move without a jump.
    cameraFrom_ = CameraHolder->position();
    cameraFromRotation_ = CameraHolder->rotation();
    cameraTime_ = 0.0f;
    cameraMoving_ = true;
}

void MeetupMenuController::Update() {
    if (!cameraMoving_ || CameraHolder == nullptr) return;
    const Transform* spot = RivalsSpawnPoints[static_cast<std::size_t>(selected_)];
    cameraTime_ += engine().time().unscaledDeltaTime();
    if (cameraTime_ >= CameraAnimationTime) {
        CameraHolder->SetPositionAndRotation(spot->position(), spot->rotation());
        cameraMoving_ = false;
        return;
    }
    const float t = math::Clamp01(cameraTime_ / CameraAnimationTime);
    // Cubic ease-out, fast at first and slow at the end: halfway through the time, t = 0.5 gives 1
    // - 0.125 = 0.875 of the way.
    const float e = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    CameraHolder->SetPositionAndRotation(cameraFrom_ + (spot->position() - cameraFrom_) * e,
                                         math::Slerp(cameraFromRotation_, spot->rotation(), e));
}

void MeetupMenuController::SelectRival(int rivalIndex, bool noAnimation) {
    if (meetupManager == nullptr) return;
    meetupManager->SetCurrentRivalIndex(rivalIndex);
    // Read back because the manager clamps what it stores to 0..4, and the displays and MoveCamera
    // must use the clamped value.
    selected_ = meetupManager->CurrentRivalIndex();
    const CarSetupState* rival = meetupManager->GetSetupStateAtIndex(selected_);
    if (rival == nullptr || !meetupManager->playersCarSetupState) {
        Log::Errorf("MeetupMenuController SelectRival: no rival {} to show", selected_);
        return;
    }
    const CarSetupState& player = *meetupManager->playersCarSetupState;
    if (rivalInfoDisplayController != nullptr) rivalInfoDisplayController->UpdateCarInfo(*rival, player, selected_ + 1);
    if (rivalDifficultyDisplayController != nullptr) {
        rivalDifficultyDisplayController->SetDifficulty(
            GetDifficultyIndex(player.PerformanceRating, rival->PerformanceRating, DifficultyMults));
    }
    MoveCamera(noAnimation);
}

void MeetupMenuController::NextRival() {
    const int count = meetupManager != nullptr ? meetupManager->rivalCount() : 0;
    if (count > 0) SelectRival((selected_ + 1) % count, false);
}

void MeetupMenuController::PrevRival() {
    const int count = meetupManager != nullptr ? meetupManager->rivalCount() : 0;
    // Adding count before the remainder keeps the value from going negative: with five rivals,
    // index 0 goes to (0 + 4) % 5 = 4.
    if (count > 0) SelectRival((selected_ + count - 1) % count, false);
}

void MeetupMenuController::StartRace() { Leave(TrackSceneName); }

void MeetupMenuController::ToGarage() { Leave(GarageSceneName); }

void MeetupMenuController::Leave(std::string sceneName) {
    if (leaving_) return;
    leaving_ = true;
    if (closeShutter) closeShutter(LeaveDelay);
    StartRoutine(LoadAfterDelay(std::move(sceneName)), kLeaveRoutine);
}

Routine MeetupMenuController::LoadAfterDelay(std::string sceneName) {
    co_await WaitRealSeconds(LeaveDelay);
    engine().scenes().LoadScene(sceneName);
}

}  // namespace sr
