/*
 * Checks what happens to a car around its driving: placing, limits in the air, recovery from the
 * roof, crashes, layers, lights and interior. Most crash tests go through CrashFixture, which
 * builds a collision by hand and passes it straight to the controller, so the impact speed and the
 * obstacle's layer are exact; one test drives into a real wall instead. Sounds and sparks are
 * judged by counting the playing members of the car's pools.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/OneShotSound.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarLights.h"
#include "vehicle/CarStability.h"
#include "vehicle/CarTestRig.h"
#include "vehicle/InteriorSwitcher.h"

namespace sr {
namespace {

using testing::CarTestRig;

/// Crash sounds of the car's object that are playing, and (in `objects`) all of them, idle or not.
int PlayingCrashSounds(const GameObject& car, int* objects = nullptr) {
    int playing = 0;
    // The count is cleared first, so a caller can pass the same variable again.
    if (objects != nullptr) *objects = 0;
    for (Transform* child : car.transform().children()) {
        const GameObject& object = child->gameObject();
        // Sounds are found by object name among the car's direct children, so a renamed or
        // re-parented sound would not be counted. Destroyed objects are skipped because they may
        // still be listed.
        if (object.name() != "Crash Sound AudioSource" || object.isDestroyed()) continue;
        if (objects != nullptr) ++*objects;
        const auto* sound = object.GetComponent<OneShotSound>();
        if (sound != nullptr && sound->isPlaying()) ++playing;
    }
    return playing;
}

// Reads the pool through car.effects, which must not be null here.
int PlayingSparks(const VDK_CarControllerV3& car) {
    int playing = 0;
    for (ParticleSystem* spark : car.effects->contactSparkeList) playing += spark->isEmitting() ? 1 : 0;
    return playing;
}

TEST(CarPlacing, APlacedCarMovesOffAtItsSpawnVelocityOneStepLater) {
    for (float spawnVelocity : {0.0f, 20.0f}) {
        CarTestRig rig;
        VDK_CarControllerV3& car = rig.Spawn("S15", 0, true);
        rig.Settle();
        // The body and flags are put in the opposite state to the one placing must leave, so each
        // check below sees a real change.
        rig.body->SetIsKinematic(true);
        car.SetLimitCarJumping(true);
        car.HelperForcesEnabled = false;
        car.SpawnVelocity = spawnVelocity;
        car.StartCarPlacing();
        EXPECT_TRUE(rig.body->isKinematic()) << "nothing happens before the next physics step";
        rig.Frames(1);
        EXPECT_FALSE(rig.body->isKinematic());
        EXPECT_TRUE(rig.body->useGravity());
        EXPECT_FALSE(car.LimitCarJumping());
        EXPECT_TRUE(car.HelperForcesEnabled);
        // The spawn velocity is in metres per second: 20 becomes 72 km/h. The zero case shows that
        // a car can also be placed at rest.
        EXPECT_NEAR(rig.ForwardKmh(), spawnVelocity * 3.6f, 1e-3f);
        EXPECT_EQ(rig.body->angularVelocity(), Vector3(0.0f));
    }
}

TEST(CarJumpLimit, LimitingHoldsTheBodyDownAndSlowsItsTurning) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    car.SetLimitCarJumping(true);
    EXPECT_FLOAT_EQ(rig.body->maxAngularVelocity(), 0.5f);
    rig.body->SetVelocity(Vector3(0.0f, 6.0f, 10.0f));
    // Calling FixedUpdate directly runs the controller without a physics step, so gravity and
    // contacts cannot disturb the limited value. Vertical speed is held between -1 and 0.2.
    car.FixedUpdate();
    EXPECT_FLOAT_EQ(rig.body->velocity().y, 0.2f);
    rig.body->SetVelocity(Vector3(0.0f, -8.0f, 10.0f));
    car.FixedUpdate();
    EXPECT_FLOAT_EQ(rig.body->velocity().y, -1.0f);
    car.SetLimitCarJumping(false);
    EXPECT_FLOAT_EQ(rig.body->maxAngularVelocity(), VehicleSettings::Instance().maxAngularVelocity);
}

TEST(CarAirborne, ACarOffItsWheelsHasRollAndPitchRatesCappedAndCannotRiseFast) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15", 0, true, Quaternion(1, 0, 0, 0), 20.0f);
    rig.Frames(3);
    // All three rates start well above the 0.05 cap, so the yaw rate surviving shows that the cap
    // applies to roll and pitch alone.
    rig.body->SetAngularVelocity(Vector3(1.0f, 0.7f, -1.0f));
    rig.body->SetVelocity(Vector3(0.0f, 3.0f, 0.0f));
    rig.Frames(1);
    const Vector3 w = rig.body->angularVelocity();
    EXPECT_LE(std::fabs(w.x), 0.05f + 1e-4f);
    EXPECT_LE(std::fabs(w.z), 0.05f + 1e-4f);
    EXPECT_NEAR(w.y, 0.7f, 0.05f) << "the yaw rate is kept";
    EXPECT_LE(rig.body->velocity().y, 0.1f);
    EXPECT_FALSE(car.wheelsContacted);
}

TEST(CarRecovery, ACarOnItsRoofIsRightedAndLiftedAfterThreeSeconds) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15", 0, true, math::Euler(0.0f, 0.0f, 180.0f), 1.2f);
    rig.Seconds(1.5f);  // lands on its roof and comes to rest
    const float restingHeight = rig.carObject->transform().position().y;
    ASSERT_LT(rig.carObject->transform().up().y, -0.9f) << "the car lies on its roof";
    // Confirms that the car meets the condition for being stuck before waiting for the recovery;
    // otherwise a timeout would not tell which part failed.
    ASSERT_TRUE(CarStability::IsStuckTilted(car.speed, false, math::EulerAngles(rig.carObject->transform().rotation()).z));
    // The limit is just over the three-second delay, part of which may already have run while the
    // car came to rest.
    ASSERT_TRUE(rig.Until([&] { return rig.carObject->transform().up().y > 0.99f; }, 3.5f));
    EXPECT_GT(rig.carObject->transform().position().y, restingHeight + 2.5f) << "lifted 3 m to drop onto its wheels";
    // The timer must be back at zero, or the next rollover would be righted too early.
    EXPECT_FLOAT_EQ(car.resetTime, 0.0f);
    rig.Seconds(3.0f);
    EXPECT_GT(rig.carObject->transform().up().y, 0.95f) << "it lands on its wheels";
}

/// A collision as the physics layer reports it, against an object on `layer`.
struct CrashFixture {
    // The rig comes first, so it is destroyed last, after the members that point into its scene.
    CarTestRig rig;
    GameObject* other = nullptr;
    BoxCollider* otherCollider = nullptr;
    // The contact lives in the fixture, so it outlasts the collision returned by Hit. Each Hit
    // writes to this same array.
    std::array<ContactPoint, 1> contacts{};
    int callbacks = 0;

    explicit CrashFixture(int layer) {
        rig.Spawn("S15");
        rig.Settle();
        other = &rig.scene().CreateGameObject("Wall");
        other->SetLayer(layer);
        // The wall stands 50 m to the side, out of the car's way, so the hits come from the test
        // and not from the physics.
        other->transform().SetPosition(Vector3(50.0f, 1.0f, 0.0f));
        otherCollider = &other->AddComponent<BoxCollider>();
        // The callback captures this fixture's address, so a fixture must stay where it was built
        // and not be copied or moved.
        rig.car->onCollisionEnter = [this](const Collision&) { ++callbacks; };
    }
    Collision Hit(float relativeSpeed) {
        contacts[0].point = Vector3(0.5f, 0.4f, 2.0f);
        contacts[0].otherCollider = otherCollider;
        Collision c;
        c.gameObject = other;
        c.collider = otherCollider;
        // The velocity points along one axis, so its length is exactly the speed asked for.
        c.relativeVelocity = Vector3(0.0f, 0.0f, -relativeSpeed);
        c.contacts = contacts;
        return c;
    }
};

TEST(CarCollisions, AKnockBelowThreeMetresPerSecondIsIgnored) {
    CrashFixture f(PhysicsLayers::kDefault);
    // 2.9 lies just under the threshold and the next test's 3.5 just over it. Below it even the
    // callback is skipped, not just the effects.
    f.rig.car->OnCollisionEnter(f.Hit(2.9f));
    EXPECT_EQ(f.callbacks, 0);
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject), 0);
    EXPECT_EQ(PlayingSparks(*f.rig.car), 0);
}

TEST(CarCollisions, ACrashCallsBackPlaysASoundAndFiresTheWholeIdleSparkPool) {
    CrashFixture f(PhysicsLayers::kDefault);
    f.rig.car->OnCollisionEnter(f.Hit(3.5f));
    EXPECT_EQ(f.callbacks, 1);
    ASSERT_EQ(PlayingCrashSounds(*f.rig.carObject), 1);
    const OneShotSound* sound = f.rig.car->effects->crashSound;
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->minDistance, 5.0f);
    EXPECT_FLOAT_EQ(sound->maxDistance, 20.0f);
    EXPECT_FALSE(sound->loop);
    // One contact starts the whole pool because all of it was idle, and each spark is moved to the
    // contact point.
    EXPECT_EQ(PlayingSparks(*f.rig.car), f.rig.car->effects->maximumContactSparkle);
    for (ParticleSystem* spark : f.rig.car->effects->contactSparkeList) {
        EXPECT_TRUE(spark->emissionEnabled);
        EXPECT_EQ(spark->transform().position(), Vector3(0.5f, 0.4f, 2.0f));
    }
    f.rig.Seconds(3.0f);
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject), 0) << "the sound goes quiet when it has played";
}

TEST(CarCollisions, CrashSoundsComeFromTheCarsPoolAndABusyPoolRestartsItsOldestSound) {
    CrashFixture f(PhysicsLayers::kDefault);
    const CarEffects& effects = *f.rig.car->effects;
    const int pool = effects.maximumCrashSounds;
    ASSERT_GE(pool, 2);
    // Remembers which sound each crash used, in order, so the oldest is at the front.
    std::vector<const OneShotSound*> played;
    for (int i = 0; i < pool; ++i) {
        f.rig.car->OnCollisionEnter(f.Hit(8.0f));
        played.push_back(effects.crashSound);
        // Without these steps the sounds would all have the same age and the oldest could not be
        // told apart.
        f.rig.Frames(2);  // each starts a little later than the one before
    }
    int objects = 0;
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject, &objects), pool) << "overlapping crashes each get a sound";
    EXPECT_EQ(objects, pool) << "no sound object made at a crash";
    const float oldest = played.front()->elapsed();
    ASSERT_GT(oldest, played.back()->elapsed());
    // One crash more than the pool can hold: the front sound is taken over and its elapsed time
    // starts again.
    f.rig.car->OnCollisionEnter(f.Hit(8.0f));
    EXPECT_EQ(effects.crashSound, played.front()) << "the sound that started first starts again";
    EXPECT_LT(effects.crashSound->elapsed(), oldest);
    f.rig.Seconds(3.0f);
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject, &objects), 0);
    EXPECT_EQ(objects, pool) << "the pool stays for the next crashes";
    f.rig.car->OnCollisionEnter(f.Hit(8.0f));
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject), 1) << "an idle pool plays again";
}

TEST(CarCollisions, SilentObstaclesSparkButMakeNoCrashSound) {
    CrashFixture f(PhysicsLayers::kSilentObstacles);
    f.rig.car->OnCollisionEnter(f.Hit(8.0f));
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject), 0);
    // The layer silences the sound alone; the callback and the full set of sparks stay.
    EXPECT_EQ(PlayingSparks(*f.rig.car), f.rig.car->effects->maximumContactSparkle);
}

TEST(CarCollisions, ACarWithoutItsEffectsStillReportsCrashesAndKeepsItsLightsAndInteriorAlone) {
    CrashFixture f(PhysicsLayers::kDefault);
    // The reference is taken before the pointer is cleared, so the effects can still be inspected
    // to show that the controller left them alone.
    const CarEffects& effects = *f.rig.car->effects;
    f.rig.car->effects = nullptr;  // a bare controller, as on a hand-made car object
    f.rig.car->OnCollisionEnter(f.Hit(8.0f));
    EXPECT_EQ(f.callbacks, 1);
    EXPECT_EQ(PlayingCrashSounds(*f.rig.carObject), 0);
    for (ParticleSystem* spark : effects.contactSparkeList) EXPECT_FALSE(spark->isEmitting());
    f.rig.car->ActivateLights(true, 5.0f);
    EXPECT_FALSE(effects.lightsController->IsFrontLightOn());
    f.rig.car->SwitchInterior(true);
    // High interior is requested, yet the car still reports low, because without its effects there
    // is nothing to switch.
    EXPECT_TRUE(f.rig.car->IsLowInterior());
    EXPECT_TRUE(effects.interiorSwitcher->isLowInterior);
}

TEST(CarCollisions, DrivingIntoAWallIsACrash) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    int crashes = 0;
    car.onCollisionEnter = [&](const Collision&) { ++crashes; };
    GameObject& wall = rig.scene().CreateGameObject("Wall");
    wall.transform().SetPosition(Vector3(0.0f, 1.0f, 40.0f));
    // 20 m wide, so a car that drifts a little on the 40 m run still hits it.
    wall.AddComponent<BoxCollider>().SetSize(Vector3(20.0f, 2.0f, 1.0f));
    rig.Settle();
    rig.Pedals(1.0f, 0.0f);
    ASSERT_TRUE(rig.Until([&] { return crashes > 0; }, 10.0f));
    EXPECT_NE(car.effects->crashSound, nullptr);
    EXPECT_GT(PlayingSparks(car), 0);
}

TEST(CarLayers, ACarInsideAnotherCarsTriggerTurnsSeeThrough) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    GameObject& zone = rig.scene().CreateGameObject("OtherCar");
    zone.SetLayer(PhysicsLayers::kCars);
    BoxCollider& trigger = zone.AddComponent<BoxCollider>();
    int entered = 0;
    car.onTriggerEnter = [&](Collider&) { ++entered; };
    // The callback is called directly, so the zone needs no overlap with the car.
    car.OnTriggerEnter(trigger);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(car.CarBody->layer(), PhysicsLayers::kSeeThroughCarVisuals);
    for (Transform* t : car.CarBodyObjects) EXPECT_EQ(t->gameObject().layer(), PhysicsLayers::kSeeThroughCarVisuals);
    const Transform* firstModel = car.WheelTransformsHolder->transform().GetChild(0);
    // The layer must also reach objects nested below the wheel models, or those parts would stay
    // on the old one.
    EXPECT_EQ(firstModel->GetChild(0)->gameObject().layer(), PhysicsLayers::kSeeThroughCarVisuals);
    car.OnTriggerExit(trigger);
    EXPECT_EQ(car.CarBody->layer(), PhysicsLayers::kCars);

    car.SetCollidersLayer(14);
    // The layer must reach both the wheel colliders and the body colliders under their holder.
    EXPECT_EQ(car.FrontLeftWheelCollider->gameObject().layer(), 14);
    EXPECT_EQ(car.collidersHolder->transform().GetChild(0)->gameObject().layer(), 14);
}

TEST(CarParts, CameraPivotWheelHeightInteriorAndLights) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15", 0, false);
    const CarBodyShape& shape = rig.Specs("S15").BodyShape;
    car.InitializeCameraRotationCenter(0.0f);
    ASSERT_NE(car.CameraRotationCenter, nullptr);
    // An argument of 0 puts the pivot half a wheelbase ahead of the centre; the second call, with
    // 2, moves it the same distance behind.
    EXPECT_NEAR(car.CameraRotationCenter->localPosition().z, 0.5f * shape.wheelbase, 1e-4f);
    car.InitializeCameraRotationCenter(2.0f);
    EXPECT_NEAR(car.CameraRotationCenter->localPosition().z, -0.5f * shape.wheelbase, 1e-4f);
    EXPECT_EQ(car.CameraRotationCenter->gameObject().name(), "CameraRotationCenter");

    const CarChassis chassis = CarResources::ChassisFor(rig.Specs("S15"));
    // The distance runs from the car's origin down to the tyre's contact: the attachment height is
    // subtracted because it is measured upwards, and the suspension travel and wheel radius are
    // added.
    EXPECT_NEAR(car.GetCenterToWheelsDistance(),
                chassis.wheelRadius - chassis.attachY + chassis.suspensionDistance, 1e-4f);

    LogCapture log;
    car.SwitchInterior(true);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "ActivateHighInterior"));
    EXPECT_FALSE(car.IsLowInterior());
    // The car must follow the steering wheel of the interior now shown, or it would keep turning
    // the hidden one.
    EXPECT_EQ(car.SteeringWheel, &car.effects->interiorSwitcher->HighSteeringWheel->transform());
    EXPECT_FALSE(car.effects->interiorSwitcher->LowInterior->activeSelf());
    car.SwitchInterior(false);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "ActivateLowInterior"));
    EXPECT_TRUE(car.IsLowInterior());

    Light* light = car.effects->lightsController->FrontLight;
    const float intensity = light->intensity;
    // A negative intensity means keep the present one; the 5 passed below replaces it.
    car.ActivateLights(true, -1.0f);
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(light->intensity, intensity);
    car.ActivateLights(true, 5.0f);
    EXPECT_FLOAT_EQ(light->intensity, 5.0f);
    car.ActivateLights(false, -1.0f);
    EXPECT_FALSE(light->enabled());
}

}  // namespace
}  // namespace sr
