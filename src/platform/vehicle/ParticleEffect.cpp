/*
 * Advances a play's clock by deltaTime times simulationSpeed, so at speed 2 a 0.5 s play ends
 * after 0.25 s; a duration of zero or less runs until Stop.
 */
#include "platform/vehicle/ParticleEffect.h"

#include "platform/core/Engine.h"

namespace sr {

void ParticleEffect::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    ++playCount_;
}

void ParticleEffect::Stop() { playing_ = false; }

void ParticleEffect::Update() {
    if (!playing_) return;
    playTime_ += engine().time().deltaTime() * simulationSpeed;
    if (!looping && duration > 0.0f && playTime_ >= duration) playing_ = false;
}

}  // namespace sr
