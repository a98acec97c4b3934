/*
 * Turns the match controller's gap into a whole number in the player's unit each frame.
 */
#include "race/OpponentDistanceFeeder.h"

#include "platform/vehicle/VehicleSettings.h"
#include "race/HighwayBattleMatchController.h"

namespace sr {

namespace {
constexpr float kFeetPerMetre = 3.28084f;
}  // namespace

int OpponentDistanceFeeder::ShownDistance(float distance, bool metric) {
    // The cast truncates, so adding 0.5 rounds to the nearest: 10 m is 32.81 ft, shown as 33.
    return static_cast<int>((metric ? distance : distance * kFeetPerMetre) + 0.5f);
}

void OpponentDistanceFeeder::Update() {
    displayMetric = !VehicleSettings::Instance().useMPH;
    if (battleMatchController == nullptr) return;
    shownDistance = ShownDistance(battleMatchController->GetDistanceToOpponent(), displayMetric);
}

}  // namespace sr
