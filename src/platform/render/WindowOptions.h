#pragma once

#include <string>
#include <string_view>

namespace sr {

/// How the game's window (or offscreen surface) is opened.
struct WindowOptions {
    int width = 1280;  ///< pixels of the window's client area (or of the offscreen surface)
    int height = 720;
    bool fullscreen = false;  ///< desktop-sized fullscreen instead of a window
    bool resizable = true;
    bool vsync = true;
    /// Multisampling of the window's picture; fewer (down to none) when the display offers less.
    int samples = 4;
    /// No display: SDL's offscreen driver gives a GL context through EGL
    /// (screenshots, render tests, benchmarks).
    bool offscreen = false;
    std::string title = "Street Racer";

    /// Reads "WxH" (for example "1280x720") with both sides in 16..16384.
    /// False, leaving the outputs untouched, for anything else.
    static bool ParseSize(std::string_view text, int& width, int& height);
};

}  // namespace sr
