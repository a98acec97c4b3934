/*
 * Builds the page that offers cash or gems for a watched video and handles showing and hiding it.
 * Each offer is a component on its own stretched child of the page; Build gives both the ad
 * services they share, then their own wallet and reward report, and OfferCard draws the card and
 * hands the offer its label and buttons. Pressing the watch button goes straight to the offer.
 * Open pushes a navigator scope over the hidden calling screen, and Close or Dismiss pops it.
 */
#include "scenes/RewardedOffersPanel.h"

#include <string>

#include "ads/CashForVideo.h"
#include "ads/GemsForVideo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "scenes/GameAssets.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
using T = UiTheme;
constexpr float kCardWidth = 420.0f;
constexpr float kGap = 3.0f * T::kGrid;

/// Keeps the page's state with its objects.
class RewardedOffersHolder : public Component {
public:
    // Lives in the component because callbacks hold its address; it must not be moved elsewhere
    // after Build.
    RewardedOffersPanel panel;
};

/// One offer's card: the amount in the currency's colour, its unit, and the watch or loading face.
void OfferCard(const UiBuilder& ui, GameObject& parent, const std::string& name, float x, const char* unit,
               const Vector4& colour, VideoRewardPanel& offer) {
    GameObject& card = ui.Element(name.c_str(), parent, {0.5f, 0.5f}, {x, -40.0f}, {kCardWidth, 300.0f});
    UiBuilder::Fill(card, T::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = T::kCornerRadius;
    // The text starts empty, and the offer gets the label so that the amount can be written later.
    offer.RewardAmountText = &ui.Label("Amount", card, {0.5f, 1.0f}, {0.0f, -70.0f}, {kCardWidth, 80.0f}, "",
                                       T::kBigNumberSize, true, TextAlignment::MiddleCenter, colour);
    ui.Label("Unit", card, {0.5f, 1.0f}, {0.0f, -130.0f}, {kCardWidth, 36.0f}, unit, T::kLabelSize, true,
             TextAlignment::MiddleCenter, T::kLabel);
    const Vector2 size(kCardWidth - 48.0f, T::kButtonHeight);
    // The watch and loading buttons lie exactly on top of each other with the same caption, so
    // switching between them looks like one button changing its state. The offer holds both
    // objects for that switch.
    Button& watch = ui.ThemedButton((name + "Watch").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f}, size, "WATCH VIDEO",
                                    ButtonStyle::Primary, {0.5f, 0.0f});
    watch.onClick.AddListener([&offer] { offer.ShowRewardedAd(); });
    Button& loading = ui.ThemedButton((name + "Loading").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f}, size,
                                      "WATCH VIDEO", ButtonStyle::Secondary, {0.5f, 0.0f});
    UiBuilder::SetAvailable(loading, false, "Video loading");
    offer.playButton = &watch.gameObject();
    offer.loadingButton = &loading.gameObject();
}
}  // namespace

RewardedOffersPanel& RewardedOffersPanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets) {
    // Two cards and three gaps, one gap between the cards and one at each side.
    const float width = 2.0f * kCardWidth + 3.0f * kGap;
    GameObject& root = ui.Panel("RewardedOffers", parent, {0.5f, 0.5f}, {0.0f, -40.0f}, {width, 500.0f});
    root.GetComponent<Image>()->color = T::kPanelSolid;
    root.SetActive(false);
    RewardedOffersPanel& panel = root.AddComponent<RewardedOffersHolder>().panel;
    panel.root = &root;
    ui.Label("Heading", root, {0.0f, 1.0f}, {kGap + 8.0f, -48.0f}, {560.0f, 56.0f}, "GET CASH", T::kHeadingSize, true,
             TextAlignment::MiddleLeft);
    ui.Label("Note", root, {0.0f, 1.0f}, {kGap + 8.0f, -96.0f}, {width - 300.0f, 36.0f},
             "Watch a video to the end; races pay cash too", T::kLabelSize, false, TextAlignment::MiddleLeft,
             T::kLabel);

    // The cards' components run while the page is open: they follow the video's loading then.
    GameObject& cashHolder = ui.Stretched("CashOffer", root);
    auto& cash = cashHolder.AddComponent<CashForVideo>();
    cash.cashWallet = &assets.playerCredits;
    GameObject& gemsHolder = ui.Stretched("GemsOffer", root);
    auto& gems = gemsHolder.AddComponent<GemsForVideo>();
    gems.gemsWallet = &assets.playerDiamonds;
    // The casts give the list a single element type, so one loop can set what both kinds of offer
    // have in common. The reward reports differ and follow separately.
    for (VideoRewardPanel* offer : {static_cast<VideoRewardPanel*>(&cash), static_cast<VideoRewardPanel*>(&gems)}) {
        offer->adFrequencyManager = &assets.adFrequencyManager;
        // The ads controller is fetched once, while the page is built; a controller replaced
        // afterwards would not reach these offers.
        offer->adsController = assets.ads();
        offer->storedVolume = assets.appliedSettings.masterVolume;
        offer->recordUserFlow = [&assets](const std::string& name) { assets.analytics.UserFlow(name); };
    }
    cash.reportReward = [&assets](int amount) { assets.analytics.AdsCashRewarded(amount); };
    gems.reportReward = [&assets](int amount) { assets.analytics.AdsGemsRewarded(amount); };
    // Half the distance between the card centres. They end up kCardWidth + kGap apart, which
    // leaves exactly kGap between the cards' edges.
    const float step = 0.5f * (kCardWidth + kGap);
    OfferCard(ui, cashHolder, "Cash", -step, "CASH ($)", T::kCash, cash);
    OfferCard(ui, gemsHolder, "Gems", step, "GEMS", T::kGems, gems);
    panel.cash = &cash;
    panel.gems = &gems;

    Button& done = ui.ThemedButton("OffersDone", root, {1.0f, 1.0f}, {-kGap, -48.0f}, {200.0f, 72.0f}, "DONE",
                                   ButtonStyle::Secondary, {1.0f, 0.5f});
    done.onClick.AddListener([&panel] { panel.Close(); });
    return panel;
}

// The caller's screen is remembered before it is hidden, since Close needs it to undo the step;
// null means there is no screen to hide or restore.
void RewardedOffersPanel::Open(GameObject* from) {
    returnTo = from;
    if (returnTo != nullptr) returnTo->SetActive(false);
    if (root == nullptr) return;
    root->SetActive(true);
    if (navigator != nullptr) navigator->PushScope(*root, [this] { Close(); });
}

// Unlike Close, this leaves the calling screen inactive and drops the pointer to it, so a later
// Close cannot bring it up.
void RewardedOffersPanel::Dismiss() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    returnTo = nullptr;
}

void RewardedOffersPanel::Close() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    // A screen that is already active again is left alone, so it is not activated twice.
    if (returnTo != nullptr && !returnTo->activeSelf()) returnTo->SetActive(true);
    returnTo = nullptr;
}

}  // namespace sr
