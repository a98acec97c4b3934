#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Notification.h"
#include "platform/core/Scene.h"

namespace sr {

class Engine;

/// Builds the objects of a scene (what a scene file would hold).
using SceneBuilder = std::function<void(Scene&)>;

/// Keeps the active scene and the objects kept across loads, and replaces the
/// active scene by name at the end of the frame in which the load was asked.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;

    /// Asks for `name` to replace the active scene at the end of this frame.
    /// An unknown name is logged as an error and changes nothing. A later request
    /// in the same frame wins.
    void LoadScene(std::string_view name);
    /// Name of the scene waiting to load, empty when none is.
    const std::string& pendingSceneName() const { return pending_; }

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    /// Where objects kept across loads (`DontDestroyOnLoad`) live.
    Scene& persistentScene() { return *persistent_; }

    /// Raised after a load with the previous and the new scene's names.
    Notification<const std::string&, const std::string&> activeSceneChanged;

    // --- driven by the engine loop ---
    /// Performs the pending load, if any; true when a scene was replaced.
    bool ApplyPendingLoad();
    void UnloadAll();

private:
    Engine& engine_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::string pending_;
};

}  // namespace sr
