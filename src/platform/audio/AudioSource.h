#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace sr {

/// Plays a clip from its object's position. The mixer advances it by the
/// frame's real time, so sounds keep their pace when the game's time is
/// slowed, and stop only when the sound is paused as a whole.
/// Three-dimensional sources (spatialBlend 1) fade with distance from the
/// listener: full up to `minDistance`, then as minDistance / distance down to
/// the level at `maxDistance`, and silent beyond twice that.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< playback speed: 2 plays an octave higher and twice as fast
    bool loop = false;
    bool playOnAwake = false;  ///< starts playing before its first frame (set the clip first)
    bool mute = false;
    float spatialBlend = 0.0f;   ///< 0: heard the same everywhere, 1: placed in the world
    float minDistance = 1.0f;    ///< metres
    float maxDistance = 500.0f;  ///< metres
    /// Keeps playing while the sound is paused as a whole (menu clicks).
    bool ignoreListenerPause = false;
    /// One-shot: destroy the object when the clip has played to its end.
    bool destroyObjectWhenFinished = false;

    void Play();  ///< from the start
    void Stop();  ///< back to the start, silent
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    /// Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    void Start() override;

    // --- driven by the mixer ---
    double position() const { return position_; }  ///< in clip frames
    void SetPosition(double frames) { position_ = frames; }
    /// The clip has ended (one-shot): stop and, for one-shots, destroy the object.
    void Finish();

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
};

}  // namespace sr
