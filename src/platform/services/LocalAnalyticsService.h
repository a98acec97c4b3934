#pragma once

#include "platform/services/EventLogFile.h"
#include "platform/services/IAnalyticsService.h"

namespace sr {

class MainThreadQueue;

/// Analytics events appended as JSON lines to a file in the data folder.
class LocalAnalyticsService : public IAnalyticsService {
public:
    LocalAnalyticsService(MainThreadQueue& mainThread, std::filesystem::path file)
        : mainThread_(mainThread), log_(std::move(file)) {}

    void Initialize(Ready onReady) override;
    bool IsInitialized() const override { return initialized_; }
    void SetCustomDimension01(const std::string& value) override;
    const std::string& CustomDimension01() const override { return customDimension01_; }

private:
    MainThreadQueue& mainThread_;
    EventLogFile log_;
    bool initialized_ = false;
    std::string customDimension01_;
};

}  // namespace sr
