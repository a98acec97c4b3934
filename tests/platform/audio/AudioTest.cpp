/*
 * Mixes sound into plain memory, or generates clips, and measures the samples, so nearly all of
 * these tests need no sound card. In the mixer tests no audio system is attached to the engine, so
 * sources move on only when a test calls Mix, and the mixer keeps its volume and pause between
 * those calls. The system tests instead let engine frames drive the mixing. The synth tests
 * compare frequencies and energy within clips, and the last test reads the pitch and volume set on
 * an engine sound's two sources.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/EngineSoundSource.h"
#include "platform/core/Engine.h"

namespace sr {
namespace {

/// Strength of one frequency in a clip (Goertzel), per sample.
float Strength(const std::vector<float>& s, float frequency, int rate) {
    // Phase advance per sample in radians: 440 Hz at 48000 samples a second gives about 0.0576.
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    const double c = 2.0 * std::cos(w);
    double a = 0.0;
    double b = 0.0;
    for (float x : s) {
        // A resonator tuned to w: a and b hold its last two outputs, so b must take the old a
        // before a is overwritten.
        const double next = x + c * a - b;
        b = a;
        a = next;
    }
    // The last two outputs alone give the magnitude. Dividing by the length lets clips of
    // different lengths be compared, and needs at least one sample.
    return static_cast<float>(std::sqrt(a * a + b * b - c * a * b) / static_cast<double>(s.size()));
}

// Mean square over [from, to), where to must exceed from. The divisor is the width asked for, so a
// range running past the end counts the absent samples as silence.
float Energy(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double e = 0.0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) e += s[i] * s[i];
    return static_cast<float>(e / static_cast<double>(to - from));
}

class MixerTest : public ::testing::Test {
protected:
    // A loaded scene becomes active only at the end of a frame, so one frame must run before
    // scene() can give the tests theirs.
    MixerTest() {
        engine.scenes().RegisterScene("Sound", [](Scene&) {});
        engine.scenes().LoadScene("Sound");
        engine.RunFrames(1);
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    // The source comes back looping and already playing; a test for a one-shot has to clear loop
    // before it mixes.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, const Vector3& at = Vector3(0.0f)) {
        GameObject& o = scene().CreateGameObject("Source");
        o.transform().SetLocalPosition(at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = true;
        s.Play();
        return s;
    }
    // Two interleaved floats per frame. The default 4800 frames are 0.1 s at 48 kHz, which is the
    // step the time checks count in.
    void Mix(int frames = 4800) {
        buffer.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        mixer.Mix(scene(), nullptr, buffer);
    }
    // Left samples sit at even indices and right ones at odd, so channel 0 or 1 is the start and
    // the stride is 2.
    float Peak(int channel) const {
        float p = 0.0f;
        for (std::size_t i = static_cast<std::size_t>(channel); i < buffer.size(); i += 2)
            p = std::max(p, std::abs(buffer[i]));
        return p;
    }

    Engine engine;
    AudioMixer mixer;
    std::vector<float> buffer;
};

TEST_F(MixerTest, MasterVolumeScalesAndPauseSilencesAndHolds) {
    AudioSource& tone = Source(AudioSynth::Sine(440.0f, 1.0f, 0.5f));
    Mix();
    EXPECT_NEAR(mixer.lastPeak(), 0.5f, 0.01f);
    EXPECT_NEAR(tone.time(), 0.1f, 1e-4f);

    mixer.SetMasterVolume(0.5f);
    Mix();
    EXPECT_NEAR(mixer.lastPeak(), 0.25f, 0.01f);

    // Two mixes have run by now, so the tone must stay at 0.2 s through this third one.
    mixer.SetPaused(true);
    Mix();
    EXPECT_EQ(mixer.lastPeak(), 0.0f);
    EXPECT_NEAR(tone.time(), 0.2f, 1e-4f) << "a paused sound keeps its place";

    AudioSource& click = Source(AudioSynth::Sine(1000.0f, 1.0f, 0.4f));
    click.ignoreListenerPause = true;  // the pause menu's own sounds
    Mix();
    // The click alone is heard: its 0.4 amplitude times the master volume of 0.5, still in force,
    // gives 0.2.
    EXPECT_NEAR(mixer.lastPeak(), 0.2f, 0.01f);

    mixer.SetPaused(false);
    mixer.SetMasterVolume(2.0f);  // clamped to 1
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 1.0f);
    Mix();
    // The two mixes made under pause add nothing: 0.2 s plus this 0.1 s.
    EXPECT_NEAR(tone.time(), 0.3f, 1e-4f);
}

TEST_F(MixerTest, OneShotsEndAndDestroyTheirObjectLoopsWrap) {
    AudioSource& crash = Source(AudioSynth::Sine(300.0f, 0.05f));
    crash.loop = false;
    crash.destroyObjectWhenFinished = true;
    AudioSource& engineNote = Source(AudioSynth::Sine(100.0f, 0.05f));
    // At double pitch 0.1 s of output reads 0.2 s of clip, four whole passes of 0.05 s, so the
    // position ends back at the start.
    engineNote.pitch = 2.0f;  // twice as fast
    Mix(4800);                // 0.1 s
    EXPECT_FALSE(crash.isPlaying());
    EXPECT_TRUE(crash.gameObject().isDestroyed());
    EXPECT_TRUE(engineNote.isPlaying());
    EXPECT_NEAR(engineNote.time(), std::fmod(0.2f, 0.05f), 1e-3f);
    // Both objects are called "Source" and the crash was made first, so finding the engine note
    // shows the crash has gone. The crash reference must not be used after this frame.
    engine.RunFrames(1);
    EXPECT_EQ(scene().Find("Source"), &engineNote.gameObject());
}

TEST_F(MixerTest, PlacedSoundsFadeWithDistanceAndPan) {
    GameObject& ears = scene().CreateGameObject("Listener");
    // The listener stays at the origin, so a source's position is also its offset from the ears.
    ears.AddComponent<AudioListener>();
    AudioSource& near = Source(AudioSynth::Sine(440.0f, 1.0f, 0.5f), Vector3(0.0f, 0.0f, 2.0f));
    near.spatialBlend = 1.0f;
    near.minDistance = 4.0f;
    Mix();
    EXPECT_NEAR(Peak(0), 0.5f, 0.01f);  // inside the minimum distance: full level

    near.transform().SetLocalPosition(Vector3(0.0f, 0.0f, 8.0f));
    Mix();
    EXPECT_NEAR(Peak(0), 0.25f, 0.01f);  // twice the minimum distance: half

    near.transform().SetLocalPosition(Vector3(8.0f, 0.0f, 0.0f));  // to the right
    Mix();
    // Distance weakens both channels alike, so comparing them isolates the panning.
    EXPECT_GT(Peak(1), Peak(0) * 4.0f);

    near.maxDistance = 10.0f;
    near.transform().SetLocalPosition(Vector3(0.0f, 0.0f, 25.0f));  // past twice the maximum
    Mix();
    EXPECT_EQ(mixer.lastPeak(), 0.0f);
}

TEST(AudioSystemTest, NullDeviceStillAdvancesSourcesWithTheClock) {
    Engine engine;
    AudioSystem audio(AudioOptions{false});
    engine.AddSystem(audio);
    AudioSource* source = nullptr;
    // The scene is built during a later frame, so the callback hands its source out through a
    // captured pointer that must still exist then.
    engine.scenes().RegisterScene("Race", [&source](Scene& scene) {
        AudioSource& s = scene.CreateGameObject("Engine").AddComponent<AudioSource>();
        s.clip = AudioSynth::Sine(200.0f, 10.0f);
        s.playOnAwake = true;
        source = &s;
    });
    engine.scenes().LoadScene("Race");
    engine.RunFrames(1);  // the scene arrives at the end of this frame
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->isPlaying());
    engine.RunFrames(50);  // one second at the headless frame time; it starts playing in the first
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f);
    // 20 ms at 48 kHz is 960 samples per channel. The count includes the frame that ran before the
    // sound existed, hence 51 and not 50.
    EXPECT_EQ(audio.framesMixed(), 51 * 960);
}

TEST(AudioSystemTest, OpensTheDeviceWhenThereIsOne) {
    AudioSystem audio;
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device here (SDL_AUDIODRIVER=dummy provides one)";
    Engine engine;
    engine.AddSystem(audio);
    engine.RunFrames(10);
    EXPECT_EQ(audio.framesMixed(), 10 * 960);
}

TEST(AudioSynthTest, EngineNoteSitsOnItsFiringFrequency) {
    const float rpm = 3000.0f;
    const auto idle = AudioSynth::EngineLoop(rpm, 0.0f, 4);
    const auto full = AudioSynth::EngineLoop(rpm, 1.0f, 4);
    const float firing = rpm / 60.0f * 2.0f;  // four cylinders fire twice a turn: 100 Hz
    const auto& s = full->samples();
    // 137 Hz falls between the multiples of 100 Hz, so it shows the level away from the note's
    // harmonics.
    EXPECT_GT(Strength(s, firing, 48000), 5.0f * Strength(s, firing * 1.37f, 48000));
    // Under load the upper harmonics carry more of the sound.
    auto brightness = [&](const std::vector<float>& x) {
        float high = 0.0f;
        // Harmonics 6 to 16 span 600 to 1600 Hz. Dividing by the fundamental cancels overall
        // loudness, leaving only the balance of the sound.
        for (int k = 6; k <= 16; ++k) high += Strength(x, firing * k, 48000);
        return high / Strength(x, firing, 48000);
    };
    EXPECT_GT(brightness(full->samples()), 2.0f * brightness(idle->samples()));
    // It loops without a click: the wrap is no bigger a step than the sound's usual ones.
    float maxStep = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.01f);
}

TEST(AudioSynthTest, CrashDiesAwayAndClipsRepeat) {
    const auto crash = AudioSynth::CrashBurst(3);
    const auto& s = crash->samples();
    // The first 0.1 s against the last 0.2 s; Energy is a mean, so the unequal widths do not
    // matter.
    EXPECT_GT(Energy(s, 0, 4800), 20.0f * Energy(s, s.size() - 9600, s.size()));
    // Equal arguments must give the same samples, one for one.
    EXPECT_EQ(AudioSynth::CrashBurst(3)->samples(), s);
    const auto start = AudioSynth::EngineStart();
    EXPECT_GT(start->length(), 1.5f);
    EXPECT_GT(Energy(start->samples(), 0, 24000), 0.001f);      // cranking
    EXPECT_GT(Energy(start->samples(), 60000, 80000), 0.001f);  // running
    const auto whistle = AudioSynth::TurboWhistle(3200.0f);
    EXPECT_GT(Strength(whistle->samples(), 3200.0f, 48000),
              5.0f * Strength(whistle->samples(), 2500.0f, 48000));
}

TEST(EngineSoundTest, PitchFollowsRpmAndLoadCrossFades) {
    Engine engine;
    engine.scenes().RegisterScene("Race", [](Scene&) {});
    engine.scenes().LoadScene("Race");
    engine.RunFrames(1);
    EngineSoundSource& sound =
        engine.scenes().activeScene().CreateGameObject("Car").AddComponent<EngineSoundSource>();
    ASSERT_NE(sound.onLoadSource(), nullptr);
    EXPECT_TRUE(sound.onLoadSource()->isPlaying());
    sound.SetRpm(6000.0f);
    sound.SetLoad(1.0f);
    sound.Apply();
    // 6000 rpm at pitch 2 and 1500 rpm at pitch 0.5 both imply a loop made for 3000 rpm.
    EXPECT_FLOAT_EQ(sound.onLoadSource()->pitch, 2.0f);
    EXPECT_EQ(sound.offLoadSource()->volume, 0.0f);
    sound.SetLoad(0.0f);
    sound.SetRpm(1500.0f);
    sound.Apply();
    EXPECT_FLOAT_EQ(sound.offLoadSource()->pitch, 0.5f);
    EXPECT_EQ(sound.onLoadSource()->volume, 0.0f);
    // Without this check, a cross-fade that silenced both sources would pass.
    EXPECT_GT(sound.offLoadSource()->volume, 0.0f);
}

}  // namespace
}  // namespace sr
