/*
 * Keeps the clock of a clip that the audio layer plays. Play requests a start and rewinds the
 * clock, Update ends the play after clipLength seconds, and the object is then destroyed or, for a
 * pooled sound, kept for another Play. Create plays at once, while CreatePooled waits for its
 * caller to set a clip and call Play.
 */
#include "platform/vehicle/OneShotSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace sr {

void OneShotSound::Play() {
    playing_ = true;
    startPending_ = true;
    elapsed_ = 0.0f;
}

void OneShotSound::Update() {
    if (!playing_) return;
    // Sounds run on real time: a paused game still lets a crash finish.
    elapsed_ += engine().time().unscaledDeltaTime();
    // clipLength is read on each update, so a caller of Create can still set the length on the
    // returned sound; until then a play lasts 1 second.
    if (loop || elapsed_ < clipLength) return;
    playing_ = false;
    // Drops a start request that was not picked up before the play ran out.
    startPending_ = false;
    if (destroyWhenPlayed) GameObject::Destroy(gameObject());
}

OneShotSound& OneShotSound::Create(GameObject& parent, const std::string& name, const std::string& clip,
                                   float volume, float minDistance, float maxDistance) {
    GameObject& object = parent.scene()->CreateGameObject(name, &parent);
    OneShotSound& sound = object.AddComponent<OneShotSound>();
    sound.clip = clip;
    sound.volume = volume;
    sound.minDistance = minDistance;
    sound.maxDistance = maxDistance;
    sound.loop = false;
    sound.Play();
    return sound;
}

OneShotSound& OneShotSound::CreatePooled(GameObject& parent, const std::string& name, float minDistance,
                                         float maxDistance) {
    GameObject& object = parent.scene()->CreateGameObject(name, &parent);
    OneShotSound& sound = object.AddComponent<OneShotSound>();
    sound.minDistance = minDistance;
    sound.maxDistance = maxDistance;
    sound.loop = false;
    sound.destroyWhenPlayed = false;
    // Room for the longest clip name, so naming a clip at a play never allocates.
    sound.clip.reserve(31);
    object.AddComponent<AudioSource>();
    return sound;
}

}  // namespace sr
