#include "platform/physics/WheelTyreSolver.h"

#include <algorithm>
#include <array>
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
    /// A solve with nothing to do, its force 0.
    FrictionSolve() = default;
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
        // Which end moves is a coin toss to the branch predictor: chosen by selects instead,
        // the same values either way (the end kept twice is halved, Illinois' correction).
        const bool below = gMid <= 0.0f;
        const float keptHi = side_ == -1 ? 0.5f * gHi_ : gHi_;
        const float keptLo = side_ == 1 ? 0.5f * gLo_ : gLo_;
        lo_ = below ? mid : lo_;
        hi_ = below ? hi_ : mid;
        gLo_ = below ? gMid : keptLo;
        gHi_ = below ? keptHi : gMid;
        side_ = below ? -1 : 1;
        ++steps_;
        if (gMid == 0.0f || !(steps_ < kSolveSteps && hi_ - lo_ > kForceTolerance)) EndBracket();
    }
    void EndBracket() {
        Finish(gHi_ - gLo_ != 0.0f ? std::clamp(lo_ - gLo_ * (hi_ - lo_) / (gHi_ - gLo_), lo_, hi_)
                                   : 0.5f * (lo_ + hi_));
    }

    float x_ = 0.0f, k_ = 0.0f, load_ = 0.0f, vref_ = 1.0f;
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

/// WheelTyreSolver::Step of one wheel, taken one curve reading at a time like the
/// solves it is made of, so that the wheels of a car can be stepped side by side. The
/// sideways force does not hang on the spin: it is solved beside the first forward solve.
class TyreStep {
public:
    /// A step with nothing to do.
    TyreStep() = default;
    explicit TyreStep(const WheelTyreSolver::Input& in)
        : in_(&in),
          inertia_(std::max(in.inertia, 1e-4f)),
          radius_(std::max(in.radius, 1e-3f)),
          dt_(in.dt),
          brake_(std::max(in.brakeTorque, 0.0f)),
          spinWithMotor_(in.angularVelocity + dt_ * in.motorTorque / inertia_),
          vx_(in.forwardSpeed),
          vy_(in.sidewaysSpeed) {
        if (!in.grounded || in.load <= 0.0f) {
            out_.angularVelocity =
                ApplyDamping(ApplyBrake(spinWithMotor_, brake_, inertia_, dt_), in.dampingRate, inertia_, dt_);
            out_.forwardSpeed = in.forwardSpeed;
            out_.sidewaysSpeed = in.sidewaysSpeed;
            out_.forwardSlip = 0.0f;
            out_.sidewaysSlip = 0.0f;
            phase_ = Phase::Done;
            return;
        }
        referenceSpeed_ = std::max(std::fabs(vx_), WheelTyreSolver::kMinSlipSpeed);
        slipSpeedPerNewton_ = dt_ * (radius_ * radius_ / inertia_ + in.inverseMass);
        sideways_ = FrictionSolve<true>(std::fabs(vy_), dt_ * in.inverseMass, referenceSpeed_, in.load, in.sideways);
        rolling_ = Rolling{0.0f, spinWithMotor_, spinWithMotor_};
        if (brake_ <= 0.0f) {
            StartRoll(0.0f, Phase::LastRoll);
        } else {
            turn_ = SignOf(spinWithMotor_);
            if (turn_ != 0.0f) {
                StartRoll(turn_, Phase::FirstRoll);
            } else {
                StartHeld();
            }
        }
        Settle();
    }

    bool Active() const { return phase_ != Phase::Done; }
    const WheelTyreSolver::Output& Result() const { return out_; }

    /// One curve reading of each solve under way, and what follows from them.
    void Advance() {
        if (forward_.Active()) forward_.Advance();
        if (sideways_.Active()) sideways_.Advance();
        Settle();
    }

private:
    /// The wheel turning one way (brake torque against it), with the ground force found
    /// together with the spin it leaves.
    struct Rolling {
        float force, spinBeforeGround, spinAfter;
    };
    enum class Phase { FirstRoll, Held, LastRoll, Sideways, Done };

    void StartRoll(float turn, Phase phase) {
        spinBeforeGround_ = spinWithMotor_ - turn * dt_ * brake_ / inertia_;
        slipSpeed_ = spinBeforeGround_ * radius_ - vx_;
        forward_ =
            FrictionSolve<false>(std::fabs(slipSpeed_), slipSpeedPerNewton_, referenceSpeed_, in_->load, in_->forward);
        phase_ = phase;
    }
    Rolling Rolled() const {
        const float force = SignOf(slipSpeed_) * forward_.Force();
        return Rolling{force, spinBeforeGround_, spinBeforeGround_ - dt_ * force * radius_ / inertia_};
    }
    /// Held still by the brake: the ground force only acts on the body.
    void StartHeld() {
        forward_ = FrictionSolve<false>(std::fabs(vx_), dt_ * in_->inverseMass, referenceSpeed_, in_->load,
                                        in_->forward);
        phase_ = Phase::Held;
    }

    /// Whatever follows from the forward solves that are done, up to the next one under way.
    void Settle() {
        while (!forward_.Active() && phase_ != Phase::Sideways && phase_ != Phase::Done) {
            switch (phase_) {
            case Phase::FirstRoll:
                rolling_ = Rolled();
                if (turn_ * rolling_.spinAfter > 0.0f) {
                    phase_ = Phase::Sideways;
                } else {
                    StartHeld();
                }
                break;
            case Phase::Held: {
                const float lockedForce = SignOf(-vx_) * forward_.Force();
                const float holdingTorque = lockedForce * radius_ - inertia_ * spinWithMotor_ / dt_;
                if (std::fabs(holdingTorque) <= brake_) {
                    locked_ = true;
                    rolling_ = Rolling{lockedForce, 0.0f, 0.0f};
                    phase_ = Phase::Sideways;
                } else {
                    StartRoll(-SignOf(holdingTorque), Phase::LastRoll);
                }
                break;
            }
            case Phase::LastRoll:
                rolling_ = Rolled();
                phase_ = Phase::Sideways;
                break;
            case Phase::Sideways:
            case Phase::Done:
                break;
            }
        }
        if (phase_ == Phase::Sideways && !sideways_.Active()) Finish();
    }

    void Finish() {
        const WheelTyreSolver::Input& in = *in_;
        float forwardForce = rolling_.force;
        float sidewaysForce = -SignOf(vy_) * sideways_.Force();
        // Friction circle: the two together never exceed the larger peak.
        const float limit = in.load * std::max(in.forward.Peak(), in.sideways.Peak());
        const float combined = std::sqrt(forwardForce * forwardForce + sidewaysForce * sidewaysForce);
        float spinAfter = rolling_.spinAfter;
        if (combined > limit && combined > 0.0f) {
            const float scale = limit / combined;
            forwardForce *= scale;
            sidewaysForce *= scale;
            if (!locked_) spinAfter = rolling_.spinBeforeGround - dt_ * forwardForce * radius_ / inertia_;
        }
        out_.angularVelocity = ApplyDamping(spinAfter, in.dampingRate, inertia_, dt_);
        out_.forwardForce = forwardForce;
        out_.sidewaysForce = sidewaysForce;
        out_.forwardSpeed = vx_ + dt_ * forwardForce * in.inverseMass;
        out_.sidewaysSpeed = vy_ + dt_ * sidewaysForce * in.inverseMass;
        out_.forwardSlip = WheelTyreSolver::ForwardSlip(out_.angularVelocity, radius_, out_.forwardSpeed);
        out_.sidewaysSlip = WheelTyreSolver::SidewaysSlip(out_.forwardSpeed, out_.sidewaysSpeed);
        phase_ = Phase::Done;
    }

    const WheelTyreSolver::Input* in_ = nullptr;
    float inertia_ = 1.0f, radius_ = 1.0f, dt_ = 0.0f, brake_ = 0.0f, spinWithMotor_ = 0.0f, vx_ = 0.0f, vy_ = 0.0f;
    float referenceSpeed_ = 0.0f, slipSpeedPerNewton_ = 0.0f;
    float turn_ = 0.0f, spinBeforeGround_ = 0.0f, slipSpeed_ = 0.0f;
    Rolling rolling_{0.0f, 0.0f, 0.0f};
    bool locked_ = false;
    FrictionSolve<true> sideways_;
    FrictionSolve<false> forward_;
    Phase phase_ = Phase::Done;
    WheelTyreSolver::Output out_;
};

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
    TyreStep step(in);
    while (step.Active()) step.Advance();
    return step.Result();
}

void WheelTyreSolver::StepTogether(std::span<const Input> in, std::span<Output> out) {
    const std::size_t count = std::min(in.size(), out.size());
    for (std::size_t first = 0; first < count; first += kMostTogether) {
        const std::size_t n = std::min(kMostTogether, count - first);
        std::array<TyreStep, kMostTogether> steps;
        for (std::size_t i = 0; i < n; ++i) steps[i] = TyreStep(in[first + i]);
        for (bool active = true; active;) {
            active = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (!steps[i].Active()) continue;
                steps[i].Advance();
                active = true;
            }
        }
        for (std::size_t i = 0; i < n; ++i) out[first + i] = steps[i].Result();
    }
}

}  // namespace sr
