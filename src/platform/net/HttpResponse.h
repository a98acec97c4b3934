#pragma once

#include <string>
#include <string_view>

namespace sr {

/// Why an HTTP exchange brought no answer. An answer with an error status
/// (404, 500) is not a failure of the exchange: `HttpResponse::status` says it.
enum class HttpFailure {
    None,
    InvalidUrl,         ///< the address does not parse
    InvalidHeader,      ///< a request header holds a line break
    UnsupportedScheme,  ///< not http or https (also on a redirect)
    ConnectFailed,      ///< refused, unreachable, unknown host
    TimedOut,           ///< no complete answer within the client's time-out
    TooLarge,           ///< the body exceeds the client's size limit
    TooManyRedirects,   ///< more redirects than the client follows
    InsecureRedirect,   ///< an https exchange redirected to plain http
    Tls,                ///< the secure connection failed (handshake, certificate)
    Transport,          ///< the connection broke or the answer was not HTTP
};

/// A short lower-case name for log lines: "timed out", "too large", ...
std::string_view HttpFailureName(HttpFailure failure);

/// The outcome of one GET or POST, after any redirects.
struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    /// Status of the last answer received; 0 when none arrived.
    int status = 0;
    std::string body;
    std::string contentType;
    /// The address the final answer came from (differs from the request's after a redirect).
    std::string finalUrl;
    /// What went wrong, in words, for the log; empty on success.
    std::string error;

    /// An answer arrived, whatever its status.
    bool Answered() const { return failure == HttpFailure::None; }
    /// An answer arrived with a 2xx status.
    bool Succeeded() const { return Answered() && status >= 200 && status < 300; }
    /// One line for the log: "HTTP 200", "HTTP 500" or the failure and its reason.
    std::string Describe() const;
};

}  // namespace sr
