#pragma once

namespace sr {

class GameAssets;
class Scene;
class SceneManager;

/// The scene builders of the game, by scene name.
class GameScenes {
public:
    static constexpr const char* StartupSceneName = "Startup";
    static constexpr const char* GarageSceneName = "Garage_scene";

    /// Registers every scene the game can load.
    static void RegisterAll(SceneManager& scenes, GameAssets& assets);

    /// The start-up scene: the boot and the service components it starts.
    static void BuildStartupScene(Scene& scene, GameAssets& assets);
    /// Draws over every other canvas of its scene (the garage's shutter is 100).
    static constexpr int kConsentCanvasOrder = 150;
    /// The privacy question of the first launch, in a run that can ask it.
    static void BuildConsentQuestion(Scene& scene, GameAssets& assets);
    /// The garage (see GarageScene), run with `assets.garageOptions`.
    static void BuildGarageScene(Scene& scene, GameAssets& assets);
};

}  // namespace sr
