#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/HttpResponse.h"
#include "platform/net/HttpUrl.h"

namespace sr {

/// A small blocking HTTP client for the game's outside services (the remote
/// configuration, analytics uploads), on cpp-httplib.
///
/// - Only http and https addresses are fetched; anything else fails with
///   `UnsupportedScheme` before a socket is opened. https verifies the server's
///   certificate against the system's certificate store.
/// - Every exchange is bounded by `Settings::timeout`, from the call to the last
///   byte, redirects included: a slow name lookup, connecting, waiting for the
///   answer and a server that trickles its body all end there with `TimedOut`
///   (a connection attempt still under way then may take a quarter second more).
///   A host name with IPv4 and IPv6 addresses is reached on its IPv4 one.
/// - A body larger than `Settings::maxResponseBytes` (after decompression) is
///   dropped as soon as that is known, with `TooLarge`: from its Content-Length
///   before any of it is read, else when the limit is crossed.
/// - Redirects (301, 302, 303, 307, 308) are followed up to
///   `Settings::maxRedirects` times; each target is checked like the first
///   address, and an https exchange never continues over plain http. 303, and
///   301/302 after a POST, continue as a GET without the body; 307 and 308 repeat
///   the request as it was.
/// - Nothing here runs a shell or another program.
///
/// Calls block the calling thread; run them on a worker thread where the main
/// loop must go on. One client may be used from several threads at once: each
/// call opens its own connection.
class HttpClient {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Settings {
        /// Bound of a whole exchange (connect, request, answer, redirects).
        std::chrono::milliseconds timeout{3000};
        /// Largest body accepted, in bytes.
        std::size_t maxResponseBytes = std::size_t{1} << 20;
        /// Redirects followed before giving up with `TooManyRedirects`.
        int maxRedirects = 3;
        /// Sent as User-Agent with every request.
        std::string userAgent = "StreetRacer";
    };

    HttpClient();
    explicit HttpClient(Settings settings);

    /// GET `url`. `headers` are sent as given (names and values without line breaks).
    HttpResponse Get(std::string_view url, const Headers& headers = {}) const;
    /// POST `body` to `url` with the given Content-Type.
    HttpResponse Post(std::string_view url, std::string body, std::string contentType,
                      const Headers& headers = {}) const;

    const Settings& settings() const { return settings_; }

private:
    struct Exchange;
    HttpResponse Send(std::string_view method, std::string_view url, std::string body, std::string contentType,
                      const Headers& headers) const;

    Settings settings_;
};

}  // namespace sr
