#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/traffic/TrackDefinition.h"

namespace sr {

/// Reads track files (assets/tracks/<name>.json). A malformed file is refused
/// with an error line that names the file and the field at fault; the game
/// never crashes on a bad track file.
class TrackLoader {
public:
    /// The tracks' folder inside an assets folder.
    static constexpr const char* TracksFolderName = "tracks";
    /// The tracks of the assets folder in use (the shipped one, or SR_ASSETS_DIR's).
    static std::filesystem::path DefaultTracksFolder();

    /// Reads and checks one file; logs an error and returns nothing when it is malformed.
    static std::optional<TrackDefinition> LoadFile(const std::filesystem::path& file);

    /// Parses and checks a track document. On a fault returns nothing and sets
    /// `error` to "<sourceName>: <field>: <what is wrong>" without logging.
    static std::optional<TrackDefinition> Parse(std::string_view text, const std::string& sourceName,
                                                std::string& error);

    /// Every loadable *.json track in `folder`, ordered by `SortingOrder`, then
    /// by name. Bad files are logged and left out; so are duplicate names.
    static std::vector<TrackDefinition> LoadFolder(const std::filesystem::path& folder);

    /// Smallest corner radius the road's cross-section allows: the inner barrier
    /// must keep a sensible radius of its own.
    static float MinimumCornerRadius(const TrackDefinition::RoadProfile& road);
};

}  // namespace sr
