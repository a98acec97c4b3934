#pragma once

namespace sr {

/// The balancing and sanity figures of a headless battle, kept by `BattleChecksTally`.
struct BattleChecks {
    int botCollisions = 0;  ///< the bot's collisions with traffic cars
    /// A car beyond the barriers or below the road surface, and the deepest excursions.
    bool carLeftRoad = false;
    float largestLateral = 0.0f;  ///< m, largest distance of a car from the centre line
    float lowestHeight = 0.0f;    ///< m, lowest height of a car above the road surface
    float botSeconds = 0.0f;      ///< s the bot drove (for collisions per minute)
    /// Balancing seen at work: seconds the bot led by more than the drag's start distance with drag on.
    float botDragSeconds = 0.0f;
    float highestSteeringDrag = 0.0f;  ///< m/s², the largest steering drag applied to the bot
};

}  // namespace sr
