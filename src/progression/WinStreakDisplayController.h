#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;
class WinStreakData;

/// The win streak on the battle results: a label and five bars, one per win of
/// the current run of five. Animated updates fill the bar of a new win, or
/// drain the bars of a lost streak, on unscaled time (they run while paused).
class WinStreakDisplayController : public Component {
public:
    static constexpr int BarCount = 5;

    bool AutoUpdateOnStart = true;
    WinStreakData* currentWinStreakData = nullptr;
    Text* CurrentWinStrekText = nullptr;                   ///< may be absent
    std::array<Image*, BarCount> CurrentWinStreakBars{};  ///< fill images; any may be absent
    int CurrentWinStreak = 0;                              ///< the streak on show

    /// Shows the stored streak at once, or animates from the streak on show to it.
    void UpdateWinStreaks(bool instantUpdate, float animationLength);

    /// Full bars for a streak: all five at a positive multiple of five, else streak mod 5.
    static int FullBars(int streak);
    /// The label of a streak on show: "Win Streak", "1 Win!" or "N Win Streak!".
    static std::string StreakLabel(int streak);

    const std::string& LabelText() const { return labelText_; }
    /// Fill of bar `i` now, 0..1.
    float BarFill(int i) const { return fills_[static_cast<std::size_t>(i)]; }

    void Start() override;

private:
    Routine FillNewWin(int streak, float duration);
    Routine Drain(int fullBars, float duration);
    int StoredStreak() const;
    void SetLabel(std::string label);
    void SetBar(int i, float fill);

    std::string labelText_;
    std::array<float, BarCount> fills_{};
};

}  // namespace sr
