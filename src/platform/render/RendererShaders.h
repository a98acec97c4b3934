#pragma once

#include <string>

namespace sr {

/// GLSL sources of the renderer's programs (GLSL 3.30 core). The fragment
/// bodies share the sky gradient and the display mapping of `kCommonGlsl`;
/// `Fragment` puts the version line and that common part in front of one.
struct RendererShaders {
    /// Sky gradient (also what shiny surfaces reflect) and linear light to display values.
    static const char* const kCommonGlsl;
    /// Lit and unlit meshes: paint finishes, sun with shadow map, up to eight point and spot lights, fog.
    static const char* const kLitVertex;
    static const char* const kLitFragmentBody;
    /// Depth only, seen from the sun.
    static const char* const kShadowVertex;
    static const char* const kShadowFragment;
    /// Full-screen sky: gradient, sun or moon disc and stars.
    static const char* const kSkyVertex;
    static const char* const kSkyFragmentBody;
    /// Camera-facing particle quads, fogged like the meshes.
    static const char* const kParticleVertex;
    static const char* const kParticleFragmentBody;

    /// A complete fragment program from one of the bodies above.
    static std::string Fragment(const char* body);
};

}  // namespace sr
