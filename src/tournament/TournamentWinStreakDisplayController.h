#pragma once

#include <array>

#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;
class TournamentManager;

/// The tournament's stage on the results screen: a label and three bars, one
/// per stage won. An instant update shows the stage ("TOP 8", "TOP 4",
/// "FINAL"); an animated one greets the new stage and fills the bar just won,
/// or drains the bars after a loss ("Better luck next time!"). The animation
/// runs on unscaled time, so it plays while the finished race stands frozen.
class TournamentWinStreakDisplayController : public Component {
public:
    static constexpr int kBarCount = 3;
    static constexpr float kStartUpdateLength = 0.2f;  ///< s, the instant update made at start

    bool AutoUpdateOnStart = false;
    Text* CurrentWinStrekText = nullptr;
    TournamentManager* currentTournamentManager = nullptr;
    std::array<Image*, kBarCount> CurrentWinStreakBars{};
    int CurrentWinStreak = 0;  ///< the streak shown

    /// Shows the manager's current streak (see `ShowWinStreak`).
    void UpdateWinStreaks(bool instantUpdate, float animationLength);
    /// Shows streak `s`: at once, or animated over `animationLength` seconds.
    void ShowWinStreak(int s, bool instantUpdate, float animationLength);

    /// True while a fill or a drain is running.
    bool IsAnimating() const { return animation_ != Animation::None; }

    void Start() override;
    void Update() override;

private:
    enum class Animation { None, Fill, Drain };

    void SetLabel(const char* text);
    void SetBar(int index, float fill);
    void StepFill();
    void StepDrain();

    Animation animation_ = Animation::None;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    int targetStreak_ = 0;  ///< the fill's new streak
    int drainBars_ = 0;     ///< the drain's full bars at its start
};

}  // namespace sr
