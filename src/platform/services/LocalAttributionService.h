#pragma once

#include "platform/services/EventLogFile.h"
#include "platform/services/IAttributionService.h"

namespace sr {

/// Attribution events appended as JSON lines to a file in the data folder,
/// only with the player's consent.
class LocalAttributionService : public IAttributionService {
public:
    explicit LocalAttributionService(std::filesystem::path file) : log_(std::move(file)) {}

    void Initialize(const std::string& developerKey) override;
    void Start() override;
    bool IsStarted() const override { return started_; }
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    /// Written as an "ad_revenue" line.
    void LogAdRevenue(const AttributionAdRevenue& revenue) override;
    void SetConsent(bool given) override { consent_ = given; }
    bool HasConsent() const { return consent_; }

    /// A key shortened for logs and files: its first four characters and its length.
    static std::string MaskedKey(const std::string& key);

private:
    EventLogFile log_;
    std::string maskedKey_;
    bool initialized_ = false;
    bool started_ = false;
    bool consent_ = false;
};

}  // namespace sr
