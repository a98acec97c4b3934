/*
 * Stores a picture for each car id together with a hash of the look it was made for. The pass asks
 * `IsCurrent` with a new hash and calls `Put` when it differs; the UI asks `TextureOf`, which
 * uploads lazily. Pixels stay in memory next to the texture, so textures can be dropped and made
 * again.
 */
#include "garage/CarPictureCache.h"

#include <cstring>

#include "car/CarData.h"
#include "car/CarSpecs.h"

namespace sr {

namespace {
/// FNV-1a over the bytes of values and texts.
class LookHash {
public:
    // Hashes the raw bytes of the value, so it suits plain types without padding. Strings take the
    // overload below, since their own bytes would hold pointers rather than the text.
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) Mix(b);
    }
    void Add(const std::string& text) {
        for (char c : text) Mix(static_cast<unsigned char>(c));
        // The closing zero marks where a text ends: without it "ab" then "c" would hash like "a"
        // then "bc".
        Mix(0);
    }
    std::uint64_t value() const { return hash_; }

private:
    void Mix(unsigned char b) {
        hash_ ^= b;
        hash_ *= 1099511628211ull;
    }
    std::uint64_t hash_ = 1469598103934665603ull;
};
}  // namespace

// A property that shows in the picture must be added here, or a change to it will not make the
// picture out of date.
std::uint64_t CarPictureCache::LookOf(const CarSpecs& specs, const CarData& record) {
    LookHash hash;
    hash.Add(specs.CarId);
    hash.Add(specs.BodyShape);
    hash.Add(record.bodyPaintType);
    hash.Add(record.bodyColor);
    for (const std::string* text : {&record.currentFrontRims, &record.currentRearRims, &record.frontRimsPaintType,
                                    &record.rearRimsPaintType})
        hash.Add(*text);
    hash.Add(record.frontRimsColor);
    hash.Add(record.rearRimsColor);
    hash.Add(record.frontRimSize);
    hash.Add(record.rearRimSize);
    return hash.value();
}

bool CarPictureCache::IsCurrent(std::string_view carId, std::uint64_t look) const {
    const auto it = entries_.find(carId);
    return it != entries_.end() && it->second.look == look && !it->second.picture.empty();
}

const PixelImage* CarPictureCache::Find(std::string_view carId) const {
    const auto it = entries_.find(carId);
    return it != entries_.end() && !it->second.picture.empty() ? &it->second.picture : nullptr;
}

void CarPictureCache::Put(std::string_view carId, std::uint64_t look, PixelImage picture) {
    Entry& entry = entries_[std::string(carId)];
    entry.look = look;
    entry.picture = std::move(picture);
    // An existing texture object is kept; clearing the flag makes the next `TextureOf` upload the
    // new pixels into it.
    entry.uploaded = false;
    ++picturesMade_;
}

std::uint32_t CarPictureCache::TextureOf(std::string_view carId) {
    const auto it = entries_.find(carId);
    if (it == entries_.end() || it->second.picture.empty()) return 0;
    Entry& entry = it->second;
    if (!entry.uploaded) {
        if (!entry.texture) entry.texture = std::make_unique<PictureTexture>();
        // A failed upload leaves the flag false, so the next call tries again.
        entry.uploaded = entry.texture->Upload(entry.picture);
    }
    return entry.texture->texture();
}

void CarPictureCache::ReleaseTextures() {
    for (auto& [id, entry] : entries_) {
        entry.texture.reset();
        // Cleared along with the texture, so a later `TextureOf` builds it anew from the stored
        // picture.
        entry.uploaded = false;
    }
}

}  // namespace sr
