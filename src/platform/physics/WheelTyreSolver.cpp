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

/// WheelTyreSolver::SolveFriction for one of its two slip mappings (chosen once for the
/// whole solve, not at each curve reading), taken one reading of the curve at a time, so
/// that two independent solves can be advanced side by side: the processor then works on
/// both at once instead of waiting on each division and arc tangent in turn. Each solve
/// reads the same values in the same order whatever runs beside it.
template <bool angular>
class FrictionSolve {
public:
    FrictionSolve(float x, float k, float referenceSpeed, float load, const WheelFrictionCurve& curve)
        : x_(x), k_(k), load_(load), vref_(std::max(referenceSpeed, 1e-3f)), curve_(curve) {
        if (x <= 0.0f || load <= 0.0f) {
            Finish(0.0f);
            return;
        }
        if (k <= 0.0f) {
            Finish(load * curve_.Evaluate(SlipOf(x)));
            return;
        }
        equalizingForce_ = x / k;
        // Slip speed left at the curve's peak; forces above the one leaving it grip.
        const float peakSlip = std::max(curve_.extremumSlip, 1e-4f);
        float peakSlipSpeed;
        if constexpr (angular) {
            peakSlipSpeed = peakSlip >= kHalfPi ? x : vref_ * std::tan(peakSlip);
        } else {
            peakSlipSpeed = vref_ * peakSlip;
        }
        gripStart_ = std::max(0.0f, (x - peakSlipSpeed) / k);
        // Even the gripping forces would stop the slip within the step: the force that just stops it.
        if (gripStart_ >= equalizingForce_) {
            Finish(equalizingForce_);
            return;
        }
        stage_ = Stage::GripEnd;
    }

    bool Active() const { return stage_ != Stage::Done; }
    /// The friction force, once no longer active.
    float Force() const { return force_; }

    /// One reading of the curve and what it decides.
    void Advance() {
        switch (stage_) {
        case Stage::GripEnd: {
            const float gripExcess = Excess(gripStart_);
            if (gripExcess <= 0.0f) {
                lo_ = gripStart_;
                gLo_ = gripExcess;
                hi_ = equalizingForce_;
                // The root sits at the grip end itself: nothing to bracket.
                if (gLo_ >= 0.0f) return Finish(lo_);
                stage_ = Stage::SlideEnd;
            } else {
                // Too much slip for the tyre to catch up within the step: it slides.
                lo_ = 0.0f;
                hi_ = gripStart_;
                gHi_ = gripExcess;
                stage_ = Stage::StillEnd;
            }
            return;
        }
        case Stage::SlideEnd:
            gHi_ = Excess(hi_);
            return StartBracket();
        case Stage::StillEnd:
            gLo_ = Excess(lo_);
            if (gLo_ >= 0.0f) return Finish(lo_);
            return StartBracket();
        case Stage::Bracket:
            return Narrow();
        case Stage::Done:
            return;
        }
    }

private:
    enum class Stage { GripEnd, SlideEnd, StillEnd, Bracket, Done };

    float SlipOf(float u) const {
        if constexpr (angular) {
            return std::atan(u / vref_);
        } else {
            return u / vref_;
        }
    }
    float Excess(float f) const { return f - load_ * curve_.Evaluate(SlipOf(x_ - k_ * f)); }

    void Finish(float force) {
        force_ = force;
        stage_ = Stage::Done;
    }

    // Root of `Excess` between lo (excess <= 0) and hi (excess > 0): regula falsi with
    // the Illinois correction, a fixed number of steps at most, so the same inputs
    // always take the same path.
    void StartBracket() {
        side_ = 0;
        steps_ = 0;
        stage_ = Stage::Bracket;
        if (!(hi_ - lo_ > kForceTolerance)) EndBracket();
    }
    void Narrow() {
        const float mid = std::clamp(lo_ - gLo_ * (hi_ - lo_) / (gHi_ - gLo_), lo_, hi_);
        const float gMid = Excess(mid);
        if (gMid <= 0.0f) {
            lo_ = mid;
            gLo_ = gMid;
            if (side_ == -1) gHi_ *= 0.5f;
            side_ = -1;
        } else {
            hi_ = mid;
            gHi_ = gMid;
            if (side_ == 1) gLo_ *= 0.5f;
            side_ = 1;
        }
        ++steps_;
        if (gMid == 0.0f || !(steps_ < kSolveSteps && hi_ - lo_ > kForceTolerance)) EndBracket();
    }
    void EndBracket() {
        Finish(gHi_ - gLo_ != 0.0f ? std::clamp(lo_ - gLo_ * (hi_ - lo_) / (gHi_ - gLo_), lo_, hi_)
                                   : 0.5f * (lo_ + hi_));
    }

    float x_, k_, load_, vref_;
    WheelFrictionCurve curve_;  ///< a copy, which the arc tangent's calls cannot be thought to change
    float equalizingForce_ = 0.0f, gripStart_ = 0.0f;
    float lo_ = 0.0f, gLo_ = 0.0f, hi_ = 0.0f, gHi_ = 0.0f;
    int side_ = 0, steps_ = 0;
    Stage stage_ = Stage::Done;
    float force_ = 0.0f;
};

template <bool angular>
float SolveFrictionOf(float x, float k, float referenceSpeed, float load, const WheelFrictionCurve& curve) {
    FrictionSolve<angular> solve(x, k, referenceSpeed, load, curve);
    while (solve.Active()) solve.Advance();
    return solve.Force();
}

/// Two solves advanced side by side until both are done (either may be done already).
template <bool angularA, bool angularB>
void SolveTogether(FrictionSolve<angularA>& a, FrictionSolve<angularB>& b) {
    while (a.Active() && b.Active()) {
        a.Advance();
        b.Advance();
    }
    while (a.Active()) a.Advance();
    while (b.Active()) b.Advance();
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

    // The sideways force does not hang on the spin: it is solved beside the first forward solve.
    FrictionSolve<true> sideways(std::fabs(vy), dt * in.inverseMass, referenceSpeed, in.load, in.sideways);

    // The wheel turning in direction `turn` (brake torque against it), with the
    // ground force found together with the spin it leaves.
    struct Rolling {
        float force, spinBeforeGround, spinAfter;
    };
    auto roll = [&](float turn) {
        const float spinBeforeGround = spinWithMotor - turn * dt * brake / inertia;
        const float slipSpeed = spinBeforeGround * radius - vx;
        FrictionSolve<false> solve(std::fabs(slipSpeed), slipSpeedPerNewton, referenceSpeed, in.load, in.forward);
        SolveTogether(solve, sideways);
        const float force = SignOf(slipSpeed) * solve.Force();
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
            FrictionSolve<false> held(std::fabs(vx), dt * in.inverseMass, referenceSpeed, in.load, in.forward);
            SolveTogether(held, sideways);
            const float lockedForce = SignOf(-vx) * held.Force();
            const float holdingTorque = lockedForce * radius - inertia * spinWithMotor / dt;
            if (std::fabs(holdingTorque) <= brake) {
                locked = true;
                rolling = Rolling{lockedForce, 0.0f, 0.0f};
            } else {
                rolling = roll(-SignOf(holdingTorque));
            }
        }
    }
    while (sideways.Active()) sideways.Advance();  // every way above has finished it already

    float forwardForce = rolling.force;
    float sidewaysForce = -SignOf(vy) * sideways.Force();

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
