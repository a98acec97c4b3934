#pragma once

namespace sr {

class Scene;

/// What the demo scene should look like.
struct DemoSceneOptions {
    bool night = false;  ///< night sky, headlights and street lamps instead of the sun
    bool withUi = true;  ///< the title label and the start button
};

/// A stretch of highway with a few painted cars, used by the window until the
/// game's own scenes take over, and by `streetracer screenshot`.
void BuildDemoScene(Scene& scene, const DemoSceneOptions& options);

}  // namespace sr
