#pragma once

#include <string>

namespace sr {

class ResourceLoader;
class TrackMilestoneList;

/// Reads the authored milestone rings (progression/milestones.json) into the
/// tracks' milestone managers: the `default` ring for every track, and a ring of
/// its own for each track listed under `tracks`.
class TrackMilestonesLoader {
public:
    static constexpr const char* kAssetFile = "progression/milestones.json";

    /// False with `error` naming the file and field when the file is malformed or
    /// names a track `list` does not hold; `list` is then unchanged.
    static bool Load(const ResourceLoader& resources, TrackMilestoneList& list, std::string& error);
    /// The same from the file's text (`file` names it in errors).
    static bool Parse(const std::string& file, const std::string& text, TrackMilestoneList& list,
                      std::string& error);
};

}  // namespace sr
