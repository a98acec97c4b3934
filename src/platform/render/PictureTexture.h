#pragma once

#include <cstdint>

namespace sr {

class PixelImage;

/// A GL texture holding a picture from memory (a car's picture in a list),
/// laid out as UI images expect: texture coordinate (0, 0) at the picture's
/// bottom left. Needs a current GL context to make and to release.
class PictureTexture {
public:
    PictureTexture() = default;
    ~PictureTexture();
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;

    /// Uploads `image` (top row first), replacing what was there; false for an empty image.
    bool Upload(const PixelImage& image);
    void Release();
    std::uint32_t texture() const { return texture_; }

private:
    std::uint32_t texture_ = 0;
};

}  // namespace sr
