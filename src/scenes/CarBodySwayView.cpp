#include "scenes/CarBodySwayView.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void CarBodySwayView::Bind(const VDK_CarControllerV3& car, const CarBodySway::Springs& springs, float rollAxisY) {
    car_ = &car;
    sway_.emplace(springs);
    restPosition_ = transform().localPosition();
    rollAxisY_ = rollAxisY;
}

void CarBodySwayView::FixedUpdate() {
    if (car_ == nullptr || !sway_) return;
    sway_->Step(car_->GetLocalGForce(), engine().time().fixedDeltaTime());
    // Turned about the roll axis (at `rollAxisY` over the body's origin), not about the body's own origin.
    const Quaternion lean = glm::angleAxis(sway_->rollDeg() * math::kDeg2Rad, math::kForward) *
                            glm::angleAxis(-sway_->pitchDeg() * math::kDeg2Rad, math::kRight);
    const Vector3 pivot(0.0f, rollAxisY_, 0.0f);
    transform().SetLocalRotation(lean);
    transform().SetLocalPosition(restPosition_ + pivot - lean * pivot);
}

}  // namespace sr
