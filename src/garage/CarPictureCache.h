#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/PictureTexture.h"
#include "platform/render/PixelImage.h"

namespace sr {

struct CarData;
struct CarSpecs;

/// The pictures of the player's cars, one per car, made by the picture pass
/// and kept for the whole run. A picture stays good until the car's look
/// (body, paint, rims) changes; only then is it made again.
class CarPictureCache {
public:
    /// What a car's picture shows: its body dimensions, paints and rims.
    static std::uint64_t LookOf(const CarSpecs& specs, const CarData& record);

    /// True when the car has a picture of that look.
    bool IsCurrent(std::string_view carId, std::uint64_t look) const;
    /// The car's picture, null when there is none.
    const PixelImage* Find(std::string_view carId) const;
    /// Keeps a new picture of the car.
    void Put(std::string_view carId, std::uint64_t look, PixelImage picture);
    /// The picture as a texture for UI images (made on first use; needs a
    /// current GL context); 0 when the car has no picture.
    std::uint32_t TextureOf(std::string_view carId);
    /// Pictures made in this run, the ones replaced included.
    int picturesMade() const { return picturesMade_; }
    /// Frees the textures (while the GL context is still current); the pictures stay.
    void ReleaseTextures();

private:
    struct Entry {
        std::uint64_t look = 0;
        PixelImage picture;
        std::unique_ptr<PictureTexture> texture;
        bool uploaded = false;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    int picturesMade_ = 0;
};

}  // namespace sr
