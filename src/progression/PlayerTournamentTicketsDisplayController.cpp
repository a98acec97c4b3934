/*
 * Formats the ticket count and its cap into a label. Start reads the tickets once, so SetTickets
 * has to come before it; after any later change UpdateTickets must be called again, or the label
 * keeps the old count.
 */
#include "progression/PlayerTournamentTicketsDisplayController.h"

#include <spdlog/fmt/fmt.h>

#include "platform/ui/Text.h"
#include "progression/PlayerTournamentTicketsData.h"

namespace sr {

void PlayerTournamentTicketsDisplayController::Start() {
    if (AutoUpdateOnStart) UpdateTickets(true, 0.0f);
}

void PlayerTournamentTicketsDisplayController::UpdateTickets(bool, float) {
    if (playerTournamentTicketsData_ == nullptr) return;
    currentTicketsAmount_ = playerTournamentTicketsData_->playerTournamentsTickets;
    labelText_ =
        fmt::format("{0}/{1}", currentTicketsAmount_, playerTournamentTicketsData_->MaxPlayerTickets);
    if (label != nullptr) label->text = labelText_;
}

}  // namespace sr
