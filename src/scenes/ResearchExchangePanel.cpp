/*
 * Builds the page that trades gems for research points and handles showing and hiding it. Build
 * makes an inactive root, puts the shop controller on it, and has each pack's card fill in the
 * controller's buy and can't-buy buttons. A click runs through the controller, which works on the
 * wallets, store and analytics taken from the assets. Open and Close form a pair around the
 * navigator's scope and the hidden calling screen, while Dismiss ends the page without bringing
 * that screen back.
 */
#include "scenes/ResearchExchangePanel.h"

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/GameAssets.h"
#include "tuning/ResearchPointsShopController.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
constexpr float kPackWidth = 300.0f;
constexpr float kPackGap = 24.0f;

/// Keeps the exchange page's state with its objects.
class ResearchExchangeHolder : public Component {
public:
    // The DONE button and the navigator's callback keep this panel's address, so work on it by
    // reference; changes to a copy would not reach what they close.
    ResearchExchangePanel panel;
};

/// One pack's card: its points, and a buy face or a disabled one.
void PackCard(const UiBuilder& ui, GameObject& parent, const char* name, const ResearchPointsShopController::Pack& pack,
              float x, GameObject*& buy, GameObject*& cantBuy, std::function<void()> onBuy) {
    GameObject& card = ui.Element(name, parent, {0.5f, 0.5f}, {x, -40.0f}, {kPackWidth, 300.0f});
    UiBuilder::Fill(card, UiTheme::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = UiTheme::kCornerRadius;
    ui.Label("Points", card, {0.5f, 1.0f}, {0.0f, -70.0f}, {kPackWidth, 80.0f}, std::to_string(pack.researchPoints),
             UiTheme::kBigNumberSize, true, TextAlignment::MiddleCenter, UiTheme::kAccent);
    ui.Label("Unit", card, {0.5f, 1.0f}, {0.0f, -130.0f}, {kPackWidth, 36.0f}, "RESEARCH POINTS", UiTheme::kLabelSize,
             true, TextAlignment::MiddleCenter, UiTheme::kLabel);
    const std::string price = std::to_string(pack.gems) + " GEMS";
    // Both faces share one place and size at the card's foot, so just one of them should be active
    // at a time; the shop controller holds both objects for that.
    Button& canBuy = ui.ThemedButton((std::string(name) + "Buy").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f},
                                     {kPackWidth - 48.0f, UiTheme::kButtonHeight}, price, ButtonStyle::Primary,
                                     {0.5f, 0.0f});
    canBuy.onClick.AddListener(std::move(onBuy));
    Button& cannot = ui.ThemedButton((std::string(name) + "CantBuy").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f},
                                     {kPackWidth - 48.0f, UiTheme::kButtonHeight}, price, ButtonStyle::Secondary,
                                     {0.5f, 0.0f});
    UiBuilder::SetAvailable(cannot, false, "Not enough gems");
    // These references are the shop's own button fields, so the controller is wired as soon as the
    // card is built.
    buy = &canBuy.gameObject();
    cantBuy = &cannot.gameObject();
}
}  // namespace

ResearchExchangePanel& ResearchExchangePanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets) {
    // Three cards and four gaps: 3 * 300 + 4 * 24 = 996.
    const float width = 3.0f * kPackWidth + 4.0f * kPackGap;
    GameObject& root = ui.Panel("ResearchExchange", parent, {0.5f, 0.5f}, {0.0f, -40.0f}, {width, 500.0f});
    root.GetComponent<Image>()->color = UiTheme::kPanelSolid;
    root.SetActive(false);
    ResearchExchangePanel& panel = root.AddComponent<ResearchExchangeHolder>().panel;
    panel.root = &root;
    ui.Label("Heading", root, {0.0f, 1.0f}, {kPackGap + 8.0f, -48.0f}, {560.0f, 56.0f}, "GET RESEARCH POINTS",
             UiTheme::kHeadingSize, true, TextAlignment::MiddleLeft);
    ui.Label("Note", root, {0.0f, 1.0f}, {kPackGap + 8.0f, -96.0f}, {760.0f, 36.0f},
             "Points go to the current car and research its next stages", UiTheme::kLabelSize, false,
             TextAlignment::MiddleLeft, UiTheme::kLabel);
    auto& shop = root.AddComponent<ResearchPointsShopController>();
    panel.shop = &shop;
    shop.carTuningExperienceManager = &assets.carTuningExperince;
    shop.playerDiamondsData = &assets.playerDiamonds;
    shop.store = &assets.store;
    // The assets are captured by reference and must outlive the page.
    shop.reportVisit = [&assets](int rpBought, int gemsSpent) { assets.analytics.ResearchPointsBought(rpBought, gemsSpent); };
    // Centres lie 324 apart, at -324, 0 and 324. That leaves 24 between cards, and 498 - 324 - 150
    // = 24 at each side of the panel.
    const float step = kPackWidth + kPackGap;
    PackCard(ui, root, "MiniPack", ResearchPointsShopController::MiniPack, -step, shop.MiniPackBuyButton,
             shop.MiniPackCantBuyButton, [&shop] { shop.BuyMiniPack(); });
    PackCard(ui, root, "MediumPack", ResearchPointsShopController::MediumPack, 0.0f, shop.MediumPackBuyButton,
             shop.MediumPackCantBuyButton, [&shop] { shop.BuyMediumPack(); });
    PackCard(ui, root, "BigPack", ResearchPointsShopController::BigPack, step, shop.BigPackBuyButton,
             shop.BigPackCantBuyButton, [&shop] { shop.BuyBigPack(); });
    Button& done = ui.ThemedButton("ExchangeDone", root, {1.0f, 1.0f}, {-kPackGap, -48.0f}, {200.0f, 72.0f}, "DONE",
                                   ButtonStyle::Secondary, {1.0f, 0.5f});
    done.onClick.AddListener([&panel] { panel.Close(); });
    return panel;
}

// A null screen is accepted: nothing is hidden then, and Close has nothing to show again.
void ResearchExchangePanel::Open(GameObject* from) {
    returnTo = from;
    if (returnTo != nullptr) returnTo->SetActive(false);
    if (root == nullptr) return;
    root->SetActive(true);
    if (navigator != nullptr) navigator->PushScope(*root, [this] { Close(); });
}

// Ends the navigator's scope as Close does, but forgets the calling screen while it is still
// inactive, so the caller decides what appears next.
void ResearchExchangePanel::Dismiss() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    returnTo = nullptr;
}

void ResearchExchangePanel::Close() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    // The screen may have been activated by someone else in the meantime, hence the check.
    // Clearing the pointer afterwards makes a second Close harmless to it.
    if (returnTo != nullptr && !returnTo->activeSelf()) returnTo->SetActive(true);
    returnTo = nullptr;
}

}  // namespace sr
