/*
 * Splits an http or https address into scheme, host, port and target, and puts those parts back
 * together as text. Parse is the gate: it either returns a complete HttpUrl or fills `error` and
 * returns nothing. Resolve turns a redirect's location into a full address and passes it through
 * Parse too, so redirect targets meet the same checks as a first address. Origin and ToString
 * rebuild the text from the stored parts, and Resolve relies on Origin for relative locations.
 */
#include "platform/net/HttpUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sr {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Anything but "https" counts as http, which holds because Parse admits only these two schemes.
int DefaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

/// Only printable ASCII without blanks: anything else could split a request
/// line or a header, or means the address was not encoded.
bool HasOnlyUrlCharacters(std::string_view text) {
    // Taking the bytes as unsigned puts UTF-8 bytes at 0x80 and above, where the upper bound
    // refuses them; as signed values they could be negative.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

bool ParsePort(std::string_view text, int& port) {
    // At most five digits means a value of at most 99999, which cannot overflow the int.
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text, as in "80a", and the range check refuses 0 and negative
    // numbers. `port` is written only on success, so the caller's default survives a failure.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return false;
    port = value;
    return true;
}

// No colon is allowed, which lets Origin take a colon in the host as the sign of an IPv6 literal.
bool ValidHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_';
    });
}

// Looks at the characters only. The dot is there for literals that end in IPv4 notation.
bool ValidIpv6Literal(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isxdigit(c) || c == ':' || c == '.';
    });
}

}  // namespace

std::string HttpUrl::Origin() const {
    // The host is stored without brackets, so they are put back here; otherwise its colons would
    // run into the port.
    const bool ipv6 = host.find(':') != std::string::npos;
    std::string origin = scheme + "://" + (ipv6 ? "[" + host + "]" : host);
    if (port != DefaultPort(scheme)) origin += ":" + std::to_string(port);
    return origin;
}

// The target begins with a slash, so the parts join without a separator. A fragment does not come
// back, as Parse drops it.
std::string HttpUrl::ToString() const { return Origin() + target; }

std::string HttpUrl::SchemeOf(std::string_view text) {
    const std::size_t colon = text.find(':');
    // The first character must be a letter, so a path such as "/a:b" has no scheme despite its
    // colon.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    const std::string_view scheme = text.substr(0, colon);
    const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    // Lower case lets callers compare with "http" and "https" directly.
    return valid ? Lower(scheme) : std::string();
}

std::optional<HttpUrl> HttpUrl::Parse(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "the address is empty";
        return std::nullopt;
    }
    if (!HasOnlyUrlCharacters(text)) {
        error = "the address holds blanks, control or non-ASCII characters";
        return std::nullopt;
    }
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        error = "the address has no scheme (it must start with http:// or https://)";
        return std::nullopt;
    }
    HttpUrl url;
    url.scheme = Lower(text.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https") {
        error = "the scheme \"" + url.scheme + "\" is not supported (only http and https are)";
        return std::nullopt;
    }
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment is cut off first because it is never sent to a server: "/a?x=1#top" keeps
    // "/a?x=1".
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    // A question mark ends the host as well, since a query may follow it without a path.
    const std::size_t targetStart = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, targetStart);
    const std::string_view target = targetStart == std::string_view::npos ? std::string_view() : rest.substr(targetStart);
    // Searched in the authority only, so an @ in the path or query is accepted.
    if (authority.find('@') != std::string_view::npos) {
        error = "addresses with a user name or password are not supported";
        return std::nullopt;
    }
    std::string_view portText;
    // Brackets are handled apart because the colons inside them belong to the address, not to a
    // port.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "the address has an unclosed IPv6 literal";
            return std::nullopt;
        }
        // For "[::1]" the closing bracket is at index 4, so three characters from index 1 give
        // "::1".
        url.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            error = "the address has characters after its IPv6 literal";
            return std::nullopt;
        }
        if (!after.empty()) portText = after.substr(1);
        if (!ValidIpv6Literal(url.host)) {
            error = "the address has an invalid IPv6 literal";
            return std::nullopt;
        }
    } else {
        // With more than one colon, the earlier ones stay in the host and ValidHostName refuses
        // it.
        const std::size_t colon = authority.rfind(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
        if (!ValidHostName(url.host)) {
            error = url.host.empty() ? "the address has no host" : "the host \"" + url.host + "\" is not a valid name";
            return std::nullopt;
        }
    }
    url.port = DefaultPort(url.scheme);
    // The second test catches a colon with nothing after it: "host:" leaves portText empty like
    // "host" does, but is an error and does not fall back to the default port.
    if (!portText.empty() || authority.ends_with(':')) {
        if (!ParsePort(portText, url.port)) {
            error = "the port \"" + std::string(portText) + "\" is not a number from 1 to 65535";
            return std::nullopt;
        }
    }
    url.target = target.empty() ? "/" : std::string(target);
    // A query without a path gets the root path, so "?q=1" becomes "/?q=1" and the target starts
    // with a slash.
    if (url.target.front() == '?') url.target.insert(0, "/");
    return url;
}

std::optional<HttpUrl> HttpUrl::Resolve(const HttpUrl& base, std::string_view location, std::string& error) {
    if (location.find("://") != std::string_view::npos) return Parse(location, error);
    // Two leading slashes name a new host but keep the scheme of the current address.
    if (location.starts_with("//")) return Parse(base.scheme + ":" + std::string(location), error);
    if (location.empty() || !HasOnlyUrlCharacters(location)) {
        error = "the redirect names no usable address";
        return std::nullopt;
    }
    std::string target;
    if (location.starts_with('/')) {
        target = location;
    } else {
        // The query is removed first so that a slash inside it is not taken for the last one of
        // the path. From "/a/b?x=1", the location "c" gives "/a/" plus "c", so "/a/c".
        const std::string basePath = base.target.substr(0, base.target.find('?'));
        target = basePath.substr(0, basePath.rfind('/') + 1) + std::string(location);
    }
    // Origin includes a port other than the default, so a relative redirect stays on the same
    // port.
    return Parse(base.Origin() + target, error);
}

}  // namespace sr
