#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sr {

/// An absolute http or https address taken apart for a request: the scheme,
/// the host, the port (the scheme's own when none is written) and the target
/// (path and query, "/" at least). Addresses with any other scheme, with a
/// user name or password, with blanks or control characters, or without a
/// host are refused; a fragment ("#...") is dropped, as it is never sent.
struct HttpUrl {
    std::string scheme;  ///< "http" or "https", lower case
    std::string host;    ///< as written, an IPv6 literal without its brackets
    int port = 0;
    std::string target;  ///< "/path?query"

    bool IsHttps() const { return scheme == "https"; }
    /// "scheme://host[:port]" with the port only when it is not the scheme's own.
    std::string Origin() const;
    /// The whole address again, without a fragment.
    std::string ToString() const;

    /// The scheme of an address in lower case ("http", "file", "javascript"),
    /// empty when it does not start with one.
    static std::string SchemeOf(std::string_view text);
    /// The address taken apart, or nothing with `error` saying why.
    static std::optional<HttpUrl> Parse(std::string_view text, std::string& error);
    /// Where a redirect's Location header points from `base`: an absolute
    /// address, a scheme-relative "//host/...", an absolute path or a path
    /// relative to the base's folder. Nothing, with `error`, when it is unusable.
    static std::optional<HttpUrl> Resolve(const HttpUrl& base, std::string_view location, std::string& error);
};

}  // namespace sr
