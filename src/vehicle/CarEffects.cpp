/*
 * Plays a car's crash and engine-start sounds and its contact sparks from objects made once and
 * reused, and passes light and interior requests on to other components. SetUp fills in references
 * that are still null and builds the pools. A collision then starts the crash sound first and the
 * sparks second. The sounds are also built on demand when one is asked for before SetUp, whereas
 * the spark pool comes from SetUp alone, so an earlier collision shows no sparks.
 */
#include "vehicle/CarEffects.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/OneShotSound.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/CarLights.h"
#include "vehicle/InteriorSwitcher.h"

namespace sr {

namespace {
constexpr float kEngineStartSoundSeconds = 1.5f;
constexpr float kCrashSoundSeconds = 1.2f;
}  // namespace

void CarEffects::SetUp() {
    if (interiorSwitcher == nullptr) interiorSwitcher = GetComponent<InteriorSwitcher>();
    if (lightsController == nullptr) lightsController = GetComponent<CarLights>();
    SetupContactSparks();
    SetupSounds();
}

void CarEffects::SetupSounds() {
    // The engine-start sound stands for the whole set: once it exists the crash pool counts as
    // made too, so a repeated call adds no second set of objects.
    if (engineStartSound != nullptr) return;
    engineStartSound = &OneShotSound::CreatePooled(gameObject(), "Engine Start AudioSource", 5.0f, 10.0f);
    crashSoundPool.clear();
    for (int i = 0; i < maximumCrashSounds; ++i)
        crashSoundPool.push_back(
            &OneShotSound::CreatePooled(gameObject(), "Crash Sound AudioSource", 5.0f, 20.0f));
}

OneShotSound& CarEffects::NextCrashSound() const {
    // The pool must not be empty, as its front is read before the loop. With three sounds busy for
    // 0.3, 0.9 and 0.5 s the second is returned; on a tie the earlier entry wins.
    OneShotSound* oldest = crashSoundPool.front();
    for (OneShotSound* sound : crashSoundPool) {
        if (!sound->isPlaying()) return *sound;
        if (sound->elapsed() > oldest->elapsed()) oldest = sound;
    }
    return *oldest;
}

void CarEffects::SetupContactSparks() {
    if (allContactParticles != nullptr) return;
    allContactParticles = &scene().CreateGameObject("All Contact Particles", &gameObject());
    // The parent object exists by now, so the guard above stops repeated calls even when there is
    // no template and the spark list stays empty.
    if (!VehicleSettings::Instance().contactParticles) return;
    contactSparkeList.clear();
    for (int i = 0; i < maximumContactSparkle; ++i) {
        GameObject& spark = scene().CreateGameObject("Contact Sparkle", allContactParticles);
        spark.transform().SetPosition(transform().position());
        ParticleSystem& effect = spark.AddComponent<ParticleSystem>();
        effect.emissionEnabled = false;
        contactSparkeList.push_back(&effect);
    }
}

// The collision must hold at least one contact. Sparks do not depend on the sound: they are
// started even when PlayCrashSound returns early.
void CarEffects::OnCarCollision(const Collision& collision) {
    PlayCrashSound(collision);
    PlayContactSparks(collision.contacts.front().point);
}

void CarEffects::PlayContactSparks(const Vector3& point) {
    for (ParticleSystem* spark : contactSparkeList) {
        if (spark->isPlaying()) break;
        spark->transform().SetPosition(point);
        spark->emissionEnabled = true;
        spark->Play();
    }
}

void CarEffects::PlayCrashSound(const Collision& collision) {
    const VehicleSettings& settings = VehicleSettings::Instance();
    if (settings.crashClips.empty()) return;
    if (collision.gameObject != nullptr && collision.gameObject->layer() == 9) return;
    const ContactPoint& first = collision.contacts.front();
    const Transform* parent = transform().parent();
    if (parent != nullptr && first.otherCollider != nullptr &&
        &first.otherCollider->gameObject() == &parent->gameObject()) {
        return;
    }
    // The silent cases above return before this draw and take nothing from the random source,
    // while a car with an empty pool still takes one. Moving the line would shift later draws.
    const int pick = engine().random().Range(0, static_cast<int>(settings.crashClips.size()));
    if (crashSoundPool.empty()) SetupSounds();  // a crash before the car's activation
    if (crashSoundPool.empty()) return;         // a car made with no crash sounds
    crashSound = &NextCrashSound();
    crashSound->clip = settings.crashClips[static_cast<std::size_t>(pick)];
    crashSound->volume = settings.crashSoundVolume;
    crashSound->clipLength = kCrashSoundSeconds;
    crashSound->Play();
}

void CarEffects::PlayEngineStartSound() {
    if (engineStartSound == nullptr) SetupSounds();
    engineStartSound->clip = VehicleSettings::Instance().engineStartClip;
    engineStartSound->volume = 1.0f;
    engineStartSound->clipLength = kEngineStartSoundSeconds;
    engineStartSound->Play();
}

void CarEffects::ActivateLights(bool isActive, float lightIntensity) {
    if (lightsController != nullptr) lightsController->SetFrontLightActive(isActive, lightIntensity);
}

void CarEffects::SwitchInterior(bool isHigh) {
    if (interiorSwitcher == nullptr) return;
    if (isHigh) {
        interiorSwitcher->ActivateHighInterior();
    } else {
        interiorSwitcher->ActivateLowInterior();
    }
}

bool CarEffects::IsLowInterior() const {
    return interiorSwitcher == nullptr || interiorSwitcher->isLowInterior;
}

}  // namespace sr
