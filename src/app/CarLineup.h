#pragma once

#include <string>
#include <vector>

namespace sr {

class Scene;
struct CarSpecs;

/// Which side of the cars a line-up shows.
enum class LineupView { Front, Rear };

/// What a line-up picture shows: some cars side by side on a studio floor.
struct CarLineupOptions {
    std::vector<const CarSpecs*> cars;  ///< left to right
    LineupView view = LineupView::Front;
    bool night = false;  ///< a dark room with the cars' lamps lit
};

/// Builds a scene of cars parked side by side, each in its own paint, all
/// turned alike and seen from a little above, so their shapes can be compared
/// at a glance (`streetracer screenshot --cars`).
void BuildCarLineup(Scene& scene, const CarLineupOptions& options);

/// Splits "ND5,R35,CHRG" into the ids; empty ids are dropped.
std::vector<std::string> SplitCarIds(const std::string& list);

}  // namespace sr
