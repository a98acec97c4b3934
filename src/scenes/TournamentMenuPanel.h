#pragma once

namespace sr {

struct GarageSceneParts;

/// The garage's tournaments menu: a card per cup along the bottom of the screen
/// (its name, the classes it takes, the bet, the champion's rewards and the
/// player's record), each with the one action that applies: enter for the bet,
/// the bet not covered, another car needed, the cup under way to go on with,
/// or locked while another cup is under way. Entering or going on races the
/// cup's next battle (`GarageSceneOptions::startBattle`).
///
/// Names for tests and the scripted player: the menu "TournamentMenu", the
/// cards "LightCup", "SemiProCup" and "ProLeague" (the cups' ids), each with
/// "EnterButton", "CannotEnterButton", "ChangeCarButton", "ContinueButton" and "LockedButton".
class TournamentMenuPanel {
public:
    static constexpr const char* kMenuName = "Tournament";
    static constexpr const char* kMenuObject = "TournamentMenu";

    static void Build(GarageSceneParts& parts);
};

}  // namespace sr
