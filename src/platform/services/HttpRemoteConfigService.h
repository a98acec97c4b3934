#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/services/IRemoteConfigService.h"
#include "platform/store/JsonRecord.h"

namespace sr {

class MainThreadQueue;

/// The remote configuration over HTTP: one GET of a JSON document, an object
/// whose members are the keys' values, from a configured address. The last
/// good document is kept in a cache file; a fetch that fails (no address, no
/// connection, a time-out, an error status, a body too large, not JSON, or a
/// document the game's check refuses) completes with the cached document, or
/// with no values at all, and the reason is logged.
///
/// The exchange runs on a worker thread, bounded by the HTTP client's time-out;
/// the document is checked, cached and put in effect on the main thread.
class HttpRemoteConfigService : public IRemoteConfigService {
public:
    struct Settings {
        /// Address of the document; empty: no server, the cache or nothing.
        std::string url;
        HttpClient::Settings http;
        /// Where the last good document is kept; empty: no cache.
        std::filesystem::path cacheFile;
    };

    /// Checks a parsed document (already known to be a JSON object) before it
    /// is used or cached; false with `error` saying what is wrong.
    using DocumentCheck = std::function<bool(const OrderedJson& document, std::string& error)>;

    HttpRemoteConfigService(MainThreadQueue& mainThread, Settings settings);
    ~HttpRemoteConfigService() override;
    HttpRemoteConfigService(const HttpRemoteConfigService&) = delete;
    HttpRemoteConfigService& operator=(const HttpRemoteConfigService&) = delete;

    /// The game's check of a document's keys, run on every fetched or cached document.
    void SetDocumentCheck(DocumentCheck check) { check_ = std::move(check); }
    /// Replaces the settings (read after the service is made); before a fetch.
    void Configure(Settings settings) { settings_ = std::move(settings); }
    const Settings& settings() const { return settings_; }

    /// True when an address is set: whether the server answers is the fetch's business.
    bool HasInternetConnection() const override { return !settings_.url.empty(); }
    void InitializeAsync(Done done) override;
    bool IsSignedIn() const override { return signedIn_; }
    void SignInAnonymouslyAsync(Done done) override;
    void FetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) override;

    std::string GetJson(std::string_view key, std::string_view defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    /// True from a fetch's start until its completion is waiting in the
    /// main-thread queue (a boot that waits for it runs no frames meanwhile).
    bool fetchRunning() const { return running_.load() > 0; }
    /// The origin of the values in effect; `Default` before any fetch.
    ConfigOrigin origin() const { return origin_; }

private:
    void Complete(const HttpResponse& response);
    /// The fetched text as a document passing the checks; null with `error` otherwise.
    bool Accept(std::string_view text, OrderedJson& document, std::string& error) const;
    void UseCacheOrDefaults();
    void Finish(ConfigOrigin origin);
    /// Runs `work` on the main thread unless this service is gone by then.
    void PostToMain(std::function<void()> work);

    MainThreadQueue& mainThread_;
    Settings settings_;
    DocumentCheck check_;
    OrderedJson values_ = OrderedJson::object();
    ConfigOrigin origin_ = ConfigOrigin::Default;
    bool signedIn_ = false;
    std::atomic<int> running_{0};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::jthread> workers_;
};

}  // namespace sr
