#pragma once

namespace sr {

/// Where the values of a completed remote configuration fetch came from.
enum class ConfigOrigin {
    Default = 0,  ///< neither the server nor a cache: the built-in values hold
    Cached = 1,   ///< the last good document of an earlier launch
    Remote = 2,   ///< fresh from the server
};

}  // namespace sr
