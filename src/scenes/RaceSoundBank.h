#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sr {

class AudioClip;

/// The race sounds by the clip names the vehicle package asks for ("crash_1",
/// "crash_2", "crash_3", "engine_start") plus the turbo whistle ("turbo"),
/// all synthesized once when the bank is made. A long-lived asset: scenes
/// hold it by reference, sources share its clips.
class RaceSoundBank {
public:
    static constexpr const char* kTurboClip = "turbo";

    /// Makes every clip (a few tens of milliseconds).
    RaceSoundBank();

    /// The clip of that name, or null.
    std::shared_ptr<AudioClip> Find(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>> clips_;
};

}  // namespace sr
