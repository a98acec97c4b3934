#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace sr {

class AudioSource;

/// An engine's running note: two loops made at `referenceRpm`, one under load
/// and one coasting, pitched to the engine speed and cross-faded by the load.
/// The car code sets `rpm` and `load` every frame. It adds its two audio
/// sources to its own object when it wakes.
class EngineSoundSource : public Component {
public:
    int cylinders = 4;
    float referenceRpm = 3000.0f;  ///< speed the loops were made at
    float maxRpm = 8000.0f;        ///< where the note is loudest
    float volume = 0.8f;
    float spatialBlend = 1.0f;

    void SetRpm(float rpm) { rpm_ = rpm; }
    void SetLoad(float load) { load_ = load; }
    float rpm() const { return rpm_; }
    float load() const { return load_; }
    AudioSource* onLoadSource() const { return onLoad_; }
    AudioSource* offLoadSource() const { return offLoad_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// Sets the two sources' pitch and volume from rpm and load (Update calls it).
    void Apply();

private:
    AudioSource* onLoad_ = nullptr;
    AudioSource* offLoad_ = nullptr;
    float rpm_ = 900.0f;
    float load_ = 0.0f;
};

}  // namespace sr
