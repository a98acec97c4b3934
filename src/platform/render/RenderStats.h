#pragma once

#include <cstdint>

namespace sr {

/// What the last frame cost the renderer (benchmarks and the debug overlay read it).
struct RenderStats {
    int drawCalls = 0;             ///< GL draw calls, sky, shadow pass and particle batch included
    int shadowDrawCalls = 0;       ///< of which drawing the sun's shadow map
    std::int64_t triangles = 0;    ///< triangles submitted
    int objectsDrawn = 0;          ///< mesh renderers inside the view
    int objectsCulled = 0;         ///< mesh renderers outside the view or on hidden layers
    int lightsUsed = 0;            ///< point and spot lights that lit the frame
    int particles = 0;             ///< live particles drawn
    double cpuMilliseconds = 0.0;  ///< time spent building and submitting the frame, not waiting for the GPU
    /// Part of it spent walking the scene: culling, light choice and sorting
    /// (the rest is GL submission, where a software driver also shades vertices).
    double sceneMilliseconds = 0.0;
};

}  // namespace sr
