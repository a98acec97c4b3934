#include <gtest/gtest.h>

#include "platform/net/HttpUrl.h"

namespace sr {
namespace {

struct ParsedCase {
    const char* name;
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
};

class HttpUrlParseTest : public ::testing::TestWithParam<ParsedCase> {};

TEST_P(HttpUrlParseTest, TakesTheAddressApart) {
    const ParsedCase& c = GetParam();
    std::string error;
    const std::optional<HttpUrl> url = HttpUrl::Parse(c.text, error);
    ASSERT_TRUE(url.has_value()) << error;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HttpUrlParseTest,
    ::testing::Values(ParsedCase{"PlainHost", "http://example.org", "http", "example.org", 80, "/"},
                      ParsedCase{"HttpsDefaultPort", "https://example.org/a/b.json", "https", "example.org", 443,
                                 "/a/b.json"},
                      ParsedCase{"UpperCaseScheme", "HTTP://Example.org:8080/x", "http", "Example.org", 8080, "/x"},
                      ParsedCase{"QueryWithoutPath", "http://h?x=1", "http", "h", 80, "/?x=1"},
                      ParsedCase{"FragmentDropped", "http://h/p?q=1#frag", "http", "h", 80, "/p?q=1"},
                      ParsedCase{"Ipv6Literal", "http://[::1]:9000/c", "http", "::1", 9000, "/c"},
                      ParsedCase{"Loopback", "http://127.0.0.1:5/config.json", "http", "127.0.0.1", 5,
                                 "/config.json"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* text;
};

class HttpUrlRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HttpUrlRefusedTest, RefusesWithAReason) {
    std::string error;
    EXPECT_FALSE(HttpUrl::Parse(GetParam().text, error).has_value());
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, HttpUrlRefusedTest,
                         ::testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"NoScheme", "example.org/x"},
                                           RefusedCase{"FileScheme", "file:///etc/passwd"},
                                           RefusedCase{"FtpScheme", "ftp://example.org/"},
                                           RefusedCase{"NoHost", "http:///path"},
                                           RefusedCase{"UserInfo", "http://user:pass@example.org/"},
                                           RefusedCase{"PortZero", "http://h:0/"},
                                           RefusedCase{"PortTooLarge", "http://h:65536/"},
                                           RefusedCase{"PortNotANumber", "http://h:8x/"},
                                           RefusedCase{"EmptyPort", "http://h:/"},
                                           RefusedCase{"Blank", "http://h/a b"},
                                           RefusedCase{"LineBreak", "http://h/a\r\nX-Injected: 1"},
                                           RefusedCase{"BadHostCharacter", "http://h;rm -rf/"},
                                           RefusedCase{"UnclosedIpv6", "http://[::1/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpUrlTest, SchemeOfNamesAnyScheme) {
    EXPECT_EQ(HttpUrl::SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(HttpUrl::SchemeOf("javascript:alert(1)"), "javascript");
    EXPECT_EQ(HttpUrl::SchemeOf("/relative/path"), "");
    EXPECT_EQ(HttpUrl::SchemeOf("1http://x"), "");
}

TEST(HttpUrlTest, ResolvesRedirectTargets) {
    std::string error;
    const HttpUrl base = *HttpUrl::Parse("https://h:8443/dir/file.json?v=1", error);
    const std::pair<const char*, const char*> cases[] = {
        {"http://other/x", "http://other/x"},
        {"//cdn.example/y", "https://cdn.example/y"},
        {"/root.json", "https://h:8443/root.json"},
        {"next.json?v=2", "https://h:8443/dir/next.json?v=2"},
    };
    for (const auto& [location, expected] : cases) {
        const std::optional<HttpUrl> resolved = HttpUrl::Resolve(base, location, error);
        ASSERT_TRUE(resolved.has_value()) << location << ": " << error;
        EXPECT_EQ(resolved->ToString(), expected) << location;
    }
    EXPECT_FALSE(HttpUrl::Resolve(base, "", error).has_value());
    EXPECT_FALSE(HttpUrl::Resolve(base, "ftp://h/x", error).has_value());
}

}  // namespace
}  // namespace sr
