/*
 * Sets up a two-car face-off and leads it into a race. Start parks and labels the player's current
 * car, asks the match maker for an opponent and does the same for it, then hands ToRace to the
 * countdown as its end callback, or calls it directly when no countdown is set. Update copies the
 * countdown's text each frame. The race and garage exits run under the same routine name and share
 * leaving_, so whichever sets that flag first decides the scene.
 */
#include "matchmaking/PreRaceMenuController.h"

#include <string>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "car/CarSpecs.h"
#include "car/PerformanceRatingColorList.h"
#include "car/PlayerCarList.h"
#include "matchmaking/MatchMaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

namespace {
constexpr const char* kLeaveRoutine = "leave";
}

void PreRaceMenuController::ShowRating(const CarSetupState& state, Text* number, Text* level, Image* badge,
                                       Text* name) const {
    // One index picks both the level name and the badge colour, so the two agree; the colour list
    // needs an entry for each index this can return.
    const int classIndex = CarBalanceCalculationTools::CalculatePerformanceIndex(state.PerformanceRating);
    if (number != nullptr) number->text = std::to_string(state.PerformanceRating);
    if (level != nullptr)
        level->text = std::string(CarBalanceCalculationTools::PerformanceLevelNames[static_cast<std::size_t>(classIndex)]);
    if (badge != nullptr && performanceRatingColorList != nullptr) {
        const Color& c = performanceRatingColorList->PerformanceLevelColors[static_cast<std::size_t>(classIndex)];
        badge->color = Vector4(c.r, c.g, c.b, c.a);
    }
    if (name != nullptr && state.carSpecs != nullptr)
        name->text = state.carSpecs->DisplayName.empty() ? state.carSpecs->CarId : state.carSpecs->DisplayName;
}

void PreRaceMenuController::Start() {
    engine().time().SetTimeScale(1.0f);
    if (playerCarList != nullptr) {
        const std::string& id = playerCarList->CurrentCarID();
        const std::optional<CarSetupState> player = playerCarList->GetCarSetupStateById(id);
        const CarData* record = playerCarList->carDatabase().Find(id);
        // Both the setup and the record are needed, since parkCar takes the two together; the
        // opponent is still drawn when either is absent.
        if (player && record != nullptr) {
            if (parkCar && PlayerSpawnPoint != nullptr) PlayersCar = parkCar(*player, *record, *PlayerSpawnPoint, ActivateCarLights);
            ShowRating(*player, playersCarPR, playersCarPRLevel, playersCarPRImage, playersCarName);
        } else {
            Log::Errorf("PreRaceMenuController: the current car '{}' has no setup to show", id);
        }
    }
    // A new draw each time the screen opens; the battle asks again and gets the same opponent.
    const CarSetupState* opponent = matchMaker != nullptr ? matchMaker->GetNewOpponent() : nullptr;
    if (opponent != nullptr) {
        if (parkCar && OpponentSpawnPoint != nullptr && opponent->carData != nullptr)
            OpponentsCar = parkCar(*opponent, *opponent->carData, *OpponentSpawnPoint, ActivateCarLights);
        ShowRating(*opponent, opponentsCarPR, opponentsCarPRLevel, opponentsCarPRImage, opponentsCarName);
    } else {
        Log::Error("PreRaceMenuController: no tournament opponent to show");
    }
    if (openShutter) openShutter(kShutterSeconds);
    if (startCountdown) {
        startCountdown(kCountdownSeconds, kGoSeconds, [this] { ToRace(); });
    } else {
        ToRace();
    }
}

void PreRaceMenuController::Update() {
    if (countdownText != nullptr && currentCountdownText) countdownText->text = currentCountdownText();
}

void PreRaceMenuController::ToRace() {
    if (countdownEnded_ || leaving_) return;
    // leaving_ is still false after this, so ToGarage keeps working during the kRaceDelay wait;
    // countdownEnded_ alone blocks a second race routine.
    countdownEnded_ = true;
    StartRoutine(LoadAfterCountdown(), kLeaveRoutine);
}

void PreRaceMenuController::ToGarage() {
    if (leaving_) return;
    leaving_ = true;
    // Ends a race routine still in its first wait, before the garage routine takes over the same
    // name.
    StopRoutine(kLeaveRoutine);
    if (closeShutter) closeShutter(kShutterSeconds);
    StartRoutine(LoadAfterDelay(GarageSceneName), kLeaveRoutine);
}

Routine PreRaceMenuController::LoadAfterCountdown() {
    co_await WaitRealSeconds(kRaceDelay);
    if (leaving_) co_return;
    // From here the garage button has no effect: ToGarage returns early, and the race scene loads
    // once the shutter time is over.
    leaving_ = true;
    if (closeShutter) closeShutter(kShutterSeconds);
    co_await WaitRealSeconds(kShutterSeconds);
    engine().scenes().LoadScene(TrackSceneName);
}

Routine PreRaceMenuController::LoadAfterDelay(std::string sceneName) {
    co_await WaitRealSeconds(kShutterSeconds);
    engine().scenes().LoadScene(sceneName);
}

}  // namespace sr
