#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

/// A sound source that plays one clip once and then removes its object (crash
/// and engine-start sounds). The audio layer plays every `OneShotSound` that is
/// playing, at its object's position, with its distance roll-off; this
/// component keeps the request and the clock that ends it.
class OneShotSound : public Component {
public:
    std::string clip;          ///< clip name of the audio layer
    float clipLength = 1.0f;   ///< seconds; the object goes when it has played
    float volume = 1.0f;
    float minDistance = 5.0f;  ///< metres of full volume
    float maxDistance = 20.0f; ///< metres where it fades out
    bool loop = false;

    bool isPlaying() const { return playing_; }
    void Play();
    void Update() override;

    /// Creates a child object `name` under `parent` that plays `clip` at once.
    static OneShotSound& Create(GameObject& parent, const std::string& name, const std::string& clip, float volume,
                                float minDistance, float maxDistance);

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace sr
