#pragma once

#include <string>
#include <vector>

#include "tournament/TournamentCupData.h"

namespace sr {

class ResourceLoader;

/// Reads the authored cups (tournament/cups.json): id, title, bet, the
/// champion's rewards, the opponents' rating range and the performance classes
/// that may enter, in menu order.
class TournamentCupsLoader {
public:
    static constexpr const char* kAssetFile = "tournament/cups.json";

    /// False with `error` naming the file and field when the file is malformed.
    static bool Load(const ResourceLoader& resources, std::vector<TournamentCupData>& out, std::string& error);
};

}  // namespace sr
