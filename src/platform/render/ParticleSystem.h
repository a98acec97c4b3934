#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// One live particle, in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;       ///< seconds since it was emitted
    float lifetime = 1.0f;  ///< seconds it lives
    float size = 0.05f;     ///< metres across
};

/// A small pool of bright particles (sparks, dust): emitted from the object's
/// position into a cone around its +Z, pulled down by gravity, fading from
/// `startColor` to `endColor`. The pool is allocated when the component wakes
/// (again only if `maxParticles` changes); emitting and simulating allocate nothing. Drawn additively, as
/// streaks along their motion when `stretch` is above 0.
class ParticleSystem : public Component {
public:
    int maxParticles = 64;
    float duration = 0.25f;  ///< seconds a play lasts (loops when `looping`)
    bool looping = false;
    int burstCount = 24;                           ///< particles emitted at once when play starts
    float emissionRate = 0.0f;                     ///< particles per second while playing
    bool emissionEnabled = true;                   ///< false: play runs but emits nothing
    float startLifetime = 0.45f;                   ///< seconds
    float lifetimeJitter = 0.5f;                   ///< lifetime varies by up to this fraction
    float startSpeed = 7.0f;                       ///< m/s
    float speedJitter = 0.6f;                      ///< speed varies by up to this fraction
    float startSize = 0.035f;                      ///< metres
    float spreadAngle = 70.0f;                     ///< half angle of the emission cone, degrees
    float gravityScale = 1.0f;                     ///< times 9.81 m/s^2 downwards
    float drag = 1.5f;                             ///< velocity loss per second (fraction)
    float simulationSpeed = 1.0f;                  ///< 2 runs twice as fast
    float stretch = 0.035f;                        ///< streak length in seconds of motion; 0 draws round dots
    Vector4 startColor{1.0f, 0.85f, 0.45f, 1.0f};  ///< linear colour times brightness
    Vector4 endColor{1.0f, 0.25f, 0.02f, 0.0f};
    std::uint32_t seed = 12345u;

    void Play();
    void Stop();   ///< stops emitting; live particles fade out
    void Clear();  ///< removes every live particle
    /// Emits `count` particles now (as many as the pool has room for).
    void Emit(int count);
    /// Playing, or particles still alive.
    bool isPlaying() const { return playing_ || alive_ > 0; }
    bool isEmitting() const { return playing_; }
    int aliveCount() const { return alive_; }
    const Particle& particle(int i) const { return pool_[static_cast<std::size_t>(i)]; }
    /// Colour of a particle at its age.
    Vector4 ColorOf(const Particle& p) const;

    /// Advances the particles by `dt` seconds of game time (Update calls it).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;

private:
    void EnsurePool();
    float Random01();
    void EmitOne();

    std::vector<Particle> pool_;
    int alive_ = 0;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::uint32_t state_ = 0;
};

}  // namespace sr
