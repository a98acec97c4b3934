/*
 * Runs the community link button through three links: a web link, an empty one and a file link.
 * One frame lets the controller show or hide the button, then the link is opened through an opener
 * whose system call is replaced by a recorder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/DiscordLinkButtonController.h"
#include "config/SocialFeaturesConfigManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/services/SdlUrlOpener.h"

namespace sr {
namespace {

TEST(DiscordLinkButtonControllerTest, ShowsTheButtonOnlyWithALinkAndOpensItThroughTheOpener) {
    struct Case {
        const char* link;
        bool shown;
        bool opened;
    };
    const Case cases[] = {
        {"https://discord.gg/streetracer", true, true},
        {"", false, false},
        {"file:///etc/passwd", true, false},  // shown, but the opener refuses it
    };
    for (const Case& c : cases) {
        std::vector<std::string> opened;
        // Stands in for the call that opens a browser. A link the opener refuses does not get
        // here, so the list stays empty.
        SdlUrlOpener opener([&opened](const char* url) {
            opened.emplace_back(url);
            return 0;
        });
        SocialFeaturesConfigManager social{c.link};
        Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
        GameObject& button = engine.scenes().activeScene().CreateGameObject("CommunityButton");
        auto& link = engine.scenes().activeScene().CreateGameObject("Link").AddComponent<DiscordLinkButtonController>();
        // The references are set before the first frame, which is when the button's state is
        // decided.
        link.socialFeaturesConfig = &social;
        link.DiscordLinkButton = &button;
        link.urlOpener = &opener;
        engine.RunFrames(1);
        EXPECT_EQ(button.activeSelf(), c.shown) << c.link;
        LogCapture log;
        // Called even when the button is hidden, so an empty link must also open nothing.
        link.OpenDiscordURL();
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.link;
        if (c.shown && !c.opened) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "was not opened")) << c.link;
        }
    }
}

}  // namespace
}  // namespace sr
