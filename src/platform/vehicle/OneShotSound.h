#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

/// A sound source that plays one clip once (crash and engine-start sounds).
/// The audio layer plays every `OneShotSound` that is playing, at its object's
/// position, with its distance roll-off; this component keeps the request and
/// the clock that ends it. A sound made by `Create` removes its object when it
/// has played; one made by `CreatePooled` keeps its object (and the audio
/// source on it) asleep for its next play, so playing it again allocates nothing.
class OneShotSound : public Component {
public:
    std::string clip;         ///< clip name of the audio layer (short names stay in the string's own buffer)
    float clipLength = 1.0f;  ///< seconds; the play ends when it has run this long
    float volume = 1.0f;
    float minDistance = 5.0f;  ///< metres of full volume
    float maxDistance = 20.0f; ///< metres where it fades out
    bool loop = false;
    bool destroyWhenPlayed = true;  ///< false: the object stays for the next play

    bool isPlaying() const { return playing_; }
    /// Seconds of real time since the current (or last) play began.
    float elapsed() const { return elapsed_; }
    /// Starts the clip from its beginning, also while it is still playing.
    void Play();
    void Update() override;

    /// True from `Play` until the audio layer has started the play's source.
    bool startPending() const { return startPending_; }
    void MarkStarted() { startPending_ = false; }

    /// Creates a child object `name` under `parent` that plays `clip` at once.
    static OneShotSound& Create(GameObject& parent, const std::string& name, const std::string& clip, float volume,
                                float minDistance, float maxDistance);
    /// Creates a silent, reusable sound under `parent` with its audio source
    /// already on its object; `Play` it with a clip set.
    static OneShotSound& CreatePooled(GameObject& parent, const std::string& name, float minDistance,
                                      float maxDistance);

private:
    bool playing_ = false;
    bool startPending_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace sr
