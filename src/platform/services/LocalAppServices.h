#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/services/IAppServices.h"

namespace sr {

class MainThreadQueue;

/// The desktop app services: the dependency check runs on a worker thread and
/// reports `Available` (nothing native is needed here) through the main-thread queue.
class LocalAppServices : public IAppServices {
public:
    explicit LocalAppServices(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    ~LocalAppServices() override;
    LocalAppServices(const LocalAppServices&) = delete;
    LocalAppServices& operator=(const LocalAppServices&) = delete;

    void CheckAndFixDependenciesAsync(CheckDone done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled_ = enabled; }
    bool IsAnalyticsCollectionEnabled() const override { return collectionEnabled_; }
    /// True while a check runs on its worker and its answer is not yet in the
    /// main-thread queue (a boot that waits for it runs no frames meanwhile, so
    /// it takes the same frames every run).
    bool checkRunning() const { return running_.load() > 0; }

private:
    MainThreadQueue& mainThread_;
    std::vector<std::jthread> workers_;
    std::atomic<int> running_{0};
    bool collectionEnabled_ = false;
};

}  // namespace sr
