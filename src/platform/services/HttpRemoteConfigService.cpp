/*
 * Fetches a JSON document over HTTP on a worker thread and settles on one set of values: the fresh
 * document, else the cached one, else an empty object that makes the getters return their
 * defaults. FetchConfigs starts the request, Complete judges the answer on the main thread, and
 * UseCacheOrDefaults is the fallback. Each of these outcomes ends in Finish, which announces the
 * origin. Server and cache documents both pass through Accept, so a cached one is held to the same
 * checks.
 */
#include "platform/services/HttpRemoteConfigService.h"

#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/resources/RegularFile.h"
#include "platform/store/JsonNesting.h"

namespace sr {
namespace {

/// The address for log lines: without its query, which may carry a token.
std::string AddressForLog(const std::string& url) {
    std::string error;
    const std::optional<HttpUrl> parsed = HttpUrl::Parse(url, error);
    if (!parsed) {
        // An unusable address is shown as written, but without its query and
        // without a user name or password it may hold (everything up to an "@").
        std::string shown = url.substr(0, url.find_first_of("?#"));
        const std::size_t scheme = shown.find("://");
        const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
        const std::size_t at = shown.rfind('@');
        if (at != std::string::npos && at >= authority) shown.erase(authority, at + 1 - authority);
        return "\"" + shown + "\"";
    }
    return parsed->Origin() + parsed->target.substr(0, parsed->target.find('?'));
}

}  // namespace

HttpRemoteConfigService::HttpRemoteConfigService(MainThreadQueue& mainThread, Settings settings)
    : mainThread_(mainThread), settings_(std::move(settings)) {}

// The workers join (each bounded by the client's time-out); what they posted is dropped.
HttpRemoteConfigService::~HttpRemoteConfigService() { alive_.reset(); }

void HttpRemoteConfigService::PostToMain(std::function<void()> work) {
    // Work runs later from the queue, and only if the service still exists by then; the weak
    // pointer lets it find out without keeping anything alive.
    mainThread_.Post([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void HttpRemoteConfigService::InitializeAsync(Done done) {
    PostToMain([done = std::move(done)] { done(true, {}); });
}

void HttpRemoteConfigService::SignInAnonymouslyAsync(Done done) {
    PostToMain([this, done = std::move(done)] {
        signedIn_ = true;
        done(true, {});
    });
}

void HttpRemoteConfigService::FetchConfigs(const RemoteConfigAttributes&, const RemoteConfigAttributes&) {
    ++running_;
    if (settings_.url.empty()) {
        // Even with no address the outcome arrives through the queue, so listeners are not called
        // from inside FetchConfigs.
        PostToMain([this] { UseCacheOrDefaults(); });
        --running_;
        return;
    }
    // The worker touches nothing of the service but the queue and the counter
    // (both outlive it: the destructor joins it first).
    workers_.emplace_back([this, alive = std::weak_ptr<bool>(alive_), url = settings_.url, http = settings_.http] {
        HttpResponse response = HttpClient(http).Get(url, {{"Accept", "application/json"}});
        mainThread_.Post([this, alive, response = std::move(response)] {
            if (alive.lock()) Complete(response);
        });
        --running_;  // after the post: the answer is waiting in the queue
    });
}

void HttpRemoteConfigService::Complete(const HttpResponse& response) {
    const std::string address = AddressForLog(settings_.url);
    if (!response.Succeeded()) {
        Log::Warningf("Remote configuration: the fetch from {} failed ({})", address, response.Describe());
        UseCacheOrDefaults();
        return;
    }
    OrderedJson document;
    std::string error;
    // A successful status is not enough: a refused document leaves both the cache file and the
    // current values untouched, and the fallback decides.
    if (!Accept(response.body, document, error)) {
        Log::Warningf("Remote configuration: the document from {} is refused: {}", address, error);
        UseCacheOrDefaults();
        return;
    }
    // The body is cached only after it was accepted, so a bad answer cannot replace the last good
    // document. A failed cache write is logged, but the fresh values are still used.
    if (!settings_.cacheFile.empty() &&
        !RegularFile::WriteAtomically(settings_.cacheFile, response.body, error))
        Log::Errorf("Remote configuration: the cache {} {}; the next launch cannot fall back on this document",
                    settings_.cacheFile.string(), error);
    values_ = std::move(document);
    Finish(ConfigOrigin::Remote);
}

bool HttpRemoteConfigService::Accept(std::string_view text, OrderedJson& document, std::string& error) const {
    document = ParseJsonWithinNesting(text);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!document.is_object()) {
        error = std::string("expected a JSON object, found ") + document.type_name();
        return false;
    }
    // The optional check runs last and can rely on getting an object; it supplies its own error
    // text.
    return !check_ || check_(document, error);
}

void HttpRemoteConfigService::UseCacheOrDefaults() {
    std::error_code missing;
    // The error_code form of exists does not throw. A missing cache is normal and passes without a
    // warning, unlike one that is present but unusable.
    if (settings_.cacheFile.empty() || !std::filesystem::exists(settings_.cacheFile, missing)) {
        values_ = OrderedJson::object();
        Finish(ConfigOrigin::Default);
        return;
    }
    std::string error;
    const std::optional<std::string> text = RegularFile::ReadAll(settings_.cacheFile, error);
    OrderedJson document;
    if (!text || !Accept(*text, document, error)) {
        Log::Warningf("Remote configuration: the cache {} is unusable ({}); the built-in values hold",
                      settings_.cacheFile.string(), error);
        values_ = OrderedJson::object();
        Finish(ConfigOrigin::Default);
        return;
    }
    values_ = std::move(document);
    Finish(ConfigOrigin::Cached);
}

void HttpRemoteConfigService::Finish(ConfigOrigin origin) {
    origin_ = origin;
    // Callers set values_ before Finish, because a listener may read the new configuration during
    // this call.
    FetchCompleted.Invoke(origin);
}

std::string HttpRemoteConfigService::GetJson(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end() || found->is_null()) return std::string(defaultValue);
    // The value is returned as JSON text whatever its type, so a string keeps its quotes: abc
    // comes back as "abc" with them.
    return found->dump();
}

std::string HttpRemoteConfigService::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    // Unlike GetJson, a value of another type gives the default, so the number 5 is not turned
    // into text.
    if (found == values_.end() || !found->is_string()) return std::string(defaultValue);
    return found->get<std::string>();
}

}  // namespace sr
