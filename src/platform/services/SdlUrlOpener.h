#pragma once

#include <functional>

#include "platform/services/IUrlOpener.h"

namespace sr {

/// Opens addresses through SDL's URL opener, which hands them to the desktop's
/// handler as one argument (no shell reads them). Only well-formed http and
/// https addresses get that far: a "file:", "javascript:" or malformed one is
/// refused here, before SDL sees it.
class SdlUrlOpener : public IUrlOpener {
public:
    /// Opens one address as SDL_OpenURL does: 0 on success, -1 on failure.
    using SystemOpen = std::function<int(const char* url)>;

    SdlUrlOpener();
    /// With another system call in place of SDL's (tests).
    explicit SdlUrlOpener(SystemOpen open) : open_(std::move(open)) {}

    bool OpenUrl(const std::string& url, std::string& error) override;

private:
    SystemOpen open_;
};

}  // namespace sr
