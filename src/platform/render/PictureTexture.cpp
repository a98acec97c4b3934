/*
 * Copies a PixelImage into a GL texture with its rows reversed. The texture name is made on the
 * first upload and reused by later ones, until Release deletes it and sets it back to 0.
 */
#include "platform/render/PictureTexture.h"

#include <GL/glcorearb.h>

#include <vector>

#include "platform/render/PixelImage.h"

namespace sr {

PictureTexture::~PictureTexture() { Release(); }

void PictureTexture::Release() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = 0;
}

bool PictureTexture::Upload(const PixelImage& image) {
    // An empty image leaves the existing texture as it was.
    if (image.empty()) return false;
    const int w = image.width();
    const int h = image.height();
    // GL's first row is the bottom one.
    std::vector<std::uint8_t> flipped(image.pixels().size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const auto* from = image.pixels().data() + static_cast<std::size_t>(y) * row;
        // With h = 3, row 0 goes to row 2 and row 1 stays.
        std::copy(from, from + row, flipped.data() + static_cast<std::size_t>(h - 1 - y) * row);
    }
    if (texture_ == 0) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL's default minifying filter expects mipmaps; only level 0 is supplied here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace sr
