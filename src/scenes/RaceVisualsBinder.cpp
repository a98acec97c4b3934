#include "scenes/RaceVisualsBinder.h"

#include "car/CarSpecs.h"
#include "platform/core/Log.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/CarAudio.h"
#include "scenes/CarVisuals.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void RaceVisualsBinder::Bind(VDK_CarControllerV3& car, float engineVolume) {
    if (car.GetComponent<CarVisuals>() != nullptr) return;
    if (car.carSpecs == nullptr) {
        Log::Errorf("RaceVisualsBinder: the car '{}' has no specification to shape it by", car.gameObject().name());
        return;
    }
    // The tuning controller holds the record the car was spawned with (its paint and rims).
    const CarTuningController* tuning = car.tuningController;
    const CarData record = tuning != nullptr ? tuning->carData : CarData{};
    car.gameObject().AddComponent<CarVisuals>().Dress(*car.carSpecs, record);
    if (sounds != nullptr) {
        auto& audio = car.gameObject().AddComponent<CarAudio>();
        audio.sounds = sounds;
        audio.car = &car;
        audio.engineVolume = engineVolume;
    }
}

void RaceVisualsBinder::LateUpdate() {
    if (session == nullptr) return;
    if (session->playersCar != nullptr && session->playersCar != player_) {
        player_ = session->playersCar;
        Bind(*session->playersCar, playerEngineVolume);
    }
    if (session->botCar != nullptr && session->botCar != bot_) {
        bot_ = session->botCar;
        Bind(*session->botCar, botEngineVolume);
    }
}

}  // namespace sr
