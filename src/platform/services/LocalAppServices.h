#pragma once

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

private:
    MainThreadQueue& mainThread_;
    std::vector<std::jthread> workers_;
    bool collectionEnabled_ = false;
};

}  // namespace sr
