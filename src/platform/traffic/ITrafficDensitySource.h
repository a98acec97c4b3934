#pragma once

namespace sr {

/// Where the traffic spawner takes its number of cars from: the game's traffic
/// density tuning (free drive and battle counts). The traffic package only
/// depends on this interface, so it works with a plain number until the tuning
/// asset is in place.
class ITrafficDensitySource {
public:
    virtual ~ITrafficDensitySource() = default;
    /// Traffic cars in a free drive.
    virtual int GetFreeDriveTrafficCars() const = 0;
    /// Traffic cars in a highway battle against a bot of that top speed (km/h).
    virtual int GetHighwayBattleTrafficCars(int maxSpeed) const = 0;
};

}  // namespace sr
