/*
 * Checks how the data folder is picked and created. Choose receives the environment's values as
 * arguments, so the cases need not change the real environment, and Resolve also creates the
 * folder it returns.
 */
#include <gtest/gtest.h>

#include "platform/store/DataDirectory.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

TEST(DataDirectoryTest, ChoosesOverrideThenXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::filesystem::path> override;
        const char* xdgDataHome;
        const char* home;
        std::filesystem::path expected;
    };
    // An override is used as it stands, while the other two sources get the game's own subfolder.
    // An empty or relative XDG value counts as unset, and an empty override counts as none.
    const std::vector<Case> cases = {
        {"/saves/mine", "/xdg", "/home/p", "/saves/mine"},
        {std::nullopt, "/xdg", "/home/p", "/xdg/streetracer"},
        {std::nullopt, nullptr, "/home/p", "/home/p/.local/share/streetracer"},
        {std::nullopt, "", "/home/p", "/home/p/.local/share/streetracer"},
        {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/streetracer"},
        {std::filesystem::path(), "/xdg", "/home/p", "/xdg/streetracer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataDirectory::Choose(c.override, c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
    }
    EXPECT_EQ(DataDirectory::Choose("rel/dir", nullptr, "/home/p"),
              std::filesystem::current_path() / "rel/dir")
        << "a relative override is taken from the working folder";
    // With no source at all, no particular folder is expected, only an absolute path.
    EXPECT_TRUE(DataDirectory::Choose(std::nullopt, nullptr, nullptr).is_absolute());
}

TEST(DataDirectoryTest, ResolveCreatesTheFolder) {
    test::TempFolder folder;
    const std::filesystem::path wanted = folder.Path() / "nested" / "data";
    EXPECT_EQ(DataDirectory::Resolve(wanted), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

}  // namespace
}  // namespace sr
