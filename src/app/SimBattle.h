#pragma once

#include <string>

#include "app/BattleChecks.h"
#include "app/BattleOutcome.h"

namespace sr {

class BattleObserver;
class BattleRunner;
struct BattleRequest;

/// A battle of the `sim` commands: its outcome and its checks.
struct SimBattleResult : BattleOutcome, BattleChecks {};

/// Runs one battle logic only with its checks kept; `extra` (may be null) watches it too.
bool RunSimBattle(BattleRunner& runner, const BattleRequest& request, SimBattleResult& result,
                  std::string& error, BattleObserver* extra = nullptr);

/// The battle's JSON object with exactly the keys of the command line.
std::string SimBattleResultJson(const SimBattleResult& result);
/// The battle as the command line prints it without --json.
std::string SimBattleResultText(const SimBattleResult& result);

}  // namespace sr
