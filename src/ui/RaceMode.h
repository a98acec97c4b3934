#pragma once

namespace sr {

/// What a race started from the garage is; the track selection hands its receiver the
/// track's pre-race scene for the first two and its free-drive scene for the others.
enum class RaceMode { HighwayBattle = 0, Tournament = 1, FreeDrive = 2, TestDrive = 3 };

}  // namespace sr
