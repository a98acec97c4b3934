#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class CarLights;
class InteriorSwitcher;
class OneShotSound;
class ParticleSystem;
struct Collision;

/// What a car shows and sounds that its driving does not depend on: the pool
/// of contact sparks, the crash and engine-start sounds, the front light and
/// the interior. It sits on the car object next to the car controller, which
/// sets it up when the car is activated and tells it of collisions and engine
/// starts, so the effects come at the same moments of the frame as before
/// and take the same draws of the game's random source.
class CarEffects : public Component {
public:
    int maximumContactSparkle = 5;                   ///< Spark particle systems in the pool. Typically 5.
    std::vector<ParticleSystem*> contactSparkeList;  ///< The spark pool, made at activation.
    GameObject* allContactParticles = nullptr;       ///< Child "All Contact Particles", parent of the pool.
    int maximumCrashSounds = 3;                      ///< Crash sounds that can overlap. Typically 3.
    /// The crash sounds, made at activation and played again and again; a crash
    /// when all are busy restarts the one that has played longest.
    std::vector<OneShotSound*> crashSoundPool;
    OneShotSound* crashSound = nullptr;        ///< The crash sound played last.
    OneShotSound* engineStartSound = nullptr;  ///< The engine-start sound, made at activation.
    /// The car's interior; the one on the same object when not set.
    InteriorSwitcher* interiorSwitcher = nullptr;
    CarLights* lightsController = nullptr;  ///< The car's lights; the one on the same object when not set.

    /// At the car's activation: finds the interior and the lights when they are
    /// not set, and makes the spark pool (when the global spark template exists)
    /// and the car's one-shot sounds.
    void SetUp();

    /// A collision strong enough to count: a crash sound (not against silent
    /// obstacles, nor the car's own parent) and sparks at the first contact.
    void OnCarCollision(const Collision& collision);
    /// The one-shot "Engine Start AudioSource" of the start routine.
    void PlayEngineStartSound();

    /// Switches the front light; an intensity above 0 also sets its brightness.
    void ActivateLights(bool isActive, float lightIntensity);
    void SwitchInterior(bool isHigh);
    bool IsLowInterior() const;

private:
    void SetupContactSparks();
    void SetupSounds();
    /// The idle crash sound, or the busy one that started longest ago.
    OneShotSound& NextCrashSound() const;
    void PlayContactSparks(const Vector3& point);
    void PlayCrashSound(const Collision& collision);
};

}  // namespace sr
