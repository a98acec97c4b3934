#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Notification.h"
#include "platform/services/ConfigOrigin.h"

namespace sr {

/// Attributes sent with a fetch, one record for the user and one for the app.
/// The game sends none yet.
struct RemoteConfigAttributes {};

/// The remote configuration service: values under fixed keys, delivered per
/// device, with the service's own cache of an earlier launch's values. Every
/// callback and notification arrives on the main thread.
class IRemoteConfigService {
public:
    /// Called with true, or false and the reason.
    using Done = std::function<void(bool ok, const std::string& error)>;

    virtual ~IRemoteConfigService() = default;

    virtual bool HasInternetConnection() const = 0;
    virtual void InitializeAsync(Done done) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual void SignInAnonymouslyAsync(Done done) = 0;
    /// Starts a fetch; `FetchCompleted` follows once, with the origin of the
    /// values now in effect (fresh, cached or none).
    virtual void FetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app) = 0;

    /// The JSON text of a key's value; `defaultValue` when the key has none.
    virtual std::string GetJson(std::string_view key, std::string_view defaultValue) const = 0;
    /// A key's string value; `defaultValue` when the key has none or it is not a string.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    Notification<ConfigOrigin> FetchCompleted;
};

}  // namespace sr
