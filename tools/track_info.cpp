// Prints the figures of every track file (or of the files named on the command
// line): ring length, tightest curve, steepest grade, how close the ring comes
// to itself, lane and waypoint counts, navigation blocks. Exit status 1 when a
// file does not load or its navigation blocks cannot all be filled.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ai/SceneNavigationPointsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/traffic/RingLayout.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"

namespace {

// Builds the road, fills the navigation blocks from it and prints the figures. Returns 0 when
// every block was filled, otherwise 1, which main merges into the exit status.
int Report(const sr::TrackDefinition& track, sr::Scene& scene) {
    const auto t0 = std::chrono::steady_clock::now();
    const sr::BuiltRoad road = sr::RoadBuilder::Build(track);
    const auto t1 = std::chrono::steady_clock::now();
    auto& nav = scene.CreateGameObject("nav").AddComponent<sr::SceneNavigationPointsController>();
    // Both pointers refer to the local road and are set before AuthorFromTraffic, which takes no
    // arguments and so gets its input from the component.
    nav.trafficRoadPath = &road.roadPath;
    nav.trafficSceneData = &road.sceneData;
    const bool filled = nav.AuthorFromTraffic();
    const auto t2 = std::chrono::steady_clock::now();

    const sr::RingLayout layout(track.corners);
    // Straight pieces are skipped, so a layout without arcs prints this starting value as its
    // tightest curve.
    float tightest = 1e9f;
    for (const auto& p : layout.pieces()) if (p.isArc) tightest = std::min(tightest, p.radius);
    float steepest = 0.0f, low = 1e9f, high = -1e9f;
    const auto& pts = road.roadPath.positions();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        // The modulo joins the last point to the first, so the closing segment of the ring is
        // measured too.
        const auto& b = pts[(i + 1) % pts.size()];
        // Rise over point spacing, with the sign dropped so that descents count as well: 0.5 m
        // over a spacing of 10 m gives 0.05, printed as 5 %.
        steepest = std::max(steepest, std::fabs(b.y - a.y) / road.roadPath.spacing());
        low = std::min(low, a.y);
        high = std::max(high, a.y);
    }
    std::printf("%s (%s)\n", track.TrackName.c_str(), track.sourceFile.c_str());
    std::printf("  length %.0f m, %d lanes, tightest curve %.0f m, steepest grade %.2f %%, height %.1f .. %.1f m\n",
                road.roadPath.length(), road.sceneData.laneCount(), tightest, steepest * 100.0f, low, high);
    std::printf("  closest approach of the ring to itself %.0f m (1000: farther)\n", sr::RoadBuilder::ClosestApproach(road.roadPath, 1500.0f, 1000.0f));
    std::printf("  %zu waypoints, %zu surface / %zu shoulder / %zu barrier triangles\n", road.sceneData.waypointCount(),
                road.surface.triangleCount(), road.shoulders.triangleCount(), road.barriers.triangleCount());
    std::printf("  %d navigation blocks of %d waypoints%s\n", nav.blockCount(), nav.blockPointCount,
                filled ? "" : " (some blocks short of waypoints)");
    // The navigation time runs from the end of the build, so it includes creating the object and
    // its component.
    std::printf("  build %.2f ms, navigation %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count());
    return filled ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    sr::Engine engine;
    // One scene serves the whole run, and each reported track adds its own "nav" object to it.
    sr::Scene& scene = engine.scenes().activeScene();
    std::vector<sr::TrackDefinition> tracks;
    int status = 0;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            // A file that fails to load marks the run as failed but does not stop it; the
            // remaining files are still loaded and reported.
            if (auto t = sr::TrackLoader::LoadFile(argv[i])) tracks.push_back(std::move(*t));
            else status = 1;
        }
    } else {
        tracks = sr::TrackLoader::LoadFolder(sr::TrackLoader::DefaultTracksFolder());
    }
    // The bitwise or keeps an earlier 1, so a later track that succeeds cannot clear a failure.
    for (const auto& t : tracks) status |= Report(t, scene);
    return status;
}
