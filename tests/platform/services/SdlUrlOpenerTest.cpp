/*
 * Checks which addresses the opener passes on, using a lambda in place of the system call. The
 * lambda's return value decides the outcome: 0 counts as opened, while -1 makes OpenUrl return
 * false with an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/SdlUrlOpener.h"

namespace sr {
namespace {

TEST(SdlUrlOpenerTest, HandsOnlyHttpAndHttpsAddressesToTheSystem) {
    std::vector<std::string> opened;
    SdlUrlOpener opener([&opened](const char* url) {
        opened.emplace_back(url);
        return 0;
    });
    // A permitted scheme is not enough, as the https address with a space is refused, and an
    // address without a scheme is not completed. An error text is set exactly when the address is
    // refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://discord.gg/streetracer", true},
        {"http://example.org/a?b=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://example.org/a b", false},
        {"discord.gg/streetracer", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const auto& [url, allowed] : cases) {
        std::string error;
        EXPECT_EQ(opener.OpenUrl(url, error), allowed) << url << ": " << error;
        EXPECT_EQ(error.empty(), allowed) << url;
        if (allowed) expected.emplace_back(url);
    }
    EXPECT_EQ(opened, expected) << "refused addresses never reach the system";
}

TEST(SdlUrlOpenerTest, ASystemFailureIsReported) {
    SdlUrlOpener opener([](const char*) { return -1; });
    std::string error;
    EXPECT_FALSE(opener.OpenUrl("https://example.org/", error));
    EXPECT_NE(error.find("could not open"), std::string::npos) << error;
}

}  // namespace
}  // namespace sr
