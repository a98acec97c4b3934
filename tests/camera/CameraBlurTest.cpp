/*
 * Checks that pausing or ending a race fades the camera's blur value up to one, and that resuming
 * takes it back to zero. The fixture puts camera and blur on one object and the pause controller
 * on another, joined only by a pointer to the blur's event channel. Tests call the controller, run
 * frames, then read the camera.
 */
#include <gtest/gtest.h>

#include "camera/CameraBlur.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "race/GamePauseController.h"

namespace sr {
namespace {

/// The race camera with its blur, and the pause controller raising the blur's channel.
class CameraBlurTest : public ::testing::Test {
protected:
    CameraBlurTest() {
        engine.AddSystem(audio);
        GameObject& cameraObject = scene().CreateGameObject("Camera");
        camera = &cameraObject.AddComponent<Camera>();
        blur = &cameraObject.AddComponent<CameraBlur>();
        blur->camera = camera;
        pause = &scene().CreateGameObject("GamePause").AddComponent<GamePauseController>();
        pause->audio = &audio;
        pause->EnableCameraBlur = &blur->enableBlur;
        engine.RunFrames(1);
    }
    // Unloads the scene while audio still exists. Members are destroyed in reverse order, so audio
    // goes before the engine whose scene holds a pointer to it.
    ~CameraBlurTest() override { engine.scenes().UnloadAll(); }
    Scene& scene() { return engine.scenes().activeScene(); }
    /// Frames of 20 ms of real time.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    // Run divides by this same frame length: 0.1 s gives 0.1 / 0.02 + 0.5 = 5.5, cut to 5 frames.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    AudioSystem audio{AudioOptions{.openDevice = false}};
    Camera* camera = nullptr;
    CameraBlur* blur = nullptr;
    GamePauseController* pause = nullptr;
};

TEST_F(CameraBlurTest, ThePauseBlursTheViewOnRealTimeAndResumingSharpensIt) {
    EXPECT_FLOAT_EQ(camera->blur, 0.0f);
    pause->PauseGame();
    Run(0.1f);
    EXPECT_GT(camera->blur, 0.0f);
    EXPECT_LT(camera->blur, 1.0f) << "it fades in";
    Run(0.3f);  // the game is frozen by now; the blur still got there
    EXPECT_FLOAT_EQ(engine.time().timeScale(), GamePauseController::kFrozenTimeScale);
    EXPECT_FLOAT_EQ(camera->blur, 1.0f);

    pause->ResumeGame();
    Run(CameraBlur::kFadeSeconds + 0.04f);
    EXPECT_FLOAT_EQ(camera->blur, 0.0f);
}

TEST_F(CameraBlurTest, TheEndOfARaceBlursTheViewBehindItsCard) {
    pause->EndRace();
    Run(0.6f);
    EXPECT_FLOAT_EQ(camera->blur, 1.0f);
    EXPECT_TRUE(blur->blurring());
}

TEST_F(CameraBlurTest, AHiddenCameraNoLongerListens) {
    // The camera must be hidden before the pause is raised and shown only afterwards, so the event
    // passes while the blur is not listening.
    blur->gameObject().SetActive(false);
    pause->PauseGame();
    blur->gameObject().SetActive(true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(camera->blur, 0.0f);
    EXPECT_TRUE(blur->enableBlur.eventListeners.size() == 1u) << "listening again once shown";
}

}  // namespace
}  // namespace sr
