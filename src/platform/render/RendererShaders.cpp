/*
 * Holds the GLSL text for four programs: lit meshes, the sun's depth map, the sky and particles.
 * Vertex sources and the depth fragment stage are complete, while the names ending in `Body` lack
 * a version line and must go through `Fragment`, which puts the common block in front of them. The
 * lit body reflects the same `SkyColor` gradient that the sky body paints, so both programs need
 * equal sky uniforms in a frame. Depth written with the shadow pair is what `SunVisibility`
 * compares against. Attribute locations and uniform names are a contract with the C++ side: a
 * renamed uniform is simply not found at run time.
 */
#include "platform/render/RendererShaders.h"

namespace sr {

// Shared by every program: the sky gradient (also what shiny surfaces
// reflect) and the mapping of linear light to display values. Every colour
// reaching a shader is linear; the picture is written as sRGB values by
// `ToDisplay` itself (not by an sRGB framebuffer), so the UI drawn on top
// keeps its colours as set.
const char* const RendererShaders::kCommonGlsl = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGroundColor;
uniform float uExposure;

vec3 SkyColor(vec3 dir) {
    float h = dir.y;
    if (h >= 0.0) return mix(uSkyHorizon, uSkyZenith, pow(clamp(h, 0.0, 1.0), 0.55));
    return mix(uSkyHorizon, uGroundColor, clamp(-h * 8.0, 0.0, 1.0));
}

// Linear light to the display's sRGB values. Up to the knee the light stays as
// it is, so a colour lit by a light of one shows as it was set; brighter light
// rolls off towards one with every channel scaled alike, so a lit paint keeps
// its hue and saturation instead of washing out towards white.
vec3 ToDisplay(vec3 c) {
    c = max(c * uExposure, vec3(0.0));
    const float knee = 0.8;
    float peak = max(c.r, max(c.g, c.b));
    if (peak > knee) {
        float over = (peak - knee) / (1.0 - knee);
        float rolled = knee + (1.0 - knee) * (1.0 - exp(-over));
        c *= rolled / peak;
    }
    vec3 low = c * 12.92;
    vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, vec3(lessThanEqual(c, vec3(0.0031308))));
}
)";

// The instance inputs follow `InstanceData`: 16 floats of model matrix, then 9 of normal matrix.
// Normals need their own matrix because uneven scaling would tilt them: stretching x by 2 must
// turn a slope's normal (1, 1, 0) towards (0.5, 1, 0), not (2, 1, 0). `vNormal` leaves here at
// whatever length results, since interpolation would shorten it anyway and the fragment stage
// normalizes it.
const char* const RendererShaders::kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aInstanceModel;   // locations 4-7, one per instance
layout(location = 8) in mat3 aInstanceNormal;  // locations 8-10
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform int uInstanced;  // 1: the placement comes per instance, 0: from the uniforms
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = uInstanced != 0 ? aInstanceModel : uModel;
    mat3 normalMatrix = uInstanced != 0 ? aInstanceNormal : uNormalMatrix;
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// `kMaxLights` must stay equal to `Renderer::kLightLimit`, and `uLightCount` must not exceed it,
// or the loop reads past the arrays. Detail runs before `specTint` and the lighting because it
// changes both `base` and `N`. A light fades to exactly zero at its range, so skipping farther
// ones leaves no edge: with range 10 and distance 5, fade is 0.9375 and falloff 0.9375² / 26,
// about 0.034. A spot's inner cosine must be greater than its outer one, as `smoothstep` is
// undefined for equal edges. Fog is mixed in linear light, hence before `ToDisplay`.
const char* const RendererShaders::kLitFragmentBody = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

uniform vec4 uColor;
uniform float uAlphaScale;
uniform vec3 uEmission;
uniform int uUnlit;
uniform float uDiffuse;
uniform float uSpecular;
uniform float uShininess;
uniform float uMetallic;
uniform float uReflectivity;
uniform float uClearCoat;
uniform float uSparkle;
uniform int uDetail;
uniform float uDetailScale;
uniform float uDetailStrength;

uniform vec3 uCameraPos;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadowOn;
uniform mat4 uShadowViewProjection;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;

const int kMaxLights = 8;
uniform int uLightCount;
uniform vec4 uLightPosition[kMaxLights];  // xyz position, w range
uniform vec4 uLightColor[kMaxLights];     // rgb colour times intensity, w: 0 point, 1 spot
uniform vec4 uLightSpot[kMaxLights];      // xyz direction, w cosine of the outer half angle
uniform float uLightSpotInner[kMaxLights];

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

// Integer hash of a lattice cell: stable far from the origin, where sin() hashes break up.
float CellHash(ivec2 cell) {
    uvec2 q = uvec2(cell);
    uint h = q.x * 1597334677u ^ q.y * 3812015801u;
    h = (h ^ (h >> 16)) * 2246822519u;
    h ^= h >> 13;
    return float(h) * (1.0 / 4294967295.0);
}

float ValueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    ivec2 c = ivec2(i);
    float a = CellHash(c), b = CellHash(c + ivec2(1, 0)), d = CellHash(c + ivec2(0, 1)), e = CellHash(c + ivec2(1, 1));
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(a, b, u.x), mix(d, e, u.x), u.y);
}

float Fbm(vec2 p) { return 0.5 * ValueNoise(p) + 0.3 * ValueNoise(p * 2.03 + 17.1) + 0.2 * ValueNoise(p * 4.01 + 3.7); }

// The surface's procedural detail worked into its base colour; water also ripples its normal.
vec3 WithSurfaceDetail(vec3 base, inout vec3 N, float dist) {
    if (uDetail == 0) return base;
    vec2 w = vWorldPos.xz;
    float s = uDetailStrength;
    float near = clamp(1.0 - dist / 80.0, 0.0, 1.0);  // fine grain fades before it would shimmer
    if (uDetail == 1) {
        float grain = (CellHash(ivec2(floor(w * 30.0))) - 0.5) * near;
        float patches = Fbm(w * 0.12) - 0.5;
        float lane = mod(vUv.x, uDetailScale) - 0.5 * uDetailScale;  // 0 in a lane's middle
        float tracks = exp(-pow((abs(lane) - 0.85) / 0.32, 2.0));  // polished by the tyres
        float oil = exp(-pow(lane / 0.35, 2.0)) * smoothstep(0.45, 0.8, Fbm(w * vec2(0.6, 0.08)));
        float shade = 1.0 + s * (0.45 * grain + 0.5 * patches - 0.22 * tracks - 0.3 * oil);
        return base * max(shade, 0.2);
    }
    if (uDetail == 2) {
        float patches = smoothstep(0.35, 0.75, Fbm(w / uDetailScale * 0.08));
        float tufts = (ValueNoise(w * 3.0) - 0.5) * (0.4 + 0.6 * near);
        vec3 dry = base * vec3(1.55, 1.3, 0.6);
        return mix(base, dry, patches * 0.6 * s) * (1.0 + s * 0.5 * tufts);
    }
    if (uDetail == 3) {
        float ripples = sin(dot(w, vec2(0.8, 1.3)) / uDetailScale + 6.0 * Fbm(w * 0.05)) * 0.5;
        float grain = (CellHash(ivec2(floor(w * 20.0))) - 0.5) * near;
        float drifts = Fbm(w * 0.02) - 0.5;
        return base * (1.0 + s * (0.12 * ripples + 0.25 * grain + 0.45 * drifts));
    }
    if (uDetail == 4) {
        float along = (w.x + w.y) * 0.05 / uDetailScale;
        float strata = Fbm(vec2(vWorldPos.y * 0.9 / uDetailScale + 3.0 * ValueNoise(vec2(along, 0.3)), along));
        float cracks = 1.0 - smoothstep(0.0, 0.025, abs(ValueNoise(vec2(along * 12.0, vWorldPos.y * 0.5)) - 0.5));
        vec3 layered = base * (0.62 + 0.8 * strata);
        layered = mix(layered, layered * vec3(1.15, 0.92, 0.75), smoothstep(0.45, 0.7, strata));
        return mix(base, layered * (1.0 - 0.35 * cracks), s);
    }
    if (uDetail == 5) {
        float grain = (CellHash(ivec2(floor(w * 25.0 + vWorldPos.y * 25.0))) - 0.5) * near;
        float stains = Fbm(vec2(w.x + w.y, vWorldPos.y) * 0.3) - 0.5;
        return base * (1.0 + s * (0.2 * grain + 0.35 * stains));
    }
    if (uDetail == 6) {
        vec2 p = w / uDetailScale;
        float h0 = Fbm(p * 0.9);
        vec2 slope = vec2(Fbm(p * 0.9 + vec2(0.05, 0.0)) - h0, Fbm(p * 0.9 + vec2(0.0, 0.05)) - h0) / 0.05;
        N = normalize(N + vec3(-slope.x, 0.0, -slope.y) * 0.08 * s);
        return base * (0.85 + 0.3 * h0);
    }
    return base;
}

// Share of the sun reaching this point: 3x3 filtered look-ups of the sun's depth,
// fading out towards the shadowed area's edge.
float SunVisibility(vec3 N, vec3 L) {
    if (uShadowOn == 0) return 1.0;
    // Pushed along the normal a little, so a surface does not shadow itself.
    vec3 p = vWorldPos + N * (0.04 + 0.06 * (1.0 - max(dot(N, L), 0.0)));
    vec4 s = uShadowViewProjection * vec4(p, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, c.z - 0.0005));
    }
    lit /= 9.0;
    vec2 edge = min(c.xy, 1.0 - c.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, lit, fade);
}

void main() {
    vec3 base = uColor.rgb * vColor.rgb;
    float alpha = uColor.a * vColor.a;
    vec3 V = uCameraPos - vWorldPos;
    float dist = length(V);
    V /= max(dist, 1e-4);
    vec3 color;
    if (uUnlit == 1) {
        color = base + uEmission;
    } else {
        vec3 N = normalize(vNormal);
        if (!gl_FrontFacing) N = -N;
        base = WithSurfaceDetail(base, N, dist);
        vec3 specTint = mix(vec3(1.0), base, uMetallic);
        float flakes = uSparkle > 0.0 ? step(0.93, Hash(floor(vUv * 260.0))) * uSparkle : 0.0;

        vec3 diffuseLight = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
        vec3 specularLight = vec3(0.0);
        vec3 L = -uSunDirection;
        float ndl = max(dot(N, L), 0.0);
        vec3 H = normalize(L + V);
        float ndh = max(dot(N, H), 0.0);
        float sun = ndl > 0.0 ? SunVisibility(N, L) : 0.0;
        diffuseLight += uSunColor * ndl * sun;
        float sunSpec = ndl > 0.0 ? pow(ndh, uShininess) * uSpecular + pow(ndh, 600.0) * uClearCoat * 2.0
                                    + pow(ndh, 40.0) * flakes : 0.0;
        specularLight += uSunColor * sunSpec * sun;

        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight = uLightPosition[i].xyz - vWorldPos;
            float d = length(toLight);
            float range = uLightPosition[i].w;
            if (d >= range) continue;
            vec3 Li = toLight / max(d, 1e-4);
            float fade = clamp(1.0 - pow(d / range, 4.0), 0.0, 1.0);
            float falloff = fade * fade / (1.0 + d * d);
            if (uLightColor[i].w > 0.5) {
                float c = dot(-Li, uLightSpot[i].xyz);
                falloff *= smoothstep(uLightSpot[i].w, uLightSpotInner[i], c);
            }
            if (falloff <= 0.0) continue;
            vec3 radiance = uLightColor[i].rgb * falloff;
            float ndli = max(dot(N, Li), 0.0);
            vec3 Hi = normalize(Li + V);
            float ndhi = max(dot(N, Hi), 0.0);
            diffuseLight += radiance * ndli;
            if (ndli > 0.0) specularLight += radiance * (pow(ndhi, uShininess) * uSpecular + pow(ndhi, 600.0) * uClearCoat);
        }

        vec3 R = reflect(-V, N);
        float fresnel = pow(1.0 - max(dot(N, V), 0.0), 5.0);
        // What the lacquer reflects is light the paint below does not get.
        float reflection = uReflectivity + (1.0 - uReflectivity) * fresnel * max(uClearCoat * 0.2, uReflectivity);
        color = base * uDiffuse * diffuseLight * (1.0 - reflection) + specTint * specularLight
              + SkyColor(R) * specTint * reflection + uEmission;
        alpha = clamp(alpha + reflection * 0.5, 0.0, 1.0);
    }
    alpha *= uAlphaScale;
    if (uFogDensity > 0.0) {
        float f = 1.0 - exp(-(uFogDensity * dist) * (uFogDensity * dist));
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(ToDisplay(color), alpha);
}
)";

// Position and instance matrix sit at the same locations as in `kLitVertex`, so a mesh's vertex
// setup serves both passes; normals are not read, so the normal matrices need not be bound. A
// single item arrives with its matrices already multiplied into `uModelViewProjection`, while
// instances share `uViewProjection` and bring their own model matrix. Both paths must use the
// view-projection later given to the lit program as `uShadowViewProjection`, or the compared
// depths would not match.
const char* const RendererShaders::kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aInstanceModel;
uniform mat4 uModelViewProjection;
uniform mat4 uViewProjection;
uniform int uInstanced;
void main() {
    gl_Position = uInstanced != 0 ? uViewProjection * (aInstanceModel * vec4(aPosition, 1.0))
                                  : uModelViewProjection * vec4(aPosition, 1.0);
}
)";

// An empty main is enough because the rasterizer writes depth by itself and this pass has no
// colour output. Alpha is not looked at, so whatever is drawn here casts a full shadow. The text
// carries its own version line and must not go through `Fragment`, which would leave a second
// `#version` in mid-source.
const char* const RendererShaders::kShadowFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer: three vertices are drawn and `gl_VertexID` gives the corners (-1, -1),
// (3, -1) and (-1, 3), whose long edge passes through the screen corner (1, 1). A core profile
// still wants a vertex array bound. With z and w both 1 the sky lies on the far plane, so against
// a depth buffer cleared to 1 it passes `GL_LEQUAL` but not `GL_LESS`.
const char* const RendererShaders::kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const RendererShaders::kSkyFragmentBody = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPos;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunDisc;
uniform float uStars;

float Hash3(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 color = SkyColor(dir);
    float c = dot(dir, -uSunDirection);
    color += uSunColor * (smoothstep(uSunDisc, mix(uSunDisc, 1.0, 0.4), c) * 6.0 + pow(max(c, 0.0), 80.0) * 0.35);
    if (uStars > 0.0 && dir.y > 0.02) {
        vec3 cell = floor(dir * 220.0);
        float h = Hash3(cell);
        float star = step(0.996, h) * (h - 0.996) / 0.004;
        color += vec3(star * uStars * smoothstep(0.02, 0.25, dir.y));
    }
    fragColor = vec4(ToDisplay(color), 1.0);
}
)";

// Positions arrive in world space, as the quads are built on the CPU, so there is no model matrix.
// The inputs follow the field order of `ParticleVertex`, which makes location 1 the colour here
// and not the normal. `vFog` is the share that survives the fog, the reverse of `f` in the lit
// body: density 0.01 at 100 units leaves exp(-1), about 0.37.
const char* const RendererShaders::kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    float d = length(aPosition - uCameraPos) * uFogDensity;
    vFog = exp(-d * d);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const RendererShaders::kParticleFragmentBody = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
out vec4 fragColor;
void main() {
    float edge = clamp(1.0 - vUv.x * vUv.x, 0.0, 1.0);
    float a = vColor.a * edge * vFog;
    fragColor = vec4(ToDisplay(vColor.rgb) * a, a);
}
)";

// Joins the parts in the order GLSL demands: `#version` has to come first, and `SkyColor` and
// `ToDisplay` must be declared before the body calls them. `body` must not be null and must not
// have a version line of its own.
std::string RendererShaders::Fragment(const char* body) {
    // The first operand has to be a `std::string`, since two C strings cannot be added. Line
    // numbers in a shader's compile log count from the top of this joined text, not from the body.
    return std::string("#version 330 core\n") + kCommonGlsl + body;
}

}  // namespace sr
