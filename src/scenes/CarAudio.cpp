/*
 * Turns the state of one car into sound settings each frame. Start builds the sources as child
 * objects of the car, and LateUpdate then steers them from the controller's engine speed and
 * throttle. Sounds requested elsewhere arrive as child objects carrying a OneShotSound, which
 * LateUpdate looks for and gives a clip from the bank. Without a car nothing plays; without a bank
 * the engine note still works, but the whistle and the one-shots stay silent.
 */
#include "scenes/CarAudio.h"

#include <algorithm>

#include "car/CarEngineTorquePreset.h"
#include "car/CarSpecs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/OneShotSound.h"
#include "scenes/RaceSoundBank.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {
/// Cylinders of the car's engine, guessed from its torque-curve preset (the note's firing rate).
int CylindersOf(const CarSpecs* specs) {
    // A car lacking specs or a preset counts as a four-cylinder, the same answer as for an
    // unmatched name.
    if (specs == nullptr || specs->EnginePreset == nullptr) return 4;
    const std::string& name = specs->EnginePreset->Name();
    // A case-sensitive search anywhere in the name, so "LargeV8" gives 8.
    if (name.find("V8") != std::string::npos) return 8;
    if (name.find("V6") != std::string::npos || name.find("Six") != std::string::npos) return 6;
    return 4;
}
}  // namespace

void CarAudio::Start() {
    if (car == nullptr) car = GetComponent<VDK_CarControllerV3>();
    if (car == nullptr) return;
    // Built asleep, so the note's loops are made for this engine when it wakes.
    GameObject& engineObject = scene().CreateGameObject("EngineSound", &gameObject());
    engineObject.SetActive(false);
    engine_ = &engineObject.AddComponent<EngineSoundSource>();
    engine_->cylinders = CylindersOf(car->carSpecs);
    // The floor keeps the note's range usable when the controller's limit is low or still 0.
    engine_->maxRpm = std::max(car->maxEngineRPM, 3000.0f);
    engine_->volume = engineVolume;
    engineObject.SetActive(true);

    // Does not stop at the first match: with both children present, the supercharger's object
    // would be the one followed.
    for (const char* name : {"TurboSound", "SuperchargerSound"}) {
        if (Transform* t = transform().Find(name)) turboObject_ = &t->gameObject();
    }
    if (turboObject_ != nullptr && sounds != nullptr) {
        GameObject& whistle = scene().CreateGameObject("TurboWhistle", &gameObject());
        turbo_ = &whistle.AddComponent<AudioSource>();
        turbo_->clip = sounds->Find(RaceSoundBank::kTurboClip);
        turbo_->loop = true;
        turbo_->spatialBlend = 1.0f;
        turbo_->minDistance = 5.0f;
        turbo_->maxDistance = 40.0f;
        // Starts silent and keeps looping; from here LateUpdate changes just its volume and pitch,
        // and never restarts it.
        turbo_->volume = 0.0f;
        turbo_->Play();
    }
}

void CarAudio::LateUpdate() {
    if (car == nullptr) return;
    // Comes before the engine check, so one-shots need no engine source.
    StartNewOneShots();
    if (engine_ == nullptr) return;
    // Cranking counts as running, so the note is already there during the start.
    const bool running = car->engineRunning || car->engineStarting;
    if (engine_->enabled() != running) engine_->SetEnabled(running);
    const float load = math::Clamp01(car->_gasInput());
    // Held at idle or above, so the note does not sink below it while the engine spins up.
    engine_->SetRpm(std::max(car->engineRPM, car->minEngineRPM));
    engine_->SetLoad(load);
    if (turbo_ != nullptr) {
        // Whistles with boost: engine speed and throttle together.
        const bool on = turboObject_->activeInHierarchy() && running;
        // Runs from 0 at 2500 rpm to 1 at 6500. At 4500 rpm it is 0.5, which at full throttle
        // gives volume 0.175 and pitch 0.9.
        const float spool = math::Clamp01((car->engineRPM - 2500.0f) / 4000.0f);
        turbo_->volume = on ? 0.35f * spool * load : 0.0f;
        turbo_->pitch = 0.6f + 0.6f * spool;
    }
}

void CarAudio::StartNewOneShots() {
    if (sounds == nullptr) return;
    // Looks at direct children only; a request nested deeper is not picked up.
    for (Transform* child : transform().children()) {
        GameObject& object = child->gameObject();
        auto* request = object.GetComponent<OneShotSound>();
        if (request == nullptr || !request->isPlaying() || !request->startPending()) continue;
        // Marked before the clip lookup, so a request with an unknown name is also taken as
        // handled.
        request->MarkStarted();
        auto clip = sounds->Find(request->clip);
        if (clip == nullptr) {
            Log::Warningf("CarAudio: no clip named '{}'", request->clip);
            request->clipLength = 0.0f;  // nothing to hear: let it go
            continue;
        }
        // A pooled sound brings its source along; a single-use one gets its own here.
        auto* source = object.GetComponent<AudioSource>();
        if (source == nullptr) source = &object.AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->volume = request->volume;
        source->loop = request->loop;
        source->spatialBlend = 1.0f;
        source->minDistance = request->minDistance;
        source->maxDistance = request->maxDistance;
        source->Play();
        // Read through the source because the local `clip` was moved from above.
        request->clipLength = source->clip->length();  // the request lives as long as its clip
        ++oneShotsStarted_;
    }
}

}  // namespace sr
