#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/services/IAdDisplay.h"

namespace sr {

class Button;
class Image;
class LocalAdMediationService;
class Scene;
class Text;

/// The local ad network's full-screen card, drawn over every screen in the
/// game's look. An interstitial shows its advert with a timer; its CLOSE
/// button opens when the timer has run out. A rewarded video counts down its
/// length with a progress bar: closing it early (SKIP) earns nothing; at its
/// end the reward is earned and CLOSE takes the card away. The timers run on
/// the engine's unscaled clock, so they run while the game is frozen, and on
/// simulated time headless.
///
/// Names for tests and the scripted player: "AdScreen", "AdTitle",
/// "AdTimer", "AdProgress", "AdCloseButton" (caption "CLOSE" or "SKIP").
class LocalAdScreen : public Component, public IAdDisplay {
public:
    static constexpr const char* kCanvasName = "AdCanvas";
    static constexpr int kSortingOrder = 300;  ///< over the screen shutter

    /// Builds the card into `scene` (kept across scene loads) and makes it the network's display.
    static LocalAdScreen& Build(Scene& scene, LocalAdMediationService& network);

    bool Present(Request request) override;

    /// The close button: ends the ad (before a video's end, without its reward).
    void Close();
    bool isShowing() const { return showing_; }
    bool canClose() const;
    float elapsed() const { return elapsed_; }

    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();

    LocalAdMediationService* network_ = nullptr;
    GameObject* card_ = nullptr;
    Text* title_ = nullptr;
    Text* advertiser_ = nullptr;
    Text* message_ = nullptr;
    Text* timer_ = nullptr;
    Image* progress_ = nullptr;
    Button* close_ = nullptr;
    Request request_;
    float elapsed_ = 0.0f;
    bool showing_ = false;
    bool rewardEarned_ = false;
    int adNumber_ = 0;
};

}  // namespace sr
