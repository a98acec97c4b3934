#pragma once

#include "platform/core/Component.h"

namespace sr {

class AudioSource;
class EngineSoundSource;
class RaceSoundBank;
class VDK_CarControllerV3;

/// A car's sound: the engine note following the engine's speed and the
/// throttle, the turbo's whistle while the car's turbo sound object is on,
/// and the car's one-shot sounds (crashes, the engine start) played from the
/// bank's clips as the car creates them. Sources are placed at the car, so the
/// listener on the camera hears the other car fade with distance.
class CarAudio : public Component {
public:
    const RaceSoundBank* sounds = nullptr;
    VDK_CarControllerV3* car = nullptr;  ///< on the same object when not set
    float engineVolume = 0.8f;

    EngineSoundSource* engine() const { return engine_; }
    AudioSource* turbo() const { return turbo_; }
    /// One-shot sounds given a clip so far.
    int oneShotsStarted() const { return oneShotsStarted_; }

    void Start() override;
    void LateUpdate() override;

private:
    void StartNewOneShots();

    EngineSoundSource* engine_ = nullptr;
    AudioSource* turbo_ = nullptr;
    GameObject* turboObject_ = nullptr;  ///< the car's turbo or supercharger sound object
    int oneShotsStarted_ = 0;
};

}  // namespace sr
