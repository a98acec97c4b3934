#include "platform/physics/WheelTyreSolver.h"

#include <algorithm>
#include <cmath>

namespace sr {

namespace {

constexpr int kSolveSteps = 20;
constexpr float kForceTolerance = 0.01f;  ///< N: far below anything a wheel notices
constexpr float kHalfPi = 1.57079632679f;

float SignOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

/// Spin after the brake has slowed it for dt: towards zero, never past it.
float ApplyBrake(float angularVelocity, float brakeTorque, float inertia, float dt) {
    const float drop = brakeTorque * dt / inertia;
    if (std::fabs(angularVelocity) <= drop) return 0.0f;
    return angularVelocity - SignOf(angularVelocity) * drop;
}

float ApplyDamping(float angularVelocity, float dampingRate, float inertia, float dt) {
    return angularVelocity / (1.0f + dt * std::max(dampingRate, 0.0f) / inertia);
}

/// WheelTyreSolver::SolveFriction for one of its two slip mappings, chosen once for
/// the whole solve instead of at every one of its dozen or so curve readings.
template <bool angular>
float SolveFrictionOf(float x, float k, float referenceSpeed, float load, const WheelFrictionCurve& shared) {
    if (x <= 0.0f || load <= 0.0f) return 0.0f;
    // A copy the calls of atan cannot be thought to change, so it is not read again after each.
    const WheelFrictionCurve curve = shared;
    const float vref = std::max(referenceSpeed, 1e-3f);
    auto slipOf = [&](float u) {
        if constexpr (angular) {
            return std::atan(u / vref);
        } else {
            return u / vref;
        }
    };
    if (k <= 0.0f) return load * curve.Evaluate(slipOf(x));

    auto excess = [&](float f) { return f - load * curve.Evaluate(slipOf(x - k * f)); };
    // Root of `excess` between lo (excess <= 0) and hi (excess > 0): regula falsi
    // with the Illinois correction, a fixed number of steps at most, so the same
    // inputs always take the same path.
    // The excess at both ends comes in with them: the callers have one of the two already.
    auto solve = [&](float lo, float gLo, float hi, float gHi) {
        if (gLo >= 0.0f) return lo;
        int side = 0;
        for (int i = 0; i < kSolveSteps && hi - lo > kForceTolerance; ++i) {
            const float mid = std::clamp(lo - gLo * (hi - lo) / (gHi - gLo), lo, hi);
            const float gMid = excess(mid);
            if (gMid <= 0.0f) {
                lo = mid;
                gLo = gMid;
                if (side == -1) gHi *= 0.5f;
                side = -1;
            } else {
                hi = mid;
                gHi = gMid;
                if (side == 1) gLo *= 0.5f;
                side = 1;
            }
            if (gMid == 0.0f) break;
        }
        return gHi - gLo != 0.0f ? std::clamp(lo - gLo * (hi - lo) / (gHi - gLo), lo, hi) : 0.5f * (lo + hi);
    };

    const float equalizingForce = x / k;
    // Slip speed left at the curve's peak; forces above the one leaving it grip.
    const float peakSlip = std::max(curve.extremumSlip, 1e-4f);
    const float peakSlipSpeed = angular ? (peakSlip >= kHalfPi ? x : vref * std::tan(peakSlip)) : vref * peakSlip;
    const float gripStart = std::max(0.0f, (x - peakSlipSpeed) / k);
    // Even the gripping forces would stop the slip within the step: the force that just stops it.
    if (gripStart >= equalizingForce) return equalizingForce;
    const float gripExcess = excess(gripStart);
    if (gripExcess <= 0.0f) return solve(gripStart, gripExcess, equalizingForce, excess(equalizingForce));
    // Too much slip for the tyre to catch up within the step: it slides.
    return solve(0.0f, excess(0.0f), gripStart, gripExcess);
}

}  // namespace

float WheelTyreSolver::ForwardSlip(float angularVelocity, float radius, float forwardSpeed) {
    return (angularVelocity * radius - forwardSpeed) / std::max(std::fabs(forwardSpeed), kMinSlipSpeed);
}

float WheelTyreSolver::SidewaysSlip(float forwardSpeed, float sidewaysSpeed) {
    return std::atan(sidewaysSpeed / std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
}

float WheelTyreSolver::SolveFriction(float x, float k, float referenceSpeed, float load,
                                     const WheelFrictionCurve& curve, bool angular) {
    return angular ? SolveFrictionOf<true>(x, k, referenceSpeed, load, curve)
                   : SolveFrictionOf<false>(x, k, referenceSpeed, load, curve);
}

WheelTyreSolver::Output WheelTyreSolver::Step(const Input& in) {
    Output out;
    const float inertia = std::max(in.inertia, 1e-4f);
    const float radius = std::max(in.radius, 1e-3f);
    const float dt = in.dt;
    const float brake = std::max(in.brakeTorque, 0.0f);
    const float spinWithMotor = in.angularVelocity + dt * in.motorTorque / inertia;

    if (!in.grounded || in.load <= 0.0f) {
        out.angularVelocity =
            ApplyDamping(ApplyBrake(spinWithMotor, brake, inertia, dt), in.dampingRate, inertia, dt);
        out.forwardSpeed = in.forwardSpeed;
        out.sidewaysSpeed = in.sidewaysSpeed;
        out.forwardSlip = 0.0f;
        out.sidewaysSlip = 0.0f;
        return out;
    }

    const float vx = in.forwardSpeed;
    const float vy = in.sidewaysSpeed;
    const float referenceSpeed = std::max(std::fabs(vx), kMinSlipSpeed);
    const float slipSpeedPerNewton = dt * (radius * radius / inertia + in.inverseMass);

    // The wheel turning in direction `turn` (brake torque against it), with the
    // ground force found together with the spin it leaves.
    struct Rolling {
        float force, spinBeforeGround, spinAfter;
    };
    auto roll = [&](float turn) {
        const float spinBeforeGround = spinWithMotor - turn * dt * brake / inertia;
        const float slipSpeed = spinBeforeGround * radius - vx;
        const float force = SignOf(slipSpeed) * SolveFrictionOf<false>(std::fabs(slipSpeed), slipSpeedPerNewton,
                                                                       referenceSpeed, in.load, in.forward);
        return Rolling{force, spinBeforeGround, spinBeforeGround - dt * force * radius / inertia};
    };

    bool locked = false;
    Rolling rolling{0.0f, spinWithMotor, spinWithMotor};
    if (brake <= 0.0f) {
        rolling = roll(0.0f);
    } else {
        const float turn = SignOf(spinWithMotor);
        bool settled = false;
        if (turn != 0.0f) {
            rolling = roll(turn);
            settled = turn * rolling.spinAfter > 0.0f;
        }
        if (!settled) {
            // Held still by the brake: the ground force only acts on the body.
            const float lockedForce = SignOf(-vx) * SolveFrictionOf<false>(std::fabs(vx), dt * in.inverseMass,
                                                                           referenceSpeed, in.load, in.forward);
            const float holdingTorque = lockedForce * radius - inertia * spinWithMotor / dt;
            if (std::fabs(holdingTorque) <= brake) {
                locked = true;
                rolling = Rolling{lockedForce, 0.0f, 0.0f};
            } else {
                rolling = roll(-SignOf(holdingTorque));
            }
        }
    }

    float forwardForce = rolling.force;
    float sidewaysForce = -SignOf(vy) * SolveFrictionOf<true>(std::fabs(vy), dt * in.inverseMass, referenceSpeed,
                                                              in.load, in.sideways);

    // Friction circle: the two together never exceed the larger peak.
    const float limit = in.load * std::max(in.forward.Peak(), in.sideways.Peak());
    const float combined = std::sqrt(forwardForce * forwardForce + sidewaysForce * sidewaysForce);
    float spinAfter = rolling.spinAfter;
    if (combined > limit && combined > 0.0f) {
        const float scale = limit / combined;
        forwardForce *= scale;
        sidewaysForce *= scale;
        if (!locked) spinAfter = rolling.spinBeforeGround - dt * forwardForce * radius / inertia;
    }

    out.angularVelocity = ApplyDamping(spinAfter, in.dampingRate, inertia, dt);
    out.forwardForce = forwardForce;
    out.sidewaysForce = sidewaysForce;
    out.forwardSpeed = vx + dt * forwardForce * in.inverseMass;
    out.sidewaysSpeed = vy + dt * sidewaysForce * in.inverseMass;
    out.forwardSlip = ForwardSlip(out.angularVelocity, radius, out.forwardSpeed);
    out.sidewaysSlip = SidewaysSlip(out.forwardSpeed, out.sidewaysSpeed);
    return out;
}

}  // namespace sr
