/*
 * Shows the local ad network's adverts on a full-screen card and plays the part of a real ad.
 * Build creates the widgets once, hides the card and registers the screen as the network's
 * display; the network then calls Present with a request. Update reads the keys, advances the
 * timer, grants the reward once and refreshes the texts until Close hides the card and reports
 * back. While a card is up the screen holds the input actions, and it gives them back on an Update
 * after the close. The flags for showing, earned reward and pending key return tie these steps
 * together.
 */
#include "ads/LocalAdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
using T = UiTheme;

/// The made-up adverts the local network serves, in turn.
struct Advert {
    const char* headline;
    const char* line;
};
constexpr Advert kAdverts[] = {
    {"NITRO COLA", "Fizz for the fast lane. Now in a can that fits every cup holder."},
    {"GRIPMAX TYRES", "Rubber that remembers every corner. Fitted in twenty minutes."},
    {"NIGHTSHIFT GARAGE", "Open till dawn: tuning, paint and rims while you wait."},
};
// Derived from the table, so an advert added there joins the rotation without another edit.
constexpr int kAdvertCount = static_cast<int>(sizeof(kAdverts) / sizeof(kAdverts[0]));

// Rounds up so the countdown reaches 0 only when the time is over: 4.2 s shows 5, 0.1 s shows 1,
// and a negative rest shows 0.
int WholeSecondsLeft(float seconds) { return static_cast<int>(std::ceil(std::max(0.0f, seconds))); }

// Gap between the close button and its focus outline on each side: the outline is 240 + 2 * 6 =
// 252 wide and is shifted outwards by 6 to stay centred on the button.
constexpr float kFocusPadding = 6.0f;
constexpr float kCloseWidth = 240.0f;

// Asks for the action as its taker, so it works together with the TakeActions call in Present.
bool Pressed(const InputSystem& input, const char* action, const void* taker) {
    return input.TakenActionPressed(action, taker);
}
}  // namespace

// The screen lives on the canvas object and the card is a child of it, so hiding the card leaves
// the component's own object active. The returned reference belongs to that object.
LocalAdScreen& LocalAdScreen::Build(Scene& scene, LocalAdMediationService& network) {
    UiBuilder ui(scene);
    Canvas& canvas = ui.MakeCanvas(kCanvasName, kSortingOrder);
    GameObject& root = canvas.gameObject();
    auto& screen = root.AddComponent<LocalAdScreen>();
    screen.network_ = &network;

    // A full-screen scrim takes every touch, so nothing behind the ad reacts.
    GameObject& card = ui.Stretched("AdScreen", root);
    UiBuilder::Fill(card, Vector4(0.01f, 0.012f, 0.02f, 1.0f), ImageShape::Rectangle, true);
    screen.card_ = &card;
    screen.title_ = &ui.Label("AdTitle", card, {0.0f, 1.0f}, {T::kSafeMargin, -T::kSafeMargin - 28.0f},
                              {900.0f, 56.0f}, "ADVERTISEMENT", T::kLabelSize, true, TextAlignment::MiddleLeft,
                              T::kLabel);
    GameObject& panel = ui.Element("AdPanel", card, {0.5f, 0.5f}, {0.0f, 40.0f}, {1200.0f, 520.0f});
    UiBuilder::Fill(panel, T::kPanelSolid, ImageShape::RoundedRectangle).cornerRadius = 2.0f * T::kCornerRadius;
    screen.advertiser_ = &ui.Label("AdHeadline", panel, {0.5f, 1.0f}, {0.0f, -150.0f}, {1100.0f, 140.0f}, "",
                                   120.0f, true, TextAlignment::MiddleCenter, T::kAccent);
    screen.message_ = &ui.Label("AdLine", panel, {0.5f, 1.0f}, {0.0f, -290.0f}, {1100.0f, 60.0f}, "",
                                T::kBodySize, false, TextAlignment::MiddleCenter, T::kText);
    GameObject& bar = ui.Element("AdProgressBar", panel, {0.5f, 0.0f}, {0.0f, 96.0f}, {1000.0f, 16.0f});
    UiBuilder::Fill(bar, Vector4(1.0f, 1.0f, 1.0f, 0.12f), ImageShape::RoundedRectangle).cornerRadius = 8.0f;
    GameObject& fill = ui.Stretched("AdProgress", bar);
    Image& progress = UiBuilder::Fill(fill, T::kAccent, ImageShape::RoundedRectangle);
    progress.cornerRadius = 8.0f;
    progress.type = ImageType::Filled;
    progress.fillMethod = FillMethod::Horizontal;
    progress.fillAmount = 0.0f;
    screen.progress_ = &progress;
    screen.timer_ = &ui.Label("AdTimer", panel, {0.5f, 0.0f}, {0.0f, 48.0f}, {1000.0f, 44.0f}, "", T::kBodySize,
                              true, TextAlignment::MiddleCenter, T::kText);
    Button& close = ui.ThemedButton("AdCloseButton", card, {1.0f, 1.0f}, {-T::kSafeMargin, -T::kSafeMargin},
                                    {kCloseWidth, T::kButtonHeight}, "CLOSE", ButtonStyle::Secondary, {1.0f, 1.0f});
    // The listener holds a reference to the screen, which sits on the same canvas object that
    // carries the button.
    close.onClick.AddListener([&screen] { screen.Close(); });
    screen.close_ = &close;
    // The focus of the keys and the pad: the card's one button, outlined in the accent.
    GameObject& outline = ui.Element("AdFocusOutline", card, {1.0f, 1.0f},
                                     {-T::kSafeMargin + kFocusPadding, -T::kSafeMargin + kFocusPadding},
                                     {kCloseWidth + 2.0f * kFocusPadding, T::kButtonHeight + 2.0f * kFocusPadding},
                                     {1.0f, 1.0f});
    Image& ring = UiBuilder::Fill(outline, T::kAccent, ImageShape::RoundedOutline);
    ring.ringThickness = T::kFocusOutlineWidth;
    // Widening the radius by the padding keeps the ring an even distance from the button's rounded
    // corners.
    ring.cornerRadius = T::kButtonCornerRadius + kFocusPadding;
    outline.SetActive(false);
    screen.focusOutline_ = &outline;
    card.SetActive(false);

    GameObject::DontDestroyOnLoad(root);
    // Registered last, when the widgets that Present writes to all exist.
    network.SetDisplay(&screen);
    return screen;
}

// Returns false, leaving the current ad untouched, when one is already up or the card was never
// built. Otherwise it resets what the last ad left behind before showing the card.
bool LocalAdScreen::Present(Request request) {
    if (showing_ || card_ == nullptr) return false;
    request_ = std::move(request);
    elapsed_ = 0.0f;
    rewardEarned_ = false;
    keysInUse_ = false;
    // Cancels a key return still pending from the previous ad, which matters when its closing call
    // presents this one: the keys must stay taken.
    returnKeys_ = false;
    // Refresh never computes a negative code, so -1 forces the texts to be written for the new ad.
    textsFor_ = -1;
    showing_ = true;
    if (InputSystem* input = Input()) input->TakeActions(this);
    // The remainder walks the table in turn: with three adverts, numbers 0, 1, 2, 3 pick entries
    // 0, 1, 2, 0.
    const Advert& advert = kAdverts[adNumber_++ % kAdvertCount];
    advertiser_->text = advert.headline;
    message_->text = advert.line;
    title_->text = request_.format == AdFormat::Rewarded ? "REWARDED VIDEO - " + request_.advertiser
                                                         : "ADVERTISEMENT - " + request_.advertiser;
    card_->SetActive(true);
    // Fills in the bar and texts now, so the card does not appear with those of the last ad.
    Refresh();
    Log::Infof("Ad on screen: {} for {} s", AdFormatName(request_.format), request_.seconds);
    return true;
}

bool LocalAdScreen::canClose() const {
    // A video may be skipped at any time (without its reward); an interstitial once its timer has run out.
    return showing_ && (request_.format == AdFormat::Rewarded || elapsed_ >= request_.seconds);
}

InputSystem* LocalAdScreen::Input() const { return engine().FindSystem<InputSystem>(); }

// Handles the keys and pad for one frame. Cancel tries to close at once, while Submit needs the
// focus to be visible first.
void LocalAdScreen::ReadKeys() {
    InputSystem* input = Input();
    if (input == nullptr) return;
    // Moving the mouse or touching the screen hides the focus outline, so the next key press only
    // brings it back.
    if (glm::dot(input->mouseDelta(), input->mouseDelta()) > 0.0f || input->touchCount() > 0) keysInUse_ = false;
    if (Pressed(*input, "Cancel", this)) {
        // Close checks for itself whether it may, so an early Cancel on an interstitial has no
        // effect.
        Close();
        return;
    }
    const bool submit = Pressed(*input, "Submit", this);
    bool moved = false;
    // With a single button there is nowhere to move to; a direction only counts as a sign that
    // keys are in use.
    for (const char* step : {"MenuUp", "MenuDown", "MenuLeft", "MenuRight"}) moved = moved || Pressed(*input, step, this);
    if (!submit && !moved) return;
    if (!keysInUse_) {
        keysInUse_ = true;  // the first key only shows where the focus is
        return;
    }
    if (submit) Close();
}

void LocalAdScreen::Update() {
    // The keys go back here and not in Close, so a press that closed the card through ReadKeys
    // stays taken for the rest of that frame.
    if (returnKeys_) {
        returnKeys_ = false;
        if (!showing_) {
            if (InputSystem* input = Input()) input->ReturnActions(this);
        }
    }
    if (!showing_) return;
    ReadKeys();
    // ReadKeys may have closed the card. Unless the closing call presented another ad, the request
    // is empty and there is nothing to advance.
    if (!showing_) return;
    // Unscaled time keeps the countdown running at normal speed when the game's time scale is
    // changed or 0.
    elapsed_ += engine().time().unscaledDeltaTime();
    if (request_.format == AdFormat::Rewarded && !rewardEarned_ && elapsed_ >= request_.seconds) {
        // Set before the callback, so the reward is given once per request however long the card
        // stays up afterwards.
        rewardEarned_ = true;
        Log::Info("Rewarded video watched to its end");
        if (request_.onRewardEarned) request_.onRewardEarned();
    }
    Refresh();
}

void LocalAdScreen::Refresh() {
    // The lower bound avoids dividing by zero for a request of 0 s. Normally the bar is the plain
    // share: 3 s of 12 s fills 0.25.
    const float length = std::max(request_.seconds, 0.001f);
    progress_->fillAmount = std::clamp(elapsed_ / length, 0.0f, 1.0f);
    const int left = WholeSecondsLeft(request_.seconds - elapsed_);
    const bool open = elapsed_ >= request_.seconds;
    // The texts change once a second at most: rebuilt only then, so the frames
    // of a card on show allocate nothing.
    const int textsFor = left * 4 + (rewardEarned_ ? 2 : 0) + (open ? 1 : 0);
    // The code packs the whole seconds above two flag bits, so a change in any of them is noticed:
    // 5 s left with neither flag gives 20, and 0 s left with the reward earned and the time over
    // gives 3.
    if (textsFor != textsFor_) {
        textsFor_ = textsFor;
        RefreshTexts(left, open);
    }
    if (focusOutline_->activeSelf() != keysInUse_) focusOutline_->SetActive(keysInUse_);
}

// A rewarded video keeps its button usable and changes the caption from SKIP to CLOSE once the
// reward is earned. An interstitial keeps the button unavailable, with the seconds left as the
// reason, until the time is over.
void LocalAdScreen::RefreshTexts(int left, bool open) {
    Text* caption = UiBuilder::CaptionOf(*close_);
    if (request_.format == AdFormat::Rewarded) {
        timer_->text = rewardEarned_ ? "REWARD EARNED" : "Reward in " + std::to_string(left) + " s - watch to the end";
        timer_->color = rewardEarned_ ? T::kAccent : T::kText;
        if (caption != nullptr) caption->text = rewardEarned_ ? "CLOSE" : "SKIP";
        UiBuilder::SetAvailable(*close_, true, rewardEarned_ ? "" : "No reward");
    } else {
        timer_->text = open ? "" : "You can close this in " + std::to_string(left) + " s";
        timer_->color = T::kText;
        if (caption != nullptr) caption->text = "CLOSE";
        UiBuilder::SetAvailable(*close_, open, open ? "" : std::to_string(left) + " s");
    }
}

// Refuses while canClose says no, so the button, Cancel and Submit can all call it without a
// check. The screen's own state is settled before the requester hears of it.
void LocalAdScreen::Close() {
    if (!canClose()) return;
    showing_ = false;
    card_->SetActive(false);
    keysInUse_ = false;
    returnKeys_ = true;
    if (request_.format == AdFormat::Rewarded && !rewardEarned_) Log::Info("Rewarded video closed early: no reward");
    // The request goes before its last call, which may ask for the next ad.
    Request finished = std::move(request_);
    // Leaves an empty request, so no callback of the finished ad stays behind.
    request_ = Request{};
    // Comes last because it may call Present again; any reset after it would wipe the new ad's
    // state.
    if (finished.onClosed) finished.onClosed();
}

void LocalAdScreen::OnDestroy() {
    // Covers both a card still up and a key return still waiting for an Update that will not come.
    if (showing_ || returnKeys_) {
        if (InputSystem* input = Input()) input->ReturnActions(this);
    }
    // Cleared only while this screen is still the registered display, so one registered later
    // keeps its place.
    if (network_ != nullptr && network_->display() == this) network_->SetDisplay(nullptr);
}

}  // namespace sr
