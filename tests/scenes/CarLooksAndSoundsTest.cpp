/*
 * Spawns cars in a physics test rig and checks how they look and sound: paint and rim materials,
 * wheel models, the see-through look, lamps, engine note and one-shot sounds. The looks tests hand
 * a car record to CarVisuals through Dress and then read the materials and transforms it produced;
 * the audio test gives CarAudio a sound bank and reads the audio sources. Changes to pedals,
 * layers or lights show up in these components only as the rig steps, so the tests run frames
 * between a change and its check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/EngineSoundSource.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/OneShotSound.h"
#include "scenes/CarAudio.h"
#include "scenes/CarVisuals.h"
#include "scenes/RaceSoundBank.h"
#include "vehicle/CarEffects.h"
#include "vehicle/CarLights.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

using testing::CarTestRig;

// A paint type as a car record spells it, paired with the finish it must lead to.
struct FinishCase {
    const char* stored;
    PaintFinish finish;
};

class CarLooks : public ::testing::TestWithParam<FinishCase> {};

// Body and rims get the same finish but different colours, so one expected material serves both
// while a mix-up of the two colours would still fail.
TEST_P(CarLooks, BodyAndRimsTakeTheRecordsFinishesAndColours) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    // A copy, so the paint set below leaves the rig's own record as it was.
    CarData record = rig.record;
    record.bodyPaintType = GetParam().stored;
    record.bodyColor = Color{0.1f, 0.6f, 0.2f, 1.0f};
    record.frontRimsPaintType = GetParam().stored;
    record.frontRimsColor = Color{0.9f, 0.8f, 0.1f, 1.0f};
    auto& looks = car.gameObject().AddComponent<CarVisuals>();
    looks.Dress(*car.carSpecs, record);
    ASSERT_TRUE(looks.dressed());
    // The record holds colours as picked; the renderer lights their linear values.
    const Color bodyLinear = record.bodyColor.ToLinear();
    const Color rimLinear = record.frontRimsColor.ToLinear();
    const Material expected =
        Material::Paint(GetParam().finish, Vector4(bodyLinear.r, bodyLinear.g, bodyLinear.b, 1.0f));
    const Material& body = *looks.bodyPaint();
    // The comparison is exact, so the paint must come from the same linear conversion as the
    // expected material; using the picked colour directly would fail here.
    EXPECT_EQ(body.color, expected.color);
    EXPECT_EQ(body.specular, expected.specular);
    EXPECT_EQ(body.reflectivity, expected.reflectivity);
    EXPECT_EQ(body.metallic, expected.metallic);
    EXPECT_EQ(body.clearCoat, expected.clearCoat);
    // The front rims wear the front rim paint.
    Transform* rimPart = car.transform().Find("FL Model")->Find("Wheel")->Find(record.currentFrontRims);
    // Find gives null when no child carries the name, so this fails if the wheel holds no part
    // named after the record's current front rims.
    ASSERT_NE(rimPart, nullptr);
    const auto* rim = rimPart->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->material(0)->color, Vector4(rimLinear.r, rimLinear.g, rimLinear.b, 1.0f));
    // The body's expected value can be reused because both parts have the same finish; this counts
    // on specular not depending on the colour.
    EXPECT_EQ(rim->material(0)->specular, expected.specular);
}

// The last row stores a word that matches none of the four finishes above it and expects Gloss as
// the fallback. The stored word also becomes the test's name suffix, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Finishes, CarLooks,
                         ::testing::Values(FinishCase{"GLOSS", PaintFinish::Gloss},
                                           FinishCase{"METALLIC", PaintFinish::Metallic},
                                           FinishCase{"MATTE", PaintFinish::Matte},
                                           FinishCase{"CHROME", PaintFinish::Chrome},
                                           FinishCase{"SPARKLY", PaintFinish::Gloss}),
                         [](const auto& info) { return std::string(info.param.stored); });

TEST(CarVisualsTest, WheelsFollowThePhysicsWheelsAndTheCarGoesSeeThroughOnItsLayer) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("E30");
    auto& looks = car.gameObject().AddComponent<CarVisuals>();
    looks.Dress(*car.carSpecs, rig.record);
    rig.Settle();
    // The front rims' name is looked up at the rear wheels too, so the rig's record must yield a
    // part of that name at all four corners.
    for (const char* name : {"FL Model", "FR Model", "RL Model", "RR Model"}) {
        Transform* holder = car.transform().Find(name);
        Transform* rim = holder->Find("Wheel")->Find(rig.record.currentFrontRims);
        ASSERT_NE(rim, nullptr) << name;
        ASSERT_NE(rim->gameObject().GetComponent<MeshRenderer>(), nullptr) << name;
        EXPECT_LT(glm::distance(rim->position(), holder->position()), 1e-4f) << "the rim sits on its wheel";
        // Left rims turn round to show their face outwards.
        const float outward = glm::dot(rim->right(), car.transform().right());
        // The second letter of the holder's name gives the side: "FL Model" expects -1, a rim
        // turned round, and "FR Model" expects 1. The 0.05 leaves room for a tilt of about 18
        // degrees, whose cosine is 0.95.
        EXPECT_NEAR(outward, name[1] == 'L' ? -1.0f : 1.0f, 0.05f) << name;
    }
    ASSERT_FALSE(looks.isSeeThrough());
    EXPECT_EQ(looks.bodyRenderer()->material(0)->blend, BlendMode::Opaque);

    // The flag and the layer are both set before the frame runs, as the look is brought up to date
    // during a frame and not by these two lines.
    car.enableCarTransparent = true;
    car.SetVisualsLayer(PhysicsLayers::kSeeThroughCarVisuals);
    rig.Frames(1);
    EXPECT_TRUE(looks.isSeeThrough());
    EXPECT_EQ(looks.bodyRenderer()->gameObject().layer(), PhysicsLayers::kSeeThroughCarVisuals);
    const Material& ghost = *looks.bodyRenderer()->material(0);
    EXPECT_EQ(ghost.blend, BlendMode::Transparent);
    EXPECT_FLOAT_EQ(ghost.color.w, CarVisuals::kSeeThroughAlpha);
    // Converting to Vector3 drops the alpha, which is the one colour component meant to differ.
    EXPECT_EQ(Vector3(ghost.color), Vector3(looks.bodyPaint()->color)) << "the same paint, only see-through";

    // Only the layer goes back while enableCarTransparent stays true, so leaving the see-through
    // layer must be enough to restore the opaque paint.
    car.SetVisualsLayer(PhysicsLayers::kCars);
    rig.Frames(1);
    EXPECT_FALSE(looks.isSeeThrough());
    EXPECT_EQ(looks.bodyRenderer()->material(0)->blend, BlendMode::Opaque);
}

/// Whether a car is dressed, and whether its wheel models should then ride on the physics wheels.
struct WheelModelCase {
    const char* name;
    bool dressed;
};

class WheelModels : public ::testing::TestWithParam<WheelModelCase> {};

// A drawn car's wheel models ride on the physics wheels while it drives; a car nobody
// draws leaves them where they were put and spends nothing on them each frame.
TEST_P(WheelModels, FollowThePhysicsWheelsOnlyWhileDrawn) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("E30");
    if (GetParam().dressed) car.gameObject().AddComponent<CarVisuals>().Dress(*car.carSpecs, rig.record);
    rig.Settle();
    // A reference to the live transform, so the later reads see where it is after the drive, while
    // the three copies below keep the settled pose.
    Transform& model = *car.RearLeftWheelCollider->wheelModel;
    const Vector3 placed = model.localPosition();
    const Quaternion turned = model.localRotation();
    const Vector3 before = model.position();
    rig.Pedals(1.0f, 0.0f, 0.5f);
    rig.Seconds(2.0f);
    // Without real movement the undressed case would pass for the wrong reason, so the test stops
    // here if the car hardly drove.
    ASSERT_GT(rig.SpeedKmh(), 10.0f);
    Vector3 pose;
    Quaternion rotation;
    car.RearLeftWheelCollider->wheelCollider->GetWorldPose(pose, rotation);
    ASSERT_GT(glm::distance(pose, before), 1.0f) << "the car has moved on";
    if (GetParam().dressed) {
        EXPECT_LT(glm::distance(model.position(), pose), 1e-3f);
        // A quaternion and its negative describe the same rotation, hence the absolute value. A
        // dot product of 0.9999 allows a difference of roughly 1.6 degrees.
        EXPECT_GT(std::fabs(glm::dot(model.rotation(), rotation)), 0.9999f) << "spun with the wheel";
    } else {
        // Carried along with the car, but never moved on it.
        EXPECT_EQ(model.localPosition(), placed);
        EXPECT_EQ(model.localRotation(), turned);
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, WheelModels,
                         ::testing::Values(WheelModelCase{"Dressed", true}, WheelModelCase{"Bare", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarVisualsTest, TheLampsGlowWhileTheFrontLightIsOn) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    auto& looks = car.gameObject().AddComponent<CarVisuals>();
    looks.Dress(*car.carSpecs, rig.record);
    const auto* lamps = car.transform().Find("Lamps")->gameObject().GetComponent<MeshRenderer>();
    // Switching the lights off first gives a known dark state, so the glow checked later must come
    // from the second call.
    car.ActivateLights(false, -1.0f);
    rig.Frames(1);
    EXPECT_EQ(lamps->material(0)->emission, Vector3(0.0f));
    car.ActivateLights(true, -1.0f);
    rig.Frames(1);
    EXPECT_GT(lamps->material(0)->emission.x, 1.0f);
    EXPECT_GT(lamps->material(1)->emission.x, 1.0f) << "the tail lamps light up too";
    EXPECT_FLOAT_EQ(car.effects->lightsController->FrontLight->intensity, CarVisuals::kHeadlightIntensity);
}

TEST(CarAudioTest, TheEngineNoteFollowsTheCarAndOneShotsPlayTheirClips) {
    AudioSystem audio(AudioOptions{.openDevice = false});  // outlives the rig's engine
    // Declared before the rig because CarAudio is given its address; locals are destroyed in
    // reverse order, so the bank outlives the car.
    const RaceSoundBank sounds;
    CarTestRig rig;
    rig.engine.AddSystem(audio);
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    auto& sound = car.gameObject().AddComponent<CarAudio>();
    sound.sounds = &sounds;
    rig.Settle();
    ASSERT_NE(sound.engine(), nullptr);
    EXPECT_TRUE(sound.engine()->isActiveAndEnabled()) << "the engine runs";
    // At rest the note does not drop below the car's minimum revs, even if engineRPM itself does.
    EXPECT_NEAR(sound.engine()->rpm(), std::max(car.engineRPM, car.minEngineRPM), 1.0f);
    EXPECT_TRUE(sound.engine()->onLoadSource()->isPlaying());
    EXPECT_GT(audio.mixer().lastSourceCount(), 0) << "the mixer hears the engine";

    rig.Pedals(1.0f, 0.0f);
    rig.Seconds(1.0f);
    EXPECT_NEAR(sound.engine()->load(), 1.0f, 1e-3f);
    // No minimum is applied here, so after a second at full throttle the note has to match the
    // engine's own revs.
    EXPECT_NEAR(sound.engine()->rpm(), car.engineRPM, 1.0f);

    // A single-use sound request of the car gets its clip from the bank and lives as long as it.
    const int before = sound.oneShotsStarted();
    OneShotSound& crash =
        OneShotSound::Create(car.gameObject(), "Single Crash AudioSource", "crash_2", 1.0f, 5.0f, 20.0f);
    // Used only while the clip is still playing. The object goes away afterwards, so the later
    // check looks it up by name instead of touching this reference.
    GameObject& crashObject = crash.gameObject();
    rig.Frames(1);
    EXPECT_EQ(sound.oneShotsStarted(), before + 1);
    const auto* source = crashObject.GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, sounds.Find("crash_2"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(crash.clipLength, sounds.Find("crash_2")->length());
    // The extra tenth of a second carries the rig safely past the end of the clip before the
    // removal is checked.
    rig.Seconds(sounds.Find("crash_2")->length() + 0.1f);
    EXPECT_EQ(car.transform().Find("Single Crash AudioSource"), nullptr)
        << "a single-use sound goes when it has played";

    // The car's own crash sounds are pooled: a play again restarts the same source with the new clip.
    ASSERT_FALSE(car.effects->crashSoundPool.empty());
    // Unlike the single-use sound, this one stays after playing, so the reference and its source
    // remain usable through both rounds.
    OneShotSound& pooled = *car.effects->crashSoundPool.front();
    auto* pooledSource = pooled.gameObject().GetComponent<AudioSource>();
    ASSERT_NE(pooledSource, nullptr) << "the pooled sound brings its source";
    for (const char* clip : {"crash_1", "crash_3"}) {
        pooled.clip = clip;
        pooled.Play();
        rig.Frames(3);
        EXPECT_EQ(pooledSource->clip, sounds.Find(clip));
        EXPECT_TRUE(pooledSource->isPlaying());
        EXPECT_LT(pooledSource->time(), 0.1f) << "from the start";
    }
    EXPECT_EQ(pooled.gameObject().GetComponent<AudioSource>(), pooledSource);
    // One single-use sound plus two plays of the pooled one: each restart counts as a start,
    // although no new source is made.
    EXPECT_EQ(sound.oneShotsStarted(), before + 3);
}

}  // namespace
}  // namespace sr
