/*
 * Drives the shutter and pause components frame by frame in a headless engine and checks volume,
 * sound pause, opacity and time scale along their ramps. The tests build a SoundRig, add
 * components to its active scene and run a frame or two before the first call. Expected values
 * count the call that starts a ramp as its first 0.02 s step, so N frames later the ramp is N + 1
 * steps in. Shutter and pause both act on the rig's one audio system.
 */
#include <gtest/gtest.h>

#include <vector>

#include "events/BoolEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "race/CountdownController.h"
#include "race/GamePauseController.h"
#include "race/ShutterController.h"

namespace sr {
namespace {

constexpr float kFrame = 0.02f;  // the headless frame time

/// An engine with the sound system (no device: the mixer still keeps volume and pause).
struct SoundRig {
    // Master volume starts at full, so the silence found later is the shutter's doing and not left
    // over from the set-up.
    SoundRig() : audio(AudioOptions{.openDevice = false}) {
        engine.AddSystem(audio);
        audio.SetMasterVolume(1.0f);
    }
    // The body of a destructor runs before the members are destroyed, so the components go while
    // the engine and the sound system are still alive.
    ~SoundRig() { engine.scenes().UnloadAll(); }
    Scene& scene() { return engine.scenes().activeScene(); }

    // Declared before audio, so it is built first and destroyed last. Its 20000 microseconds must
    // equal kFrame, or the expected ramp values shift.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    AudioSystem audio;
};

// Keeps the raised values in order, so a test can check how often the blur was switched as well as
// to what.
struct BlurRecorder : ArchitectureTools::Events::IGameEventListener<bool> {
    void OnEventRaised(bool on) override { raised.push_back(on); }
    std::vector<bool> raised;
};

TEST(Shutter, StartsBlackAndSilentThenOpensOnRealTimeAndStartsTheCountdown) {
    SoundRig rig;
    GameObject& layer = rig.scene().CreateGameObject("Black");
    auto& group = layer.AddComponent<CanvasGroup>();
    auto& countdown = layer.AddComponent<CountdownController>();
    auto& shutter = layer.AddComponent<ShutterController>();
    shutter.canvasGroup = &group;
    shutter.countdownController = &countdown;
    shutter.storedVolume = 0.8f;
    // Nothing has been called on the shutter yet: black, silence and the sound pause come from its
    // own start.
    rig.engine.RunFrames(2);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_FLOAT_EQ(rig.audio.masterVolume(), 0.0f);
    EXPECT_TRUE(rig.audio.paused());

    // The fades run on real time: a frozen game opens just as fast.
    rig.engine.time().SetTimeScale(0.0001f);
    shutter.OnShutterOpen();
    EXPECT_EQ(countdown.countdownText, "3");
    EXPECT_FALSE(rig.audio.paused()) << "the sound runs from the start of a fade towards a heard volume";
    // Linear in real time: after k frames of 0.02 s, 1 - 0.1 k of the black and 0.08 k of the volume.
    for (int k = 1; k <= 8; ++k) {
        // Checked before the next frame runs, so k = 1 sees the step taken inside OnShutterOpen:
        // 0.02 / 0.2 = 0.1, giving an alpha of 0.9 and a volume of 0.08.
        EXPECT_NEAR(group.alpha, 1.0f - 0.1f * static_cast<float>(k), 1e-4f) << k;
        EXPECT_NEAR(rig.audio.masterVolume(), 0.08f * static_cast<float>(k), 1e-4f) << k;
        rig.engine.RunFrames(1);
    }
    rig.engine.RunFrames(3);  // past 0.2 s of real time
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FLOAT_EQ(rig.audio.masterVolume(), 0.8f) << "the exact stored volume at the end";
    EXPECT_FALSE(shutter.fading());
    EXPECT_FALSE(group.blocksRaycasts) << "a clear shutter lets the pointer through";

    shutter.ShutterClose(0.1f);
    // 0.1 s is five frames, so eight run past the end of the fade.
    rig.engine.RunFrames(8);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_FLOAT_EQ(rig.audio.masterVolume(), 0.0f);
    EXPECT_TRUE(rig.audio.paused()) << "closing to silence pauses the sound";
}

TEST(Shutter, AStoredVolumeOfZeroKeepsTheSoundPaused) {
    SoundRig rig;
    auto& shutter = rig.scene().CreateGameObject("Black").AddComponent<ShutterController>();
    // No canvas group or countdown is connected here, so opening has to work without them.
    shutter.storedVolume = 0.0f;
    rig.engine.RunFrames(1);
    shutter.ShutterOpen(0.2f);
    // 0.2 s is ten frames, so fifteen cover the whole fade and a few frames after it.
    for (int i = 0; i < 15; ++i) {
        rig.engine.RunFrames(1);
        EXPECT_TRUE(rig.audio.paused()) << i;
    }
    EXPECT_FLOAT_EQ(shutter.opacity(), 0.0f);
}

TEST(GamePause, FreezesAndThawsTimeAndSoundOverTheRamps) {
    SoundRig rig;
    ArchitectureTools::Events::BoolEvent blur;
    BlurRecorder recorder;
    blur.RegisterListener(&recorder);
    auto& pause = rig.scene().CreateGameObject("Pause").AddComponent<GamePauseController>();
    pause.EnableCameraBlur = &blur;
    pause.storedVolume = 0.6f;
    rig.engine.RunFrames(1);

    pause.PauseGame();
    EXPECT_TRUE(pause.isGamePaused);
    ASSERT_EQ(recorder.raised.size(), 1u);
    EXPECT_TRUE(recorder.raised[0]);
    // Half way through the 0.3 s freeze: half speed, half volume.
    rig.engine.RunFrames(6);
    // Six frames and the step inside PauseGame make seven: 7 · 0.02 / 0.3 is about 0.467, so time
    // runs at about 0.533 and the volume is about 0.32.
    EXPECT_NEAR(rig.engine.time().timeScale(), 1.0f - 7.0f * kFrame / 0.3f, 1e-3f);
    EXPECT_NEAR(rig.audio.masterVolume(), 0.6f * (1.0f - 7.0f * kFrame / 0.3f), 1e-3f);
    EXPECT_FALSE(rig.audio.paused());
    rig.engine.RunFrames(12);
    EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), GamePauseController::kFrozenTimeScale) << "frozen is not zero";
    EXPECT_FLOAT_EQ(rig.audio.masterVolume(), 0.0f);
    EXPECT_TRUE(rig.audio.paused());

    pause.ResumeGame();
    EXPECT_FALSE(pause.isGamePaused);
    EXPECT_FALSE(rig.audio.paused()) << "the thaw unpauses the sound first";
    ASSERT_EQ(recorder.raised.size(), 2u);
    EXPECT_FALSE(recorder.raised[1]);
    rig.engine.RunFrames(6);
    EXPECT_NEAR(rig.engine.time().timeScale(), 7.0f * kFrame / 0.3f, 1e-3f);
    EXPECT_NEAR(rig.audio.masterVolume(), 0.6f * 7.0f * kFrame / 0.3f, 1e-3f);
    rig.engine.RunFrames(12);
    EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(rig.audio.masterVolume(), 0.6f);
}

TEST(GamePause, TheEndOfARaceFreezesOverHalfASecondButNotASecondTime) {
    SoundRig rig;
    ArchitectureTools::Events::BoolEvent blur;
    BlurRecorder recorder;
    blur.RegisterListener(&recorder);
    auto& pause = rig.scene().CreateGameObject("Pause").AddComponent<GamePauseController>();
    pause.EnableCameraBlur = &blur;
    pause.storedVolume = 1.0f;
    rig.engine.RunFrames(1);

    pause.EndRace();
    rig.engine.RunFrames(12);  // 0.26 s in: still freezing
    EXPECT_TRUE(pause.ramping());
    // Thirteen steps over 0.5 s leave 1 - 0.52 = 0.48; the 0.3 s ramp of PauseGame would already
    // be down to about 0.13.
    EXPECT_NEAR(rig.engine.time().timeScale(), 1.0f - 13.0f * kFrame / 0.5f, 1e-3f);
    rig.engine.RunFrames(14);
    EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), GamePauseController::kFrozenTimeScale);

    // Ended again while paused (a give-up after a timeout): nothing moves, nothing is raised.
    pause.EndRace();
    // Thirty frames are 0.6 s, longer than a whole end-of-race ramp, so a second freeze would have
    // time to show.
    rig.engine.RunFrames(30);
    EXPECT_FALSE(pause.ramping());
    EXPECT_FLOAT_EQ(rig.engine.time().timeScale(), GamePauseController::kFrozenTimeScale);
    EXPECT_EQ(recorder.raised.size(), 1u);
}

}  // namespace
}  // namespace sr
