#pragma once

#include <string_view>

namespace sr {

/// What the garage tells analytics about the player's cars. The analytics
/// controller supplies the implementation once it has started; until then the
/// garage reports to no one.
class CarsExplorationReporter {
public:
    virtual ~CarsExplorationReporter() = default;
    virtual void CarBought(std::string_view carId, int playersCarAmount) = 0;
    virtual void RacesDone(std::string_view carId, int racesCount, int winsCount) = 0;
    virtual void FreeDriveMilestone(std::string_view carId, float prevDistanceDriven,
                                    float currDistanceDriven, int totalDamageSum) = 0;
};

}  // namespace sr
