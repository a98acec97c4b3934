/*
 * Watches the sessions for newly spawned cars and dresses them as they appear. LateUpdate compares
 * each session's car pointers with the last ones it handled, and a change sends the car through
 * Bind, which adds the visuals and, when there is a sound bank, the audio. A player's car then
 * gets its speed streaks as well. The remembered pointers serve only for comparison and are not
 * dereferenced here.
 */
#include "scenes/RaceVisualsBinder.h"

#include "car/CarSpecs.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/render/ParticleSystem.h"
#include "race/FreeDriveSessionController.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/CarAudio.h"
#include "scenes/CarVisuals.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void RaceVisualsBinder::Bind(VDK_CarControllerV3& car, float engineVolume) {
    // The visuals component doubles as the mark of a car already bound.
    if (car.GetComponent<CarVisuals>() != nullptr) return;
    if (car.carSpecs == nullptr) {
        Log::Errorf("RaceVisualsBinder: the car '{}' has no specification to shape it by",
                    car.gameObject().name());
        return;
    }
    // The tuning controller holds the record the car was spawned with (its paint and rims).
    const CarTuningController* tuning = car.tuningController;
    // A car with no tuning controller is dressed from a default record.
    const CarData record = tuning != nullptr ? tuning->carData : CarData{};
    car.gameObject().AddComponent<CarVisuals>().Dress(*car.carSpecs, record);
    if (sounds != nullptr) {
        auto& audio = car.gameObject().AddComponent<CarAudio>();
        audio.sounds = sounds;
        audio.car = &car;
        audio.engineVolume = engineVolume;
    }
}

void RaceVisualsBinder::ShowSpeedStreaks(VDK_CarControllerV3& car) {
    Transform* holder = car.transform().Find("SpeedParticles");
    auto* streaks = holder != nullptr ? holder->gameObject().GetComponent<ParticleSystem>() : nullptr;
    if (streaks == nullptr) return;
    // Faint streaks of air rushing past; the car's speed controller sets their pace and size.
    // Thrown back over the car from its roof, they stream past the camera behind it.
    holder->SetLocalPosition(Vector3(0.0f, 1.6f, 0.0f));
    holder->SetLocalRotation(math::Euler(-20.0f, 180.0f, 0.0f));
    streaks->emissionRate = 10.0f;
    streaks->startLifetime = 0.9f;
    streaks->startSpeed = 6.0f;
    streaks->spreadAngle = 55.0f;
    // Without gravity or drag, a streak at these values covers 6.0 * 0.9 = 5.4 units before it
    // dies.
    streaks->gravityScale = 0.0f;
    streaks->drag = 0.0f;
    streaks->stretch = 0.25f;
    streaks->startColor = Vector4(0.85f, 0.9f, 1.0f, 0.03f);
    streaks->endColor = Vector4(0.85f, 0.9f, 1.0f, 0.0f);
    streaks->Play();
}

void RaceVisualsBinder::LateUpdate() {
    if (freeDriveSession != nullptr && freeDriveSession->playersCar != nullptr &&
        freeDriveSession->playersCar != player_) {
        // Remembered before binding, so a car that Bind refuses for want of a specification is
        // logged once and not every frame.
        player_ = freeDriveSession->playersCar;
        Bind(*freeDriveSession->playersCar, playerEngineVolume);
        ShowSpeedStreaks(*freeDriveSession->playersCar);
    }
    if (session == nullptr) return;
    if (session->playersCar != nullptr && session->playersCar != player_) {
        player_ = session->playersCar;
        Bind(*session->playersCar, playerEngineVolume);
        ShowSpeedStreaks(*session->playersCar);
    }
    if (session->botCar != nullptr && session->botCar != bot_) {
        bot_ = session->botCar;
        Bind(*session->botCar, botEngineVolume);
    }
}

}  // namespace sr
