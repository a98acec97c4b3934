/*
 * Hands an address to the system opener only after its scheme is found to be http or https and it
 * parses as a URL. The first check that fails returns false, and the opener is not called.
 */
#include "platform/services/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/net/HttpUrl.h"

namespace sr {

SdlUrlOpener::SdlUrlOpener() : open_([](const char* url) { return SDL_OpenURL(url); }) {}

bool SdlUrlOpener::OpenUrl(const std::string& url, std::string& error) {
    const std::string scheme = HttpUrl::SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        error = scheme.empty() ? "not an http or https address"
                               : "the scheme \"" + scheme + "\" is not opened (only http and https are)";
        return false;
    }
    if (!HttpUrl::Parse(url, error)) return false;
    if (open_(url.c_str()) != 0) {
        // Read straight after the failed call, because a later SDL error would replace the text.
        const char* reason = SDL_GetError();
        error = std::string("the system could not open it") + (reason != nullptr && *reason ? ": " : "") +
                (reason != nullptr ? reason : "");
        return false;
    }
    return true;
}

}  // namespace sr
