#pragma once

#include <cstddef>

namespace sr {

class GameAssets;
class Scene;

/// The pre-race scene of a track: the track's scenery behind the meetup screen
/// (the five rivals one at a time, the selected one's car, rating, difficulty
/// and win rewards; race it or go back to the garage) and the screen shutter.
class PreRaceScene {
public:
    static constexpr const char* kCanvas = "MeetupCanvas";

    static void Build(Scene& scene, GameAssets& assets, std::size_t trackIndex);
};

}  // namespace sr
