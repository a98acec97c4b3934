/*
 * Builds two pills, rating and research points, inside a root pinned to the right edge of a bar,
 * and keeps them up to date. Each pill carries its own display component, which Build supplies
 * with texts and with data from GameAssets. Refresh pushes the present values through both; Build
 * calls it once itself and then again on each ratingChanged event. The struct holds only plain
 * pointers, so copies of it refer to the same scene objects.
 */
#include "scenes/TopBarCarInfo.h"

#include "car/PerformanceRatingDisplayController.h"
#include "car/PerformanceRatingDisplayDataInjector.h"
#include "events/VoidEvent.h"
#include "events/VoidListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameAssets.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
using T = UiTheme;
constexpr float kPillHeight = 72.0f;
// The two widths add up to 342, and the header's kWidth of 350 leaves 8 for the gap. kWidth is a
// separate literal, so it has to be changed along with these.
constexpr float kRatingWidth = 196.0f;
constexpr float kPointsWidth = 146.0f;
constexpr float kGap = T::kGrid;

/// A pill of the bar: dark fill and a thin ring in `colour`.
GameObject& Pill(const UiBuilder& ui, GameObject& parent, const char* name, float x, float width,
                 const Vector4& colour) {
    // Anchor and pivot both sit at the right middle, so `x` is where the pill's right edge lies
    // relative to the parent's, negative meaning further left.
    GameObject& pill = ui.Element(name, parent, {1.0f, 0.5f}, {x, 0.0f}, {width, kPillHeight}, {1.0f, 0.5f});
    UiBuilder::Fill(pill, Vector4(0.0f, 0.0f, 0.0f, 0.45f), ImageShape::RoundedRectangle).cornerRadius =
        kPillHeight / 2.0f;
    // Only the red, green and blue of `colour` are used; the outline has its own alpha of 0.55. A
    // corner radius of half the height, 36, rounds the ends into half circles.
    Image& ring = UiBuilder::Fill(ui.Stretched("Outline", pill), Vector4(colour.x, colour.y, colour.z, 0.55f),
                                  ImageShape::RoundedOutline);
    ring.cornerRadius = kPillHeight / 2.0f;
    ring.ringThickness = 2.0f;
    return pill;
}
}  // namespace

TopBarCarInfo TopBarCarInfo::Build(const UiBuilder& ui, GameObject& bar, GameObject& listenerParent,
                                   GameAssets& assets, ArchitectureTools::Events::VoidEvent& ratingChanged,
                                   float rightEdge) {
    TopBarCarInfo info;
    GameObject& root = ui.Element("TopBarCarInfo", bar, {1.0f, 0.5f}, {rightEdge, 0.0f}, {kWidth, kPillHeight},
                                  {1.0f, 0.5f});
    info.root = &root;

    // The rating: the class letter on its colour, then the number in the accent.
    GameObject& rating = Pill(ui, root, "CarInfoRating", -kPointsWidth - kGap, kRatingWidth, T::kAccent);
    auto& ratingDisplay = rating.AddComponent<PerformanceRatingDisplayController>();
    ratingDisplay.performanceRatingColorList = &assets.cars.ratingColors;
    GameObject& badge = ui.Element("ClassBadge", rating, {0.0f, 0.5f}, {8.0f, 0.0f}, {56.0f, 56.0f}, {0.0f, 0.5f});
    ratingDisplay.performanceRankBgImage = &UiBuilder::Fill(badge, T::kAccent, ImageShape::RoundedRectangle);
    // Half of the badge's 56 units, which makes the square a circle.
    ratingDisplay.performanceRankBgImage->cornerRadius = 28.0f;
    ratingDisplay.performanceRankText = &ui.Label("Class", badge, {0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f}, "F",
                                                  T::kBodySize + 2.0f, true, TextAlignment::MiddleCenter, T::kText);
    ui.Label("Caption", rating, {0.0f, 0.5f}, {70.0f, 0.0f}, {36.0f, 40.0f}, "PR", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    ratingDisplay.performanceIndexText = &ui.Label("PerformanceRating", rating, {1.0f, 0.5f}, {-18.0f, 0.0f},
                                                   {84.0f, 60.0f}, "", T::kBodySize, true,
                                                   TextAlignment::MiddleRight, T::kAccent);
    auto& injector = rating.AddComponent<PerformanceRatingDisplayDataInjector>();
    // The injector carries data from the car list to the display, so Refresh needs both of these
    // pointers set before it runs.
    injector.playerCarList = &assets.playerCarList;
    injector.displayController = &ratingDisplay;
    info.rating = &rating;
    info.ratingDisplay = &ratingDisplay;

    // The current car's research points.
    GameObject& points = Pill(ui, root, "CarInfoPoints", 0.0f, kPointsWidth, T::kText);
    ui.Label("Caption", points, {0.0f, 0.5f}, {22.0f, 0.0f}, {44.0f, 40.0f}, "RP", T::kLabelSize, true,
             TextAlignment::MiddleLeft, T::kLabel);
    auto& pointsDisplay = points.AddComponent<CarTuningExperienceDisplayController>();
    pointsDisplay.carTuningExperienceManager = &assets.carTuningExperince;
    pointsDisplay.CarTuningPoints = &ui.Label("Points", points, {1.0f, 0.5f}, {-20.0f, 0.0f}, {80.0f, 60.0f}, "0",
                                              T::kBodySize + 2.0f, true, TextAlignment::MiddleRight, T::kText);
    info.points = &points;
    info.pointsDisplay = &pointsDisplay;
    info.Refresh();  // the components woke before they had their references

    // Heard from an object that stays active: a change made while the pills are hidden still counts.
    auto& listener = ui.scene()
                         .CreateGameObject("CarInfoListener", &listenerParent)
                         .AddComponent<ArchitectureTools::Events::VoidListener>();
    listener.SetGameEvent(&ratingChanged);
    // The response has to be created before a handler can be added through it.
    listener.eventResponse.emplace();
    // Captures a copy of `info`, since the local ends with Build. The copy is taken after the
    // pointers are filled in, and the pills must live as long as this listener can fire.
    listener.eventResponse->AddListener([info] { info.Refresh(); });
    return info;
}

// Changes only the horizontal offset, so the pills keep their height in the bar. On a struct that
// was never built it does nothing.
void TopBarCarInfo::PlaceAt(float rightEdge) const {
    if (root == nullptr) return;
    if (auto* rect = root->GetComponent<RectTransform>()) rect->anchoredPosition.x = rightEdge;
}

// Rating and points are checked separately, so either one still updates when the other is absent.
void TopBarCarInfo::Refresh() const {
    if (rating != nullptr) {
        if (auto* injector = rating->GetComponent<PerformanceRatingDisplayDataInjector>()) injector->UpdateInfo();
    }
    if (pointsDisplay != nullptr) pointsDisplay->UpdateDisplay(true, 0.0f);
}

}  // namespace sr
