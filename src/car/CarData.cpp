#include "car/CarData.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/Random.h"

namespace sr {

namespace {
/// Body finishes of new cars, drawn uniformly: 4/11 gloss, 3/11 matte, 4/11 metallic.
constexpr std::array<std::string_view, 11> kNewCarBodyFinishes = {
    "GLOSS", "GLOSS",    "GLOSS",    "GLOSS",    "MATTE",   "MATTE",
    "MATTE", "METALLIC", "METALLIC", "METALLIC", "METALLIC"};
constexpr const char* kDefaultRim = "JSF";
constexpr const char* kRimFinish = "CHROME";
constexpr int kMediumTyre = 1;

Color RandomBodyColor(Random& random) {
    // One roll in ten gives a grey between black and white, the rest a vivid hue.
    const int roll = random.Range(0, 10);
    const float hue = random.Range(0.0f, 1.0f);
    if (roll < 9) {
        const float saturation = random.Range(0.8f, 1.0f);
        return Color::FromHSV(hue, saturation, 1.0f);
    }
    const float value = random.Range(0.0f, 1.0f);
    return Color::FromHSV(hue, 0.0f, value);
}
}  // namespace

CarData::CarData(std::string id, Random& random) : carId(std::move(id)) {
    bodyPaintType = std::string(kNewCarBodyFinishes[static_cast<std::size_t>(
        random.Range(0, static_cast<int>(kNewCarBodyFinishes.size())))]);
    bodyColor = RandomBodyColor(random);
    currentFrontRims = kDefaultRim;
    currentRearRims = kDefaultRim;
    frontRimSize = kMediumTyre;
    rearRimSize = kMediumTyre;
    frontRimsPaintType = kRimFinish;
    rearRimsPaintType = kRimFinish;
    frontRimsColor = {1.0f, 1.0f, 1.0f, 1.0f};
    rearRimsColor = {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace sr
