/*
 * Drives an orbiting camera, a spinning object and a pivot rig through engine frames and reads
 * back their angles, distances and positions. The fixtures register a scene whose builder fills in
 * the component pointers, load it and run two frames before a test body starts. Scripted touches
 * go through the input system and take effect when a frame runs, so the tests alternate touch
 * steps with frames. Other tests call the components' methods or set their fields directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "camera/CamRotator.h"
#include "camera/MouseOrbitImproved.h"
#include "camera/UniversalOrbitCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/Rigidbody.h"

namespace sr {
namespace {

/// The orbit camera round a target at the origin, on a 1366-pixel-wide screen, with touches.
class OrbitCamera : public ::testing::Test {
protected:
    OrbitCamera() {
        input.SetScreenSize({1366.0f, 768.0f});
        engine.AddSystem(input);
        // The pointers stay null until this builder runs, so the load and the frames below must
        // come before a test uses them.
        engine.scenes().RegisterScene("Orbit", [this](Scene& scene) {
            target = &scene.CreateGameObject("Target").transform();
            orbit = &scene.CreateGameObject("Camera").AddComponent<MouseOrbitImproved>();
            orbit->input = &input;
            orbit->target = target;
            // A delay far longer than the tests run keeps the camera from turning by itself and
            // adding to the angles they measure.
            orbit->idleDelay = 1000.0f;
        });
        engine.scenes().LoadScene("Orbit");
        engine.RunFrames(2);
    }

    // Declaration order matters: input is built on source, and the engine, declared after both, is
    // destroyed before the systems it was given.
    ScriptedInputSource source;
    InputSystem input{source};
    Engine engine;
    Transform* target = nullptr;
    MouseOrbitImproved* orbit = nullptr;
};

TEST_F(OrbitCamera, AFingerMoving20PixelsAFrameTurnsTwelveDegreesAtTheDefaultDistance) {
    EXPECT_FLOAT_EQ(orbit->screenScale, 1.0f);  // 1366 / 1366
    const float yaw = orbit->x;
    source.Touch(0, InputEvent::Type::TouchDown, {600.0f, 400.0f});
    engine.RunFrames(1);
    orbit->OnPointerDown();
    for (int i = 1; i <= 3; ++i) {
        source.Touch(0, InputEvent::Type::TouchMove, {600.0f + 20.0f * static_cast<float>(i), 400.0f});
        engine.RunFrames(1);
    }
    // Three frames of 20 pixels make 60 pixels, and 36 degrees over 60 pixels is 0.6 degrees a
    // pixel.
    EXPECT_NEAR(orbit->x - yaw, 36.0f, 1e-3f);
    // The camera stands `distance` from the target, on the side the yaw turns it to.
    const Vector3 camera = orbit->transform().position();
    EXPECT_NEAR(glm::length(camera - target->position()), 5.0f, 1e-3f);

    // Released: frozen where it is, even while the finger keeps moving.
    orbit->OnPointerUp();
    // Taken after the release, so the frames below must add nothing to it although the finger
    // jumps from 660 to 800.
    const float frozen = orbit->x;
    source.Touch(0, InputEvent::Type::TouchMove, {800.0f, 400.0f});
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(orbit->x, frozen);
    EXPECT_EQ(orbit->transform().position(), camera);
}

// One drag step: the pitch before it, the movement, and the pitch expected once wrapping and
// clamping are done.
struct PitchCase {
    const char* name;
    float start;
    float pointerY;  ///< one drag step's pointer movement (up is positive)
    float pitch;
};

class OrbitPitch : public OrbitCamera, public ::testing::WithParamInterface<PitchCase> {};

// Sets the pitch and calls ApplyDrag without running a frame, so a row depends on its own numbers
// and not on time or touches.
TEST_P(OrbitPitch, StaysWithinItsLimits) {
    const PitchCase& c = GetParam();
    orbit->y = c.start;
    orbit->ApplyDrag(0.0f, c.pointerY);
    EXPECT_NEAR(orbit->y, c.pitch, 1e-4f);
}

// One unit of pointer movement changes the pitch by 2.4 degrees the other way, within -20 to 80.
// From 10, a movement of -1 gives 12.4; from 70, -10 would give 94 and stops at 80; from 0, 20
// would give -48 and stops at -20. A start of 370 loses one turn and becomes 10, already within
// the limits.
INSTANTIATE_TEST_SUITE_P(
    Limits, OrbitPitch,
    ::testing::Values(PitchCase{"DraggingDownLooksFromHigher", 10.0f, -1.0f, 12.4f},
                      PitchCase{"StopsAtTheTopLimit", 70.0f, -10.0f, 80.0f},
                      PitchCase{"StopsAtTheBottomLimit", 0.0f, 20.0f, -20.0f},
                      PitchCase{"AFullTurnBeyondIsWrappedOnceThenClamped", 370.0f, 0.0f, 10.0f}),
    [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

TEST_F(OrbitCamera, ZoomIsClampedAndTwoFingersPinchInsteadOfTurning) {
    orbit->ApplyScroll(10.0f);
    EXPECT_FLOAT_EQ(orbit->distance, orbit->distanceMin);
    orbit->ApplyScroll(-100.0f);
    EXPECT_FLOAT_EQ(orbit->distance, orbit->distanceMax);
    // Puts the distance back from the far limit, since the pinch result below is worked out from
    // 5.
    orbit->distance = 5.0f;

    const float yaw = orbit->x;
    // With the pointer held down, it is the second finger that must keep the yaw still, not a
    // missing press.
    orbit->OnPointerDown();
    source.Touch(0, InputEvent::Type::TouchDown, {500.0f, 400.0f});
    source.Touch(1, InputEvent::Type::TouchDown, {700.0f, 400.0f});
    engine.RunFrames(1);
    source.Touch(0, InputEvent::Type::TouchMove, {400.0f, 400.0f});
    source.Touch(1, InputEvent::Type::TouchMove, {800.0f, 400.0f});  // spread by 200 pixels: one scroll unit
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(orbit->x, yaw);
    EXPECT_NEAR(orbit->distance, 0.5f, 1e-3f);  // 5 - 5 * 1, held at the near limit
}

// The idle turn waits one second, then runs at 5 degrees a second: 3 s of frames leave 2 s of
// turning, or 10 degrees. The tolerance of 0.5 equals five frames at 0.1 degrees each.
TEST_F(OrbitCamera, TurnsSlowlyByItselfOnlyWhenLeftAlone) {
    orbit->idleDelay = 1.0f;
    orbit->idleSpeed = 5.0f;
    const float yaw = orbit->x;
    engine.RunFrames(150);  // 3 s
    EXPECT_NEAR(orbit->x - yaw, 10.0f, 0.5f);  // two seconds past the delay
    orbit->OnPointerDown();
    const float held = orbit->x;
    engine.RunFrames(150);  // 3 s
    EXPECT_FLOAT_EQ(orbit->x, held);  // a held finger with no movement keeps it still
}

TEST(OrbitCameraBody, ACameraWithABodyHasItsRotationFrozenAtStart) {
    Engine engine;
    Rigidbody* body = nullptr;
    engine.scenes().RegisterScene("Orbit", [&body](Scene& scene) {
        GameObject& camera = scene.CreateGameObject("Camera");
        body = &camera.AddComponent<Rigidbody>();
        // Set before the first frame so that the final check can tell adding the rotation flags
        // from replacing the whole mask.
        body->SetConstraints(kFreezePositionY);
        camera.AddComponent<MouseOrbitImproved>();
    });
    engine.scenes().LoadScene("Orbit");
    engine.RunFrames(2);
    // Rotation frozen on every axis; what the body had frozen before stays frozen.
    EXPECT_EQ(body->constraints(), kFreezeRotation | kFreezePositionY);
}

TEST(CamRotatorTest, SpinsAboutTheUpAxisBySpeedTimesTime) {
    Engine engine;
    CamRotator* rotator = nullptr;
    engine.scenes().RegisterScene("Spin", [&](Scene& scene) {
        rotator = &scene.CreateGameObject("Table").AddComponent<CamRotator>();
        rotator->speed = 30.0f;
    });
    engine.scenes().LoadScene("Spin");
    engine.RunFrames(1);
    // Read after one frame, so the difference covers just the next 100 frames: 30 degrees a second
    // for 2 s is 60. One frame is 0.6 degrees, within the tolerance.
    const float before = math::EulerAngles(rotator->transform().rotation()).y;
    engine.RunFrames(100);  // 2 s
    const float turned = math::EulerAngles(rotator->transform().rotation()).y - before;
    EXPECT_NEAR(turned, 60.0f, 1.0f);
}

/// The rig on a pivot with its camera as a child, and two targets to look at.
class UniversalOrbit : public ::testing::Test {
protected:
    UniversalOrbit() {
        engine.AddSystem(input);
        engine.scenes().RegisterScene("Rig", [this](Scene& scene) {
            first = &scene.CreateGameObject("First").transform();
            second = &scene.CreateGameObject("Second").transform();
            // Ten units along x from the first target, so the pivot's x alone shows which target
            // it has followed.
            second->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
            GameObject& pivot = scene.CreateGameObject("Pivot");
            GameObject& camera = scene.CreateGameObject("Camera", &pivot);
            rig = &pivot.AddComponent<UniversalOrbitCamera>();
            rig->input = &input;
            rig->cameraTransform = &camera.transform();
            rig->Target = first;
            rig->fadeTime = 0.2f;  // 10 frames of 20 ms
        });
        engine.scenes().LoadScene("Rig");
        engine.RunFrames(2);
    }

    ScriptedInputSource source;
    InputSystem input{source};
    Engine engine;
    Transform* first = nullptr;
    Transform* second = nullptr;
    UniversalOrbitCamera* rig = nullptr;
};

// The pair holds the lowest and highest angle, and two zeros mean no limit. The second half checks
// that a frame applies the tilt pair to the rotation itself: 90 comes back as 40.
TEST_F(UniversalOrbit, LimitsHoldUnlessBothAreZero) {
    EXPECT_FLOAT_EQ(UniversalOrbitCamera::Limit(200.0f, Vector2(0.0f)), 200.0f);
    EXPECT_FLOAT_EQ(UniversalOrbitCamera::Limit(50.0f, Vector2(-10.0f, 30.0f)), 30.0f);
    EXPECT_FLOAT_EQ(UniversalOrbitCamera::Limit(-40.0f, Vector2(-10.0f, 30.0f)), -10.0f);
    rig->tiltMinMax = Vector2(5.0f, 40.0f);
    rig->newRotation.x = 90.0f;
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(rig->newRotation.x, 40.0f);
}

TEST_F(UniversalOrbit, AFingerTurnsItTwoFingersDoNot) {
    const float yaw = rig->newRotation.y;
    source.Touch(0, InputEvent::Type::TouchDown, {500.0f, 400.0f});
    engine.RunFrames(1);
    source.Touch(0, InputEvent::Type::TouchMove, {550.0f, 400.0f});
    engine.RunFrames(1);
    // Yaw falls as the finger moves right: 50 pixels at 0.2 degrees each take away 10 degrees.
    EXPECT_NEAR(rig->newRotation.y - yaw, -50.0f * 0.2f, 1e-4f);
    const float turned = rig->newRotation.y;
    source.Touch(1, InputEvent::Type::TouchDown, {700.0f, 400.0f});
    engine.RunFrames(1);
    // The first finger travels 150 pixels from 550, which alone would turn the rig 30 degrees;
    // with a second finger down it must turn nothing.
    source.Touch(0, InputEvent::Type::TouchMove, {400.0f, 400.0f});
    source.Touch(1, InputEvent::Type::TouchMove, {900.0f, 400.0f});
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(rig->newRotation.y, turned);
}

// A fade takes 10 frames to cover the screen and about as many to clear. Five frames in, alpha is
// near 0.5 and the old target still holds. The second call resets alpha to zero, so it takes 10
// more frames, not 5, to reach the switch, and 11 further ones to finish clearing.
TEST_F(UniversalOrbit, ChangingTargetSwitchesAtFullColourAndAgainMidFadeRestartsFromClear) {
    engine.RunFrames(20);
    ASSERT_TRUE(rig->done);  // the opening fade has cleared
    rig->ChangeTarget(second);
    engine.RunFrames(5);
    EXPECT_NEAR(rig->alpha, 0.5f, 0.06f);
    EXPECT_EQ(rig->Target, first);  // not yet: the screen is not covered
    rig->ChangeTarget(second);  // again, mid-fade: it starts over from clear
    EXPECT_FLOAT_EQ(rig->alpha, 0.0f);
    engine.RunFrames(10);
    EXPECT_EQ(rig->Target, second);
    EXPECT_FALSE(rig->done);
    engine.RunFrames(11);
    EXPECT_TRUE(rig->done);
    // The target switches at once but the pivot moves over gradually, so it gets 0.8 s to come
    // within 0.05.
    engine.RunFrames(40);
    EXPECT_NEAR(rig->transform().position().x, 10.0f, 0.05f);  // the pivot has followed
}

}  // namespace
}  // namespace sr
