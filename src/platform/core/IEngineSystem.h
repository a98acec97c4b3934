#pragma once

namespace sr {

class Engine;

/// A platform subsystem the loop drives besides the components: input sampling,
/// the physics world, rendering. Systems run in the order they were added.
class IEngineSystem {
public:
    virtual ~IEngineSystem() = default;
    /// Start of a frame, before any component hook (input is sampled here).
    virtual void OnFrameBegin(Engine&) {}
    /// One fixed step of `dt` seconds, after every component's FixedUpdate.
    virtual void OnPhysicsStep(Engine&, float dt) {}
    /// End of a frame, after destruction and scene loads (drawing happens here).
    virtual void OnFrameEnd(Engine&) {}
};

}  // namespace sr
