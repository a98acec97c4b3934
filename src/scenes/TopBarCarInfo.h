#pragma once

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class CarTuningExperienceDisplayController;
class GameAssets;
class GameObject;
class PerformanceRatingDisplayController;
class RectTransform;
class UiBuilder;

/// The current car's research points and rating as two pills of a top bar
/// ("CarInfoRating": class badge and PR, "CarInfoPoints": RP), right-aligned
/// at `rightEdge` (canvas units from the bar's right edge). Both follow the
/// car: the rating on `ratingChanged` (an upgrade, another current car), the
/// points on every change of the current car's points and on `ratingChanged`.
struct TopBarCarInfo {
    static constexpr float kWidth = 350.0f;  ///< both pills and the gap between them

    GameObject* root = nullptr;
    GameObject* rating = nullptr;  ///< the rating pill (a top bar's `PrDisplay`)
    GameObject* points = nullptr;  ///< the research-point pill (a top bar's `ResearchPoints`)
    PerformanceRatingDisplayController* ratingDisplay = nullptr;
    CarTuningExperienceDisplayController* pointsDisplay = nullptr;

    /// `listenerParent` must stay active while the bar is on screen, so that a
    /// change made while the pills are hidden still reaches them.
    static TopBarCarInfo Build(const UiBuilder& ui, GameObject& bar, GameObject& listenerParent, GameAssets& assets,
                               ArchitectureTools::Events::VoidEvent& ratingChanged, float rightEdge);
    /// Moves the pills so their right edge lies `rightEdge` from the bar's right edge.
    void PlaceAt(float rightEdge) const;
    /// Shows the current car's values at once.
    void Refresh() const;
};

}  // namespace sr
