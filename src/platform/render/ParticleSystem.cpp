/*
 * Simulates particles in a fixed pool whose live entries are kept packed in [0, alive_). Play,
 * Emit and Simulate first make sure the pool exists, so they work before Awake has run. Each
 * Update passes the frame time to Simulate, which emits, then ages and moves the particles, new
 * ones included.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"

namespace sr {
namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Awake() { EnsurePool(); }

void ParticleSystem::EnsurePool() {
    const auto size = static_cast<std::size_t>(std::max(maxParticles, 1));
    if (pool_.size() == size) return;
    // Seeding happens only when the pool is first made, so a resize continues the sequence. Zero
    // is replaced because xorshift would stay at zero forever.
    if (pool_.empty()) state_ = seed != 0 ? seed : 1u;
    pool_.resize(size);
    alive_ = std::min(alive_, static_cast<int>(size));
}

void ParticleSystem::Play() {
    EnsurePool();
    playing_ = true;
    elapsed_ = 0.0f;
    emitCarry_ = 0.0f;
    if (emissionEnabled) Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { alive_ = 0; }

float ParticleSystem::Random01() {
    // xorshift32: cheap, repeatable, and the game's random source stays untouched by effects.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, so the result can reach 0 but never 1.
    return static_cast<float>(state_ & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

void ParticleSystem::EmitOne() {
    if (alive_ >= static_cast<int>(pool_.size())) return;
    Particle& p = pool_[static_cast<std::size_t>(alive_++)];
    const Transform& t = transform();
    // A direction inside the cone: uniform in angle round the axis, up to the spread from it.
    const float spread = spreadAngle * math::kDeg2Rad * std::sqrt(Random01());
    const float around = 2.0f * math::kPi * Random01();
    const Vector3 local(std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around),
                        std::cos(spread));
    const float speed = startSpeed * (1.0f - speedJitter * Random01());
    p.position = t.position();
    p.velocity = t.rotation() * local * speed;
    p.age = 0.0f;
    // Jitter only shortens: 0.45 s with jitter 0.5 gives 0.225 to 0.45 s. The floor keeps ColorOf
    // from dividing by zero.
    p.lifetime = std::max(0.01f, startLifetime * (1.0f - lifetimeJitter * Random01()));
    p.size = startSize;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    for (int i = 0; i < count; ++i) EmitOne();
}

Vector4 ParticleSystem::ColorOf(const Particle& p) const {
    return glm::mix(startColor, endColor, math::Clamp01(p.age / p.lifetime));
}

void ParticleSystem::Simulate(float dt) {
    EnsurePool();
    dt *= simulationSpeed;
    if (dt <= 0.0f) return;
    if (playing_) {
        elapsed_ += dt;
        if (emissionEnabled && emissionRate > 0.0f) {
            // Fractions carry over between steps: at 30 per second and 0.05 s steps, 1.5 emits 1,
            // then 2.0 emits 2.
            emitCarry_ += emissionRate * dt;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (elapsed_ >= duration) {
            if (looping) {
                // Keeping the remainder stops loops from drifting: 0.3 s into a 0.25 s loop
                // continues at 0.05.
                elapsed_ = std::fmod(elapsed_, std::max(duration, 1e-3f));
                if (emissionEnabled) Emit(burstCount);
            } else {
                playing_ = false;
            }
        }
    }
    // The clamp stops strong drag or a long step from reversing the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` stays put so the particle moved here is processed too; indices are therefore not
            // stable between steps.
            p = pool_[static_cast<std::size_t>(--alive_)];  // swap the last live one in
            continue;
        }
        p.velocity.y -= kGravity * gravityScale * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Update() { Simulate(engine().time().deltaTime()); }

}  // namespace sr
