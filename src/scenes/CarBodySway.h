#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

struct CarChassis;
struct CarSpecs;

/// How the drawn body leans on its springs: it rolls out of a corner and dives
/// and squats under the brakes and the throttle by the moment of its weight
/// about the roll axis (and the axles) over the springs' stiffness, and
/// follows at the springs' own frequency, a little under critically damped.
///
/// The physics chassis is held by stiff anti-roll bars that keep the car
/// composed (a handbrake slide catches, a lane change at speed settles); the
/// body a player sees leans as a road car's does on its springs alone. Pure
/// drawing: it never touches the physics, so a battle runs the same with it.
class CarBodySway {
public:
    /// Height of a road car's roll axis over the ground (m): the suspension's
    /// links put it a little above the road.
    static constexpr float kRollCentreHeight = 0.1f;

    struct Springs {
        float mass = 1300.0f;            ///< kg over the springs
        float cornerSpring = 32500.0f;   ///< N/m of each corner's spring
        float halfTrack = 0.78f;         ///< m from the centre line to a wheel
        float halfWheelbase = 1.3f;      ///< m from the centre of mass to an axle
        float rollArm = 0.32f;           ///< m from the roll axis up to the centre of mass
        float frequencyHz = 1.6f;        ///< the body's bounce on its springs
        float damping = 0.7f;            ///< share of critical damping
        float maxDeg = 7.0f;             ///< the bump stops: no lean beyond this
    };

    /// The springs of a built car: its chassis and its weight at stage 0 (what the springs were sized for).
    static Springs SpringsOf(const CarSpecs& specs, const CarChassis& chassis);

    explicit CarBodySway(const Springs& springs) : springs_(springs) {}

    /// Lean (degrees) the springs hold in a steady corner of `lateral` m/s² and
    /// under a steady `longitudinal` m/s² (positive: speeding up).
    static float SteadyRollDeg(const Springs& springs, float lateral);
    static float SteadyPitchDeg(const Springs& springs, float longitudinal);

    /// One step towards the lean of the car's acceleration in its own axes (x right, z forward).
    void Step(const Vector3& localAcceleration, float dt);

    /// Roll about the forward axis (positive: the roof towards the left, as in a right-hand
    /// corner) and pitch about the right axis (positive: the nose up), degrees.
    float rollDeg() const { return roll_; }
    float pitchDeg() const { return pitch_; }
    void Reset();

private:
    const Springs springs_;
    float roll_ = 0.0f;
    float rollRate_ = 0.0f;
    float pitch_ = 0.0f;
    float pitchRate_ = 0.0f;
};

}  // namespace sr
