#pragma once

#include "platform/core/Component.h"

namespace sr {

/// A small particle effect the vehicle package drives (contact sparks, speed
/// streaks): whether it emits, whether it plays, how fast it runs and how big
/// its particles start. The renderer draws every playing effect; this
/// component only keeps its state and its clock.
class ParticleEffect : public Component {
public:
    float duration = 0.5f;        ///< seconds of simulated time one play lasts; <= 0 loops
    bool looping = false;
    bool emissionEnabled = true;  ///< new particles appear while set
    float simulationSpeed = 1.0f; ///< multiplies the effect's clock
    float startSize = 1.0f;       ///< size of new particles, metres

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds since the current play began, on the effect's own clock.
    float playTime() const { return playTime_; }
    /// Number of plays so far (tests and the renderer read it to spot a new burst).
    int playCount() const { return playCount_; }

    void Update() override;

private:
    bool playing_ = false;
    float playTime_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace sr
