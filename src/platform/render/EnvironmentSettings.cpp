/*
 * Supplies ready-made looks for three times of day. Day is simply the struct's defaults; the other
 * two start from those defaults and overwrite chosen fields, so a field they leave alone, such as
 * exposure, keeps its daytime value.
 */
#include "platform/render/EnvironmentSettings.h"

namespace sr {

EnvironmentSettings EnvironmentSettings::Day() { return EnvironmentSettings{}; }

EnvironmentSettings EnvironmentSettings::Dusk() {
    EnvironmentSettings e;
    e.skyZenith = {0.16f, 0.20f, 0.42f};
    e.skyHorizon = {0.95f, 0.55f, 0.32f};
    e.groundColor = {0.18f, 0.14f, 0.12f};
    e.ambientSky = {0.28f, 0.26f, 0.34f};
    e.ambientGround = {0.14f, 0.10f, 0.08f};
    e.fogColor = {0.80f, 0.55f, 0.40f};
    e.fogDensity = 0.003f;
    e.sunDirection = {-0.6f, -0.18f, 0.78f};
    e.sunColor = {1.0f, 0.62f, 0.35f};
    e.sunIntensity = 0.9f;
    return e;
}

EnvironmentSettings EnvironmentSettings::Night() {
    EnvironmentSettings e;
    e.skyZenith = {0.005f, 0.008f, 0.022f};
    e.skyHorizon = {0.03f, 0.04f, 0.07f};
    e.groundColor = {0.01f, 0.01f, 0.012f};
    e.ambientSky = {0.025f, 0.03f, 0.05f};
    e.ambientGround = {0.01f, 0.01f, 0.012f};
    e.fogColor = {0.02f, 0.025f, 0.04f};
    e.fogDensity = 0.004f;
    e.sunDirection = {0.3f, -0.7f, 0.6f};
    e.sunColor = {0.55f, 0.62f, 0.85f};
    e.sunIntensity = 0.06f;  // moonlight
    // A cosine nearer 1 gives a smaller disc: about 1.1 degrees in radius here, against 1.8 for
    // the default 0.9995.
    e.sunDiscSize = 0.9998f;
    e.starBrightness = 0.8f;
    return e;
}

}  // namespace sr
