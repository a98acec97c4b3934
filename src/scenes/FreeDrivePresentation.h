#pragma once

namespace sr {

class Scene;
struct BuiltRoad;
struct HighwayBattlePresentationOptions;

/// Makes a free-drive scene (built by `FreeDriveScene`) something a person can
/// watch and play: the track's scenery, the car dressed and heard as it
/// appears, the chase camera, the dashboard, a HUD of points, distance, health
/// and event lines with an END RUN button (the pause key ends the run too),
/// the results screen (points, research and milestone cash, DRIVE AGAIN and
/// GARAGE), the screen shutter and the end-of-run freeze. The logic is not changed.
///
/// Names for tests and the scripted player: "EndRunButton", the results
/// "FreeDriveResults" with "ResultPoints", "RewardXp", "RewardCash",
/// "RestartButton" ("DRIVE AGAIN") and "GarageButton" ("GARAGE").
class FreeDrivePresentation {
public:
    static constexpr const char* kResultsCanvas = "FreeDriveResults";

    static void Build(Scene& scene, const BuiltRoad& road, const HighwayBattlePresentationOptions& options);
};

}  // namespace sr
