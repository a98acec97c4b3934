#pragma once

#include <string>

namespace sr {

/// Opens an address with the system's default handler (a browser).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    /// Opens `url` when it is an http or https address; false, with `error`
    /// set, when it is anything else or the system cannot open it.
    virtual bool OpenUrl(const std::string& url, std::string& error) = 0;
};

}  // namespace sr
