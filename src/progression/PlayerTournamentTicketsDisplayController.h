#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class PlayerTournamentTicketsData;
class Text;

/// The ticket label, "{count}/{max}" (for example "3/10"); shown once when it
/// starts, since tickets have no change notification.
class PlayerTournamentTicketsDisplayController : public Component {
public:
    bool AutoUpdateOnStart = true;
    Text* label = nullptr;  ///< the text on screen that shows the count; may be null

    void SetTickets(PlayerTournamentTicketsData* tickets) { playerTournamentTicketsData_ = tickets; }
    /// Shows the count at once; tickets do not roll.
    void UpdateTickets(bool instantUpdate, float animationLength);

    int CurrentTicketsAmount() const { return currentTicketsAmount_; }
    const std::string& LabelText() const { return labelText_; }

    void Start() override;

private:
    PlayerTournamentTicketsData* playerTournamentTicketsData_ = nullptr;
    int currentTicketsAmount_ = 0;
    std::string labelText_;
};

}  // namespace sr
