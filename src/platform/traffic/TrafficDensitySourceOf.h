#pragma once

#include "platform/traffic/ITrafficDensitySource.h"

namespace sr {

/// Lets any density tuning asset with the two count queries feed the traffic
/// spawner without the traffic package knowing the asset's type:
///
///     TrafficDensitySourceOf<TrafficDensityConfigManager> density{assets.trafficDensity};
///     spawner.densitySource = &density;
///
/// The asset must outlive the adapter; the adapter must outlive the spawner.
template <typename Asset>
class TrafficDensitySourceOf : public ITrafficDensitySource {
public:
    explicit TrafficDensitySourceOf(const Asset& asset) : asset_(asset) {}
    int GetFreeDriveTrafficCars() const override { return asset_.GetFreeDriveTrafficCars(); }
    int GetHighwayBattleTrafficCars(int maxSpeed) const override { return asset_.GetHighwayBattleTrafficCars(maxSpeed); }

private:
    const Asset& asset_;
};

}  // namespace sr
