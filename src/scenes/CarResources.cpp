/*
 * Turns a resource path into a catalogue entry and the entry into a car object in a scene. Has and
 * Instantiate both go through Find, so they agree on which paths exist. ChassisFor derives the
 * physical values from the specification alone, and Build leaves the assembly to CarObjectBuilder.
 */
#include "scenes/CarResources.h"

#include <algorithm>
#include <cmath>

#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "platform/core/Log.h"
#include "scenes/CarObjectBuilder.h"

namespace sr {

namespace {

constexpr float kComHeightAboveGround = 0.42f;

}  // namespace

// A path shorter than the prefix simply fails the comparison, so the second substr never starts
// past the end.
const CarSpecs* CarResources::Find(std::string_view path) const {
    if (path.substr(0, kPathPrefix.size()) != kPathPrefix) return nullptr;
    return catalogue_.FindCarSpecs(path.substr(kPathPrefix.size()));
}

bool CarResources::Has(std::string_view path) const { return Find(path) != nullptr; }

GameObject* CarResources::Instantiate(std::string_view path, Scene& scene, const Vector3& position,
                                      const Quaternion& rotation, GameObject* parent) const {
    const CarSpecs* specs = Find(path);
    if (specs == nullptr) {
        Log::Errorf("No car resource at '{}'", path);
        return nullptr;
    }
    return &Build(*specs, scene, position, rotation, parent);
}

CarChassis CarResources::ChassisFor(const CarSpecs& specs) {
    const CarBodyShape& b = specs.BodyShape;
    CarChassis c;
    c.wheelRadius = b.wheelRadius;
    c.wheelMass = 15.0f + 20.0f * b.wheelRadius;
    c.suspensionDistance = 0.2f;
    c.attachY = 0.5f * c.suspensionDistance;
    // About 1.6 Hz on the springs and a little over half of critical damping.
    const float cornerMass = 0.25f * static_cast<float>(specs.BaseWeight);
    // A base weight of 1200 kg puts 300 kg on a corner: the spring is 30000 N/m and the damper 1.2
    // * sqrt(30000 * 300) = 3600, against a critical 6000.
    c.spring = cornerMass * 100.0f;
    c.damper = 1.2f * std::sqrt(c.spring * cornerMass);
    c.frontAxleZ = 0.5f * b.wheelbase;
    c.rearAxleZ = -0.5f * b.wheelbase;
    c.halfTrack = b.WheelCenter(1).x;
    // Heights count from the wheel centres, so a radius of 0.32 m gives y = 0.10. The small
    // positive z moves the centre toward the front axle.
    c.centerOfMass = Vector3(0.0f, -b.wheelRadius + kComHeightAboveGround, 0.02f * b.wheelbase);
    c.inertiaBox = Vector3(0.85f * b.width, 0.4f * b.height, 0.7f * b.length);
    // Faster cars carry more wing: enough to keep them planted at their top speed.
    c.downforce = 0.15f + 0.25f * std::clamp((static_cast<float>(specs.MaxSpeedLimit) - 200.0f) / 150.0f, 0.0f, 1.0f);
    return c;
}

GameObject& CarResources::Build(const CarSpecs& specs, Scene& scene, const Vector3& position,
                                const Quaternion& rotation, GameObject* parent) {
    return CarObjectBuilder(specs, scene).Build(position, rotation, parent);
}

}  // namespace sr
