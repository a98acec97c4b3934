#pragma once

namespace sr {

class TrackSelectController;
struct GarageSceneParts;

/// The garage's track selection and track shop in one menu ("TrackSelectMenu"):
/// a card per track (its name, day or night, lanes), RACE on the tracks owned,
/// the price with BUY or GET CASH on the others. The garage's race buttons
/// (BATTLE, FREE DRIVE, a cup's ENTER and CONTINUE) open it through their
/// loaders (`RandomBattleLoader`, `FreeDriveLoader`, `TournamentMenuController`),
/// and the chosen track's scene is loaded by the garage's `RaceLoader`.
///
/// Names for tests and the scripted player: the menu "TrackSelectMenu", a card per
/// track named after it with "Race " + its name (RACE), "Buy " + its name (BUY),
/// "GetCashButton" and "Locked".
class TrackSelectPanel {
public:
    static constexpr const char* kMenuName = "TrackSelect";
    static constexpr const char* kMenuObject = "TrackSelectMenu";
    static constexpr const char* kTitle = "CHOOSE A TRACK";

    /// Builds the menu, registers it and wires the garage's BATTLE and FREE DRIVE
    /// buttons (`battle`, `freeDrive`) and the tournament menu to it.
    static TrackSelectController& Build(GarageSceneParts& parts);
};

}  // namespace sr
