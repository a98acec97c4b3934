/*
 * Maps scene names to builder functions and replaces the active scene on request. LoadScene only
 * records a name; ApplyPendingLoad later destroys the old scene, builds the new one and then
 * notifies listeners. The persistent scene is left alone until UnloadAll.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Log.h"

namespace sr {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(engine, "")) {}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

void SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Errorf("LoadScene: no scene named '{}'", name);
        return;
    }
    pending_ = std::string(name);
}

bool SceneManager::ApplyPendingLoad() {
    if (pending_.empty()) return false;
    const std::string name = std::move(pending_);
    // Cleared before any hook or builder runs, so a LoadScene made by one of them waits for the
    // next call.
    pending_.clear();
    const std::string previous = active_->name();
    active_->DestroyAll();
    active_ = std::make_unique<Scene>(engine_, name);
    auto it = builders_.find(name);
    // The lookup succeeds because LoadScene accepts only registered names and no method removes a
    // builder.
    it->second(*active_);
    activeSceneChanged.Invoke(previous, name);
    return true;
}

void SceneManager::UnloadAll() {
    pending_.clear();
    active_->DestroyAll();
    persistent_->DestroyAll();
}

}  // namespace sr
