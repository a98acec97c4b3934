#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace sr {

class Engine;
class GameAssets;

/// Loads the start-up scene and runs headless frames until the boot has asked
/// for "Garage_scene" and the garage is the active scene. False when that does
/// not happen within `realTimeout` of wall-clock time (a service never answered).
/// True also as soon as the boot waits for the player's privacy answer (only a
/// run that can ask it, `GameAssets::askConsent`): the window's frames go on.
bool RunBootChain(Engine& engine, GameAssets& assets, std::chrono::milliseconds realTimeout);

/// `streetracer boot`: runs the boot against the data folder and prints the
/// save mode it chose (CreateNewSave, LoadSave or UpdateSave).
int RunBootCommand(const GlobalOptions& options, const std::vector<std::string>& args);

}  // namespace sr
