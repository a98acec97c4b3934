/*
 * Holds RGBA8 pixels in one tightly packed vector and moves them to and from PNG files through the
 * stb libraries. Resize sets the dimensions and the vector together, and ReadPng relies on it to
 * make room for the decoded pixels.
 */
#include "platform/render/PixelImage.h"

// The PNG writer's and reader's code lives in this one file of the game.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cerrno>
#include <cstring>

namespace sr {

void PixelImage::Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // Old contents are not kept: every pixel becomes transparent black, even at the same size.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

Vector4 PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vector4(0.0f);
    // Four bytes per pixel: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Vector4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

float PixelImage::MeanLuminance() const {
    if (pixels_.empty()) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        // Alpha is left out, so transparent pixels count by their stored colour.
        sum += 0.2126 * pixels_[i] + 0.7152 * pixels_[i + 1] + 0.0722 * pixels_[i + 2];
    }
    return static_cast<float>(sum / (static_cast<double>(pixels_.size() / 4) * 255.0));
}

bool PixelImage::WritePng(const std::string& path, std::string& error) const {
    if (pixels_.empty()) {
        error = "the picture is empty";
        return false;
    }
    // Cleared so that an older failure is not reported as the reason.
    errno = 0;
    if (stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) == 0) {
        error = "cannot write '" + path + "'" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

bool PixelImage::ReadPng(const std::string& path, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        error = "cannot read '" + path + "': " + stbi_failure_reason();
        return false;
    }
    // Resizing only after a successful decode keeps the old picture on failure.
    Resize(width, height);
    std::memcpy(pixels_.data(), data, pixels_.size());
    stbi_image_free(data);
    return true;
}

}  // namespace sr
