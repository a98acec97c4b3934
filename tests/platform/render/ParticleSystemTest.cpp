/*
 * Steps a particle system by hand and checks how many particles live, where they fly and when
 * playing ends. The fixture registers and loads an empty scene, runs one frame, and only then adds
 * the component to an object one unit above the origin. Each test sets its fields first, calls
 * Play(), then moves time on with Simulate(), so the expected counts follow from the step sizes.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/ParticleSystem.h"

namespace sr {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        engine.scenes().RegisterScene("Fx", [](Scene&) {});
        engine.scenes().LoadScene("Fx");
        engine.RunFrames(1);
        GameObject& o = engine.scenes().activeScene().CreateGameObject("Sparks");
        o.transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        sparks = &o.AddComponent<ParticleSystem>();
    }
    Engine engine;
    // Points at a component living in the engine's scene; the fixture never deletes it.
    ParticleSystem* sparks = nullptr;
};

TEST_F(ParticleSystemTest, BurstFliesFallsAndDies) {
    sparks->maxParticles = 200;  // set after the component woke: the pool follows
    sparks->burstCount = 150;
    sparks->spreadAngle = 0.0f;  // straight along +Z
    sparks->lifetimeJitter = 0.0f;
    sparks->speedJitter = 0.0f;
    sparks->drag = 0.0f;
    sparks->Play();
    EXPECT_EQ(sparks->aliveCount(), 150);
    sparks->Simulate(0.2f);
    const Particle& p = sparks->particle(0);
    EXPECT_NEAR(p.position.z, 7.0f * 0.2f, 1e-3f);
    EXPECT_LT(p.position.y, 1.0f);  // gravity
    EXPECT_TRUE(sparks->isPlaying());
    sparks->Simulate(0.3f);  // past the 0.45 s lifetime
    EXPECT_EQ(sparks->aliveCount(), 0);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, LoopingEmissionKeepsAPopulationAndStops) {
    sparks->maxParticles = 500;
    sparks->burstCount = 0;
    sparks->looping = true;
    sparks->emissionRate = 100.0f;
    sparks->lifetimeJitter = 0.0f;
    sparks->Play();
    for (int i = 0; i < 100; ++i) sparks->Simulate(0.01f);
    // 100 per second living 0.45 s: about 45 at a time.
    EXPECT_NEAR(sparks->aliveCount(), 45, 2);
    sparks->emissionEnabled = false;
    // Fifty steps make 0.5 s, longer than the 0.45 s lifetime, so even the newest particle is
    // gone.
    for (int i = 0; i < 50; ++i) sparks->Simulate(0.01f);
    EXPECT_EQ(sparks->aliveCount(), 0);
    EXPECT_TRUE(sparks->isEmitting());
    sparks->Stop();
    EXPECT_FALSE(sparks->isPlaying());
}

}  // namespace
}  // namespace sr
