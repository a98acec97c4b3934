#pragma once

#include <string_view>

namespace sr {

class GameObject;
class Scene;

/// Size of the wheel a part is made for: the physics wheel's radius and the
/// tyre's width, metres.
struct WheelPartSize {
    float radius = 0.32f;
    float width = 0.22f;
};

/// Where the wheel and brake parts come from, by resource path: "WHEELS/RIMS/"
/// + rim id, "WHEELS/TYRES/" + size name ("TYRE_S", "TYRE_M", "TYRE_L"),
/// "BRAKES/CALIPER" and "BRAKES/ROTOR". A part is an object with a mesh
/// renderer, made at local position and rotation zero and scale one under
/// `parent`, sized for the wheel it belongs to. A rim turns about the wheel's
/// axle (X) with its face on the +X side; a tyre is made for the rim at its
/// own size, so it stays at scale one; calipers and rotors are symmetric about
/// the wheel's middle plane, so one model serves either side of the car.
class WheelPartResources {
public:
    static constexpr std::string_view kRimsPath = "WHEELS/RIMS/";
    static constexpr std::string_view kTyresPath = "WHEELS/TYRES/";
    static constexpr std::string_view kCaliperPath = "BRAKES/CALIPER";
    static constexpr std::string_view kRotorPath = "BRAKES/ROTOR";

    virtual ~WheelPartResources() = default;
    /// The part of `path` made under `parent`; null (and an error line) for a path it does not know.
    virtual GameObject* Instantiate(std::string_view path, Scene& scene, GameObject& parent,
                                    const WheelPartSize& size) const = 0;
};

}  // namespace sr
