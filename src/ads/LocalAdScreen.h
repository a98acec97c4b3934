#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/services/IAdDisplay.h"

namespace sr {

class Button;
class Image;
class InputSystem;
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
/// Without a pointer: while the card shows it takes the keys and the pad
/// for itself (nothing behind it reacts). The first key or button shows the
/// accent focus round CLOSE (a stray Enter ends nothing); then Enter or A
/// presses it; Esc or B is back, which closes the card as CLOSE would (SKIP
/// before a video's end).
///
/// Names for tests and the scripted player: "AdScreen", "AdTitle",
/// "AdTimer", "AdProgress", "AdCloseButton" (caption "CLOSE" or "SKIP"),
/// "AdFocusOutline".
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
    /// True while the focus round CLOSE is shown (the last input came from the keys or a pad).
    bool focusShown() const { return keysInUse_; }

    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    void RefreshTexts(int secondsLeft, bool open);
    /// The keys and the pad while the card shows.
    void ReadKeys();
    InputSystem* Input() const;

    LocalAdMediationService* network_ = nullptr;
    GameObject* card_ = nullptr;
    Text* title_ = nullptr;
    Text* advertiser_ = nullptr;
    Text* message_ = nullptr;
    Text* timer_ = nullptr;
    Image* progress_ = nullptr;
    Button* close_ = nullptr;
    GameObject* focusOutline_ = nullptr;
    Request request_;
    float elapsed_ = 0.0f;
    bool showing_ = false;
    bool rewardEarned_ = false;
    bool keysInUse_ = false;
    /// The keys go back to the screens the frame after the card closes, so the
    /// press that closed it reaches nothing behind it.
    bool returnKeys_ = false;
    int adNumber_ = 0;
    int textsFor_ = -1;  ///< the countdown state the texts were last written for
};

}  // namespace sr
