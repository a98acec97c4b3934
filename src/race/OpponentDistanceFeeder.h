#pragma once

#include "platform/core/Component.h"

namespace sr {

class HighwayBattleMatchController;

/// Feeds the opponent marker its distance: whole metres, or whole feet when
/// the game shows miles.
class OpponentDistanceFeeder : public Component {
public:
    /// The marker's shown distance for a gap of `distance` m.
    static int ShownDistance(float distance, bool metric);

    void Update() override;

    bool displayMetric = true;
    HighwayBattleMatchController* battleMatchController = nullptr;
    int shownDistance = 0;  ///< what the marker shows
};

}  // namespace sr
