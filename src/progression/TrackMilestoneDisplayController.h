#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace sr {

class Image;
class MilestoneDisplayController;
class Text;
class TrackMilestoneManager;

/// The track's milestone ring on the free-drive results: a bar filled to where
/// the player stands on the ring, one mark per milestone with its cash, and
/// the points still to go to the next one ("N pts to next milestone"). After a
/// run it runs from the old position to the new one over its points, wrapping
/// past the end when the ring comes round; it runs on unscaled time, so it
/// moves while the finished run stays frozen.
class TrackMilestoneDisplayController : public Component {
public:
    static constexpr const char* kPointsToNextSuffix = " pts to next milestone";

    std::vector<MilestoneDisplayController*> milestoneDisplays;  ///< one per milestone, in ring order
    Image* progressBar = nullptr;                                ///< filled to the progress
    Text* pointsToNextMilestoneText = nullptr;
    TrackMilestoneManager* trackMilestoneManager = nullptr;
    float CurrentMilestoneProgress = 0.0f;  ///< 0 to 1 round the ring
    int totalMilestonePoints = 0;

    /// Instant: the ring as the manager holds it now. Animated: from `startPosition` (the progress
    /// before the run was paid, at `nextMilestoneIndex`) on by `pointsAmount` over `animationLength` s.
    void UpdateDisplay(bool instantUpdate, int nextMilestoneIndex, float startPosition, int pointsAmount,
                       float animationLength);

    bool animating() const { return animating_; }

private:
    Routine Animate(float startPosition, float journey, float duration);
    void ShowProgress(float progress);
    void ShowNextMark(int next);
    void ShowPointsLeft(int points);

    bool animating_ = false;
};

}  // namespace sr
