#include "scenes/UpgradesPanel.h"

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scenes/GameAssets.h"
#include "tuning/BrakesPartTuningController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "tuning/EnginePartTuningController.h"
#include "tuning/GearboxPartTuningController.h"
#include "tuning/Parts.h"
#include "tuning/PerformanceSpecDisplayController.h"
#include "tuning/ResearchPointsShopController.h"
#include "tuning/SliderIndicatorsController.h"
#include "tuning/StanceMenuController.h"
#include "tuning/SuspensionPartTuningController.h"
#include "tuning/TuningButtonController.h"
#include "tuning/TurboPartTuningController.h"
#include "tuning/WeightReductionPartTuningController.h"
#include "ui/UiBuilder.h"
#include "ui/UiFitToScreen.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

constexpr float kPanelWidth = 800.0f;
constexpr float kRowHeight = 132.0f;
constexpr float kPad = 16.0f;
constexpr float kFaceWidth = 200.0f;
constexpr float kFaceFont = 26.0f;
constexpr float kValueLine = 32.0f;
constexpr const char* kStageNames[] = {"STOCK", "STREET", "RACING", "PRO"};
/// Top of the side panels: under the top bar.
constexpr float kPanelTop = -(UiTheme::kTopBarHeight + 2.0f * UiTheme::kGrid);
constexpr float kPanelHeight = 1080.0f - UiTheme::kTopBarHeight - 2.0f * UiTheme::kGrid - UiTheme::kSafeMargin;

/// A part's row: title, stage titles, value lines and the button faces.
struct PartRow {
    GameObject* object = nullptr;
    TuningButtonController* button = nullptr;
    std::vector<PerformanceSpecDisplayController*> lines;
};

Button& Face(const UiBuilder& ui, GameObject& row, const std::string& name, ButtonStyle style, Text*& caption) {
    Button& button = ui.ThemedButton(name.c_str(), row, {1.0f, 0.5f}, {-kPad, 0.0f}, {kFaceWidth, 96.0f}, "",
                                     style, {1.0f, 0.5f}, kFaceFont);
    caption = UiBuilder::CaptionOf(button);
    return button;
}

PartRow MakePartRow(const UiBuilder& ui, GameObject& parent, const std::string& part, const char* title, float top,
                    int lineCount) {
    PartRow row;
    GameObject& object = ui.Element(part.c_str(), parent, {0.5f, 1.0f}, {0.0f, top}, {kPanelWidth - 2 * kPad, kRowHeight},
                                    {0.5f, 1.0f});
    UiBuilder::Fill(object, UiTheme::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = UiTheme::kCornerRadius;
    row.object = &object;
    ui.Label("Name", object, {0.0f, 1.0f}, {kPad, -36.0f}, {180.0f, 40.0f}, title, 26.0f, true,
             TextAlignment::MiddleLeft);

    auto& button = object.AddComponent<TuningButtonController>();
    row.button = &button;
    for (const char* stage : kStageNames) {
        button.stageTitles.push_back(&ui.Label("Stage", object, {0.0f, 1.0f}, {kPad, -80.0f}, {180.0f, 32.0f}, stage,
                                               UiTheme::kLabelSize, true, TextAlignment::MiddleLeft, UiTheme::kAccent)
                                          .gameObject());
    }
    // Value lines: name, value now, arrow and value after the upgrade; the
    // arrows and the upgraded values sit in their own groups, hidden at the last stage.
    GameObject& separators = ui.Stretched("Separator", object);
    GameObject& upgraded = ui.Stretched("Upgraded", object);
    button.separatorRow = &separators;
    button.upgradeValueRow = &upgraded;
    const float linesTop = -(kRowHeight - lineCount * kValueLine) / 2.0f;
    for (int i = 0; i < lineCount; ++i) {
        const float y = linesTop - kValueLine * (static_cast<float>(i) + 0.5f);
        auto& line = ui.Element("Line", object, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}).AddComponent<PerformanceSpecDisplayController>();
        line.NameText = &ui.Label("Value name", object, {0.0f, 1.0f}, {196.0f, y}, {140.0f, kValueLine}, "",
                                  UiTheme::kLabelSize, false, TextAlignment::MiddleLeft, UiTheme::kLabel);
        line.CurrentValue = &ui.Label("Now", object, {0.0f, 1.0f}, {426.0f, y}, {90.0f, kValueLine}, "",
                                      UiTheme::kLabelSize, true, TextAlignment::MiddleRight);
        ui.Label("Arrow", separators, {0.0f, 1.0f}, {430.0f, y}, {16.0f, kValueLine}, "»", UiTheme::kLabelSize, true,
                 TextAlignment::MiddleLeft, UiTheme::kLabel);
        line.UpgradedValue = &ui.Label("After", upgraded, {0.0f, 1.0f}, {448.0f, y}, {92.0f, kValueLine}, "",
                                       UiTheme::kLabelSize, true, TextAlignment::MiddleLeft, UiTheme::kAccent);
        row.lines.push_back(&line);
    }
    button.canResearch = &Face(ui, object, part + "Research", ButtonStyle::Secondary, button.canResearchText).gameObject();
    button.cantResearch = &Face(ui, object, part + "GetMore", ButtonStyle::Secondary, button.cantResearchText).gameObject();
    button.canBuyButton = &Face(ui, object, part + "Upgrade", ButtonStyle::Primary, button.canBuyText).gameObject();
    button.cantBuyButton = &Face(ui, object, part + "GetCash", ButtonStyle::Secondary, button.cantBuyText).gameObject();
    // The faces that lead to the shop say so in the label colour.
    button.cantResearchText->color = UiTheme::kLabel;
    button.cantBuyText->color = UiTheme::kLabel;
    GameObject& max = ui.Element("MaxStage", object, {1.0f, 0.5f}, {-kPad, 0.0f}, {kFaceWidth, 96.0f}, {1.0f, 0.5f});
    ui.Label("Label", max, {0.5f, 0.5f}, {0.0f, 0.0f}, {kFaceWidth, 96.0f}, "MAX STAGE", kFaceFont, true,
             TextAlignment::MiddleCenter, UiTheme::kAccent);
    button.maxStage = &max;
    return row;
}

/// Binds the four faces of a part to its actions.
void BindFaces(PerformancePartMenuController& part, TuningButtonController& button) {
    button.canResearch->GetComponent<Button>()->onClick.AddListener([&part] { part.ResearchUpgrade(); });
    button.cantResearch->GetComponent<Button>()->onClick.AddListener([&part] { part.CantResearch(); });
    button.canBuyButton->GetComponent<Button>()->onClick.AddListener([&part] { part.BuyUpgrade(); });
    button.cantBuyButton->GetComponent<Button>()->onClick.AddListener([&part] { part.CantBuy(); });
}

template <typename Part>
Part& AddPart(const PartRow& row, Text* message) {
    Part& part = row.object->AddComponent<Part>();
    part.tuningButtonController = row.button;
    part.messageText = message;
    BindFaces(part, *row.button);
    return part;
}

GameObject& SidePanel(const UiBuilder& ui, GameObject& parent, const char* name, bool right, const InputSystem* input) {
    GameObject& root = ui.Panel(name, parent, {right ? 1.0f : 0.0f, 1.0f},
                                {right ? -UiTheme::kSafeMargin : UiTheme::kSafeMargin, kPanelTop},
                                {kPanelWidth, kPanelHeight}, {right ? 1.0f : 0.0f, 1.0f});
    auto& fit = root.AddComponent<UiFitToScreen>();
    fit.input = input;
    fit.reservedTop = -kPanelTop;
    fit.reservedBottom = UiTheme::kSafeMargin;
    root.SetActive(false);
    return root;
}

/// The research points of the current car and the line that says why a purchase was refused.
Text& HeaderLines(const UiBuilder& ui, GameObject& root, GameAssets& assets) {
    ui.Label("PointsCaption", root, {0.0f, 1.0f}, {kPad + 8.0f, -36.0f}, {220.0f, 40.0f}, "RESEARCH POINTS",
             UiTheme::kLabelSize, false, TextAlignment::MiddleLeft, UiTheme::kLabel);
    auto& points = root.AddComponent<CarTuningExperienceDisplayController>();
    points.carTuningExperienceManager = &assets.carTuningExperince;
    points.CarTuningPoints = &ui.Label("Points", root, {0.0f, 1.0f}, {kPad + 212.0f, -36.0f}, {140.0f, 40.0f}, "",
                                       UiTheme::kBodySize, true, TextAlignment::MiddleLeft, UiTheme::kAccent);
    return ui.Label("Message", root, {1.0f, 1.0f}, {-kPad - 8.0f, -36.0f}, {380.0f, 40.0f}, "", UiTheme::kLabelSize,
                    true, TextAlignment::MiddleRight, UiTheme::kDanger);
}

}  // namespace

UpgradesPanel UpgradesPanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets, const Links& links) {
    UpgradesPanel panel;
    GameObject& root = SidePanel(ui, parent, "UpgradesMenu", true, links.input);
    panel.root = &root;
    panel.message = &HeaderLines(ui, root, assets);

    float top = -72.0f;
    const auto next = [&top] {
        const float y = top;
        top -= kRowHeight + UiTheme::kGrid;
        return y;
    };
    const PartRow engineRow = MakePartRow(ui, root, "Engine", "ENGINE", next(), 3);
    auto& engine = AddPart<EnginePartTuningController>(engineRow, panel.message);
    engine.PeakTorque = engineRow.lines[0];
    engine.PeakPower = engineRow.lines[1];
    engine.RPMLimit = engineRow.lines[2];
    const PartRow turboRow = MakePartRow(ui, root, "Turbo", "TURBO", next(), 2);
    auto& turbo = AddPart<TurboPartTuningController>(turboRow, panel.message);
    turbo.PeakPower = turboRow.lines[0];
    turbo.PeakTorque = turboRow.lines[1];
    const PartRow gearboxRow = MakePartRow(ui, root, "Gearbox", "GEARBOX", next(), 2);
    auto& gearbox = AddPart<GearboxPartTuningController>(gearboxRow, panel.message);
    gearbox.ShiftTime = gearboxRow.lines[0];
    gearbox.MaxSpeed = gearboxRow.lines[1];
    const PartRow weightRow = MakePartRow(ui, root, "Weight", "WEIGHT", next(), 1);
    AddPart<WeightReductionPartTuningController>(weightRow, panel.message).Weight = weightRow.lines[0];
    const PartRow brakesRow = MakePartRow(ui, root, "Brakes", "BRAKES", next(), 1);
    AddPart<BrakesPartTuningController>(brakesRow, panel.message).BrakePower = brakesRow.lines[0];
    const PartRow suspensionRow = MakePartRow(ui, root, "Suspension", "SUSPENSION", next(), 3);
    auto& suspension = AddPart<SuspensionPartTuningController>(suspensionRow, panel.message);
    suspension.Height = suspensionRow.lines[0];
    suspension.Camber = suspensionRow.lines[1];
    suspension.Offset = suspensionRow.lines[2];

    Parts& parts = root.AddComponent<Parts>();
    for (const PartRow* row : {&engineRow, &turboRow, &gearboxRow, &weightRow, &brakesRow, &suspensionRow}) {
        parts.PerformanceParts.push_back(row->object->GetComponent<PerformancePartMenuController>());
        parts.PerformanceParts.back()->reporter = &assets.analytics;
    }
    parts.currentWallet = &assets.playerCredits;
    parts.carTuningExperince = &assets.carTuningExperince;
    parts.playerCars = &assets.playerCarList;
    parts.shop = &assets.cars.shop;
    parts.UpdatePerformanceRating = links.ratingChanged;
    parts.openCashOffers = links.openCashOffers;
    parts.openResearchExchange = links.openResearchExchange;
    parts.onCarDataPushed = links.onCarDataPushed;
    panel.parts = &parts;
    return panel;
}

namespace {

/// A labelled slider with its value and, optionally, its bars.
struct SliderBlock {
    Slider* slider = nullptr;
    Text* value = nullptr;
    SliderIndicatorsController* bars = nullptr;
};

SliderBlock MakeSliderBlock(const UiBuilder& ui, GameObject& parent, const char* name, const char* caption,
                            const char* unit, float top, int barCount) {
    SliderBlock block;
    GameObject& object = ui.Element(name, parent, {0.5f, 1.0f}, {0.0f, top}, {kPanelWidth - 2 * kPad, 140.0f},
                                    {0.5f, 1.0f});
    ui.Label("Caption", object, {0.0f, 1.0f}, {kPad, -22.0f}, {360.0f, 36.0f}, caption, UiTheme::kLabelSize, true,
             TextAlignment::MiddleLeft, UiTheme::kLabel);
    block.value = &ui.Label("Value", object, {1.0f, 1.0f}, {-kPad - 64.0f, -22.0f}, {140.0f, 40.0f}, "0",
                            UiTheme::kBodySize, true, TextAlignment::MiddleRight, UiTheme::kAccent);
    ui.Label("Unit", object, {1.0f, 1.0f}, {-kPad, -22.0f}, {60.0f, 40.0f}, unit, UiTheme::kLabelSize, false,
             TextAlignment::MiddleRight, UiTheme::kLabel);
    const std::string sliderName = std::string(name) + "Slider";
    // The handle's ends sit over the middles of the end bars, so each whole value stands over its bar.
    const float barsWidth = kPanelWidth - 4 * kPad;
    const float sliderWidth = barsWidth - barsWidth / 9.0f;
    GameObject& sliderObject = ui.Element(sliderName.c_str(), object, {0.5f, 1.0f}, {0.0f, -76.0f},
                                          {sliderWidth, 44.0f}, {0.5f, 0.5f});
    block.slider = &sliderObject.AddComponent<Slider>();
    block.slider->wholeNumbers = true;
    block.slider->fillColor = UiTheme::kAccent;
    block.slider->tints = UiTheme::ButtonTints();
    if (barCount > 0) {
        GameObject& row = ui.Element("Bars", object, {0.5f, 1.0f}, {0.0f, -118.0f}, {kPanelWidth - 4 * kPad, 14.0f},
                                     {0.5f, 0.5f});
        block.bars = &row.AddComponent<SliderIndicatorsController>();
        block.bars->LockedCol = Vector4(0.3f, 0.32f, 0.36f, 0.7f);
        block.bars->UpgradeCol = Vector4(0.55f, 0.38f, 0.12f, 1.0f);
        block.bars->OpenCol = UiTheme::kAccent;
        block.bars->ZeroCol = UiTheme::kText;
        const float width = kPanelWidth - 4 * kPad;
        const float step = width / static_cast<float>(barCount);
        for (int i = 0; i < barCount; ++i) {
            GameObject& bar = ui.Element("Bar", row, {0.0f, 0.5f}, {step * (static_cast<float>(i) + 0.5f), 0.0f},
                                         {step - UiTheme::kGrid, 14.0f});
            Image& image = UiBuilder::Fill(bar, block.bars->LockedCol, ImageShape::RoundedRectangle);
            image.cornerRadius = 4.0f;
            block.bars->bars.push_back(&image);
        }
    }
    return block;
}

Toggle& AxleToggle(const UiBuilder& ui, GameObject& parent, const char* name, const char* caption, float x,
                   ToggleGroup& group) {
    GameObject& object = ui.Element(name, parent, {0.0f, 1.0f}, {x, -60.0f}, {224.0f, 72.0f}, {0.0f, 0.5f});
    UiBuilder::Fill(object, UiTheme::kSecondaryFace, ImageShape::RoundedRectangle, true).cornerRadius =
        UiTheme::kButtonCornerRadius;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.tints = UiTheme::ButtonTints();
    GameObject& check = ui.Stretched("Selected", object);
    Image& ring = UiBuilder::Fill(check, UiTheme::kAccent, ImageShape::RoundedOutline);
    ring.cornerRadius = UiTheme::kButtonCornerRadius;
    ring.ringThickness = UiTheme::kOutlineWidth;
    toggle.graphic = &ring;
    ui.Label("Label", object, {0.5f, 0.5f}, {0.0f, 0.0f}, {224.0f, 72.0f}, caption, UiTheme::kBodySize, true);
    toggle.SetGroup(&group);
    return toggle;
}

}  // namespace

StancePanel StancePanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                               const UpgradesPanel::Links& links, std::function<CarTuningController*()> shownCar) {
    StancePanel panel;
    GameObject& root = SidePanel(ui, parent, "StanceMenu", false, links.input);
    panel.root = &root;
    panel.message = &HeaderLines(ui, root, assets);

    auto& stance = root.AddComponent<StanceMenuController>();
    panel.stance = &stance;
    auto& group = root.AddComponent<ToggleGroup>();
    group.allowSwitchOff = true;
    const float toggleStep = (kPanelWidth - 4 * kPad - 3 * 224.0f) / 2.0f + 224.0f;
    stance.axleToggles = {&AxleToggle(ui, root, "AxleAll", "BOTH", 2 * kPad, group),
                          &AxleToggle(ui, root, "AxleFront", "FRONT", 2 * kPad + toggleStep, group),
                          &AxleToggle(ui, root, "AxleRear", "REAR", 2 * kPad + 2 * toggleStep, group)};
    // Move them under the header line.
    for (Toggle* toggle : stance.axleToggles) toggle->gameObject().GetComponent<RectTransform>()->anchoredPosition.y = -116.0f;

    const SliderBlock height = MakeSliderBlock(ui, root, "Height", "RIDE HEIGHT", "cm", -168.0f, 9);
    const SliderBlock camber = MakeSliderBlock(ui, root, "Camber", "CAMBER", "°", -312.0f, 9);
    const SliderBlock offset = MakeSliderBlock(ui, root, "Offset", "WHEEL OFFSET", "cm", -456.0f, 9);
    const SliderBlock bias = MakeSliderBlock(ui, root, "BrakeBias", "BRAKE BALANCE (FRONT)", "%", -600.0f, 0);
    stance.HeightSlider = height.slider;
    stance.HeightValueText = height.value;
    stance.HeightController = height.bars;
    stance.CamberSlider = camber.slider;
    stance.CamberValueText = camber.value;
    stance.CamberController = camber.bars;
    stance.OffsetSlider = offset.slider;
    stance.OffsetValueText = offset.value;
    stance.OffsetController = offset.bars;
    stance.BrakeBiasSlider = bias.slider;
    stance.BrakeBiasValueText = bias.value;

    const PartRow suspensionRow = MakePartRow(ui, root, "Suspension", "SUSPENSION", -(kPanelHeight - kRowHeight - kPad), 3);
    auto& suspension = AddPart<SuspensionPartTuningController>(suspensionRow, panel.message);
    suspension.Height = suspensionRow.lines[0];
    suspension.Camber = suspensionRow.lines[1];
    suspension.Offset = suspensionRow.lines[2];
    stance.SuspensionTuningButton = &suspension;
    stance.currentWallet = &assets.playerCredits;
    stance.carTuningExperince = &assets.carTuningExperince;
    stance.playerCars = &assets.playerCarList;
    stance.shop = &assets.cars.shop;
    stance.shownCar = std::move(shownCar);
    stance.openCashOffers = links.openCashOffers;
    stance.openResearchExchange = links.openResearchExchange;
    stance.onCarDataPushed = links.onCarDataPushed;
    return panel;
}

}  // namespace sr

namespace sr {

namespace {
constexpr float kPackWidth = 300.0f;
constexpr float kPackGap = 24.0f;

/// Keeps the exchange page's state with its objects.
class ResearchExchangeHolder : public Component {
public:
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
    Button& canBuy = ui.ThemedButton((std::string(name) + "Buy").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f},
                                     {kPackWidth - 48.0f, UiTheme::kButtonHeight}, price, ButtonStyle::Primary,
                                     {0.5f, 0.0f});
    canBuy.onClick.AddListener(std::move(onBuy));
    Button& cannot = ui.ThemedButton((std::string(name) + "CantBuy").c_str(), card, {0.5f, 0.0f}, {0.0f, 24.0f},
                                     {kPackWidth - 48.0f, UiTheme::kButtonHeight}, price, ButtonStyle::Secondary,
                                     {0.5f, 0.0f});
    UiBuilder::SetAvailable(cannot, false, "Not enough gems");
    buy = &canBuy.gameObject();
    cantBuy = &cannot.gameObject();
}
}  // namespace

ResearchExchangePanel& ResearchExchangePanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets) {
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
    shop.reportVisit = [&assets](int rpBought, int gemsSpent) { assets.analytics.ResearchPointsBought(rpBought, gemsSpent); };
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

void ResearchExchangePanel::Open(GameObject* from) {
    returnTo = from;
    if (returnTo != nullptr) returnTo->SetActive(false);
    if (root == nullptr) return;
    root->SetActive(true);
    if (navigator != nullptr) navigator->PushScope(*root, [this] { Close(); });
}

void ResearchExchangePanel::Dismiss() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    returnTo = nullptr;
}

void ResearchExchangePanel::Close() {
    if (root != nullptr && navigator != nullptr) navigator->PopScope(*root);
    if (root != nullptr && root->activeSelf()) root->SetActive(false);
    if (returnTo != nullptr && !returnTo->activeSelf()) returnTo->SetActive(true);
    returnTo = nullptr;
}

}  // namespace sr

namespace sr {

TuningScreens TuningScreens::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                                   UpgradesPanel::Links links, std::function<CarTuningController*()> shownCar) {
    TuningScreens screens;
    ResearchExchangePanel& exchange = ResearchExchangePanel::Build(ui, parent, assets);
    exchange.navigator = links.navigator;
    screens.exchange = &exchange;
    // The links are made per screen: each knows its own root and message line.
    struct Late {
        GameObject* root = nullptr;
        Text* message = nullptr;
    };
    auto upgradesSide = std::make_shared<Late>();
    auto stanceSide = std::make_shared<Late>();
    const auto linksFor = [&](const std::shared_ptr<Late>& side) {
        UpgradesPanel::Links own = links;
        own.openResearchExchange = [&exchange, side] { exchange.Open(side->root); };
        own.openCashOffers = [side] {
            if (side->message != nullptr) side->message->text = kWhereCashComesFrom;
        };
        return own;
    };
    screens.upgrades = UpgradesPanel::Build(ui, parent, assets, linksFor(upgradesSide));
    screens.stance = StancePanel::Build(ui, parent, assets, linksFor(stanceSide), std::move(shownCar));
    *upgradesSide = Late{screens.upgrades.root, screens.upgrades.message};
    *stanceSide = Late{screens.stance.root, screens.stance.message};
    return screens;
}

}  // namespace sr
