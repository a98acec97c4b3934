#pragma once

namespace sr {

/// What a car shows on the dashboard, read every frame.
struct DashboardReading {
    float engineRPM = 0.0f;
    float speed = 0.0f;  ///< km/h
    int direction = 1;   ///< 1 forwards, -1 reverse
    int gear = 0;        ///< zero-based forward gear
    bool changingGear = false;
    bool canControl = false;
};

/// A car the dashboard can be bound to (the car controller is one).
class DashboardSource {
public:
    virtual ~DashboardSource() = default;
    virtual DashboardReading ReadDashboard() const = 0;
};

}  // namespace sr
