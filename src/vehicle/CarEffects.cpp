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
}

void CarEffects::SetupContactSparks() {
    if (allContactParticles != nullptr) return;
    allContactParticles = &scene().CreateGameObject("All Contact Particles", &gameObject());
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
    const int pick = engine().random().Range(0, static_cast<int>(settings.crashClips.size()));
    crashSound = &OneShotSound::Create(gameObject(), "Crash Sound AudioSource",
                                       settings.crashClips[static_cast<std::size_t>(pick)],
                                       settings.crashSoundVolume, 5.0f, 20.0f);
    crashSound->clipLength = kCrashSoundSeconds;
}

void CarEffects::PlayEngineStartSound() {
    const VehicleSettings& settings = VehicleSettings::Instance();
    engineStartSound = &OneShotSound::Create(gameObject(), "Engine Start AudioSource",
                                             settings.engineStartClip, 1.0f, 5.0f, 10.0f);
    engineStartSound->clipLength = kEngineStartSoundSeconds;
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
