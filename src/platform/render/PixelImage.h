#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// An RGBA8 picture in memory, top row first (as PNG files and screens read).
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height) { Resize(width, height); }

    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    /// Pixel at column x, row y (row 0 at the top), as 0..1 floats.
    Vector4 At(int x, int y) const;
    /// Mean of 0.2126 r + 0.7152 g + 0.0722 b over the picture, 0..1 (of the stored, display values).
    float MeanLuminance() const;

    /// Writes a PNG file; false with the reason in `error`.
    bool WritePng(const std::string& path, std::string& error) const;
    /// Reads a PNG file (any channels, as RGBA8); false with the reason in `error`, the picture unchanged.
    bool ReadPng(const std::string& path, std::string& error);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace sr
