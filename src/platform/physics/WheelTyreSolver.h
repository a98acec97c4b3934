#pragma once

#include <cstddef>
#include <span>

#include "platform/physics/WheelFrictionCurve.h"

namespace sr {

/// The tyre maths of `WheelCollider`, free of the world so tests can drive it
/// directly. One call advances one wheel by one sub-step. Internal to the physics layer.
class WheelTyreSolver {
public:
    /// Ground speeds below this count as this much in the slip denominators (m/s).
    static constexpr float kMinSlipSpeed = 1.0f;

    struct Input {
        float angularVelocity = 0.0f;  ///< wheel spin at the start (rad/s, positive rolls forwards)
        float forwardSpeed = 0.0f;     ///< contact speed over the ground along the wheel's forward (m/s)
        float sidewaysSpeed = 0.0f;    ///< contact speed along the wheel's right (m/s)
        float load = 0.0f;             ///< normal load (N, >= 0)
        float motorTorque = 0.0f;      ///< N m
        float brakeTorque = 0.0f;      ///< N m, >= 0
        float radius = 0.35f;
        float inertia = 1.0f;          ///< kg m^2
        float inverseMass = 0.0f;      ///< 1 / (body mass this wheel moves), 0 for an immovable body
        float dampingRate = 0.0f;      ///< N m s/rad
        float dt = 0.02f;
        bool grounded = true;
        WheelFrictionCurve forward;
        WheelFrictionCurve sideways;
    };

    struct Output {
        float angularVelocity = 0.0f;  ///< spin at the end
        float forwardSpeed = 0.0f;     ///< contact speeds at the end (the body share's response included)
        float sidewaysSpeed = 0.0f;
        float forwardForce = 0.0f;     ///< on the body along forward (N)
        float sidewaysForce = 0.0f;    ///< on the body along the wheel's right (N)
        float forwardSlip = 0.0f;      ///< at the end, see WheelCollider.h
        float sidewaysSlip = 0.0f;
    };

    static Output Step(const Input& in);
    /// `Step` of every input, out[i] for in[i], exactly as each alone would give it, but
    /// worked out side by side (a car's wheels): the processor overlaps their slow
    /// divisions and arc tangents instead of waiting on each in turn.
    static void StepTogether(std::span<const Input> in, std::span<Output> out);
    /// Inputs stepped side by side at most; more are taken in turns of this many.
    static constexpr std::size_t kMostTogether = 8;

    static float ForwardSlip(float angularVelocity, float radius, float forwardSpeed);
    static float SidewaysSlip(float forwardSpeed, float sidewaysSpeed);

    /// Solves f = load * curve(slip(x - k f)) for the friction force f in
    /// [0, x / k], x >= 0 being the slip speed before the force acts and k the slip
    /// speed one newton removes; prefers the gripping solution when there are
    /// several. `angular` selects the slip-angle mapping instead of the slip ratio.
    static float SolveFriction(float x, float k, float referenceSpeed, float load, const WheelFrictionCurve& curve,
                               bool angular);
};

}  // namespace sr
