/*
 * Pushes a car's record and performance state into its controller, body and wheels. InitReferences
 * has to find the controller and note the wheels' starting positions before a load, because
 * offsets are measured from them. A load first copies the record into carData, and the paint, rim
 * and suspension steps then work from that copy. Ride heights come last, in a routine that waits
 * for a physics step.
 */
#include "tuning/CarTuningController.h"

#include "car/CarSpecs.h"
#include "events/VoidEvent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "platform/vehicle/SuperChargerSound.h"
#include "platform/vehicle/TurboChargerSound.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
// Fixes the order FL, FR, RL, RR that wheelStartX_ and the per-wheel arrays below share, so an
// index means the same wheel everywhere. An entry may be null, and the loops check for it.
std::array<CarWheel*, 4> Wheels(const VDK_CarControllerV3& c) {
    return {c.FrontLeftWheelCollider, c.FrontRightWheelCollider, c.RearLeftWheelCollider, c.RearRightWheelCollider};
}
}  // namespace

void CarTuningController::Awake() { InitReferences(); }

void CarTuningController::InitReferences() {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    if (carController != nullptr) {
        carController->tuningController = this;
        const auto wheels = Wheels(*carController);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            // Start positions are taken only until referencesReady_ is set. A later call could
            // read a wheel that an offset has already moved, and UpdateSuspensions would then add
            // the offset a second time.
            if (wheels[i] != nullptr && !referencesReady_) wheelStartX_[i] = wheels[i]->transform().localPosition().x;
        }
        referencesReady_ = true;
    }
    GameObject* sound = nullptr;
    // A turbo sound takes precedence; the supercharger is looked for only when there is none. If
    // neither is found, a carTurboSounds object assigned from outside is kept.
    if (auto* turbo = gameObject().GetComponentInChildren<TurboChargerSound>(true)) {
        sound = &turbo->gameObject();
    } else if (auto* super = gameObject().GetComponentInChildren<SuperChargerSound>(true)) {
        sound = &super->gameObject();
    }
    if (sound != nullptr) carTurboSounds = sound;
    // Off until a load finds that the car has boost.
    if (carTurboSounds != nullptr) carTurboSounds->SetActive(false);
}

void CarTuningController::TuningStageLoad(const CarData& newCarData, const CarSetupState& newSetupState,
                                          bool /*resetChanges*/) {
    setupState = newSetupState;
    // The copy has to come before the calls below: paint, rims, brake bias, boost stage and
    // suspension are read from carData, not from the argument.
    carData.CopyData(newCarData);
    UpdateBodyPaint();
    UpdateRims();

    if (carController != nullptr) {
        if (carController->rigid != nullptr) carController->rigid->SetMass(static_cast<float>(newSetupState.Weight));
        carController->engineTorque = static_cast<float>(newSetupState.Torque);
        carController->brakeTorque = static_cast<float>(newSetupState.BrakeTorque);
        carController->maxSpeed = static_cast<float>(newSetupState.SpeedLimit);
        carController->maxEngineRPM = static_cast<float>(newSetupState.EngineLimitRPM);
        // The state holds hundredths of a second and the controller takes seconds, so 35 becomes
        // 0.35. The brake bias below is scaled the same way, 60 becoming 0.6.
        carController->gearShiftingDelay = static_cast<float>(newSetupState.GearShiftingDelay) / 100.0f;
        carController->brakeFR = static_cast<float>(carData.brakeBias) / 100.0f;
    }

    const CarSpecs* specs = newSetupState.carSpecs;
    // Either an installed boost stage or a base multiplier above 100 counts, so a car at boost
    // stage 0 can still have the sound. Null specs leave the decision to the stage alone.
    const bool boosted = carData.boostStage > 0 || (specs != nullptr && specs->BaseTurboTorqueMult > 100);
    if (boosted && carTurboSounds != nullptr) carTurboSounds->SetActive(true);

    UpdateSuspensions();
    if (carController != nullptr) carController->GenerateGearRatios();
    // The ride heights are not yet written when this method returns; code that depends on them
    // should wait for carTuneLoaded.
    StartRoutine(WheelTuneStep(), "SetWC");
}

void CarTuningController::UpdateSuspensions() {
    if (carController == nullptr) return;
    carController->frontCamber = static_cast<float>(carData.frontCamber);
    carController->rearCamber = static_cast<float>(carData.rearCamber);
    // Offsets are stored in hundredths of a position unit, unlike camber, which is passed on
    // unscaled. A frontOffset of 5 moves each front wheel 0.05 outward.
    carController->frontOffset = static_cast<float>(carData.frontOffset) / 100.0f;
    carController->rearOffset = static_cast<float>(carData.rearOffset) / 100.0f;
    const auto wheels = Wheels(*carController);
    // Positive offsets widen the track: left wheels move left, right wheels right.
    const std::array<float, 4> shift = {-carController->frontOffset, carController->frontOffset,
                                        -carController->rearOffset, carController->rearOffset};
    const std::array<float, 4> camber = {carController->frontCamber, carController->frontCamber,
                                         carController->rearCamber, carController->rearCamber};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i] == nullptr) continue;
        Transform& t = wheels[i]->transform();
        Vector3 p = t.localPosition();
        // Computed from the recorded start, not from the current x, so repeated calls do not add
        // up: a start of -0.75 with an offset of 0.05 gives -0.80 every time on the left. The y
        // and z read above are kept.
        p.x = wheelStartX_[i] + shift[i];
        t.SetLocalPosition(p);
        wheels[i]->camber = camber[i];
    }
}

void CarTuningController::ApplySuspensionSettings() {
    if (carController == nullptr) return;
    const auto wheels = Wheels(*carController);
    const std::array<int, 4> heights = {carData.frontHeight, carData.frontHeight, carData.rearHeight,
                                        carData.rearHeight};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i] == nullptr || wheels[i]->wheelCollider == nullptr) continue;
        // A greater height value puts the anchor lower: 10 gives y = -0.10. The whole centre is
        // replaced, so x and z become 0 whatever they were.
        wheels[i]->wheelCollider->center = Vector3(0.0f, -static_cast<float>(heights[i]) / 100.0f, 0.0f);
    }
}

void CarTuningController::UpdateBodyPaint() {
    // Calling an empty std::function throws, so paint is skipped until a painter has been set.
    // UpdateRims guards its builder for the same reason.
    if (bodyPainter) bodyPainter(carData);
}

void CarTuningController::UpdateRims() {
    if (rimBuilder) rimBuilder(carData);
}

Routine CarTuningController::WheelTuneStep() {
    co_await WaitPhysicsStep();
    // Without a controller this step returns early, yet the event below is still raised, so a
    // listener waiting for the load is not left without an answer.
    ApplySuspensionSettings();
    if (carTuneLoaded != nullptr) carTuneLoaded->Raise();
}

}  // namespace sr
