#pragma once

#include <array>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsLayers.h"

namespace sr {

/// Decides which broadphase pairs become contact pairs: the collision matrix,
/// no pairs inside one body, and only pairs where something can react.
class LayerPairFilter : public btOverlapFilterCallback {
public:
    explicit LayerPairFilter(const std::array<LayerMask, PhysicsLayers::kCount>& matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const std::array<LayerMask, PhysicsLayers::kCount>& matrix_;
};

}  // namespace sr
