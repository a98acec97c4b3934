/*
 * Builds the garage's two side panels for dressing a car, one for paint and one for rims, and
 * connects their controls to the components that do the work, Visuals and WheelsTuningMenu.
 * Building only lays out widgets and stores callbacks; prices and captions that depend on the car
 * are filled in later, once a menu is in use. Both menus share the current car, the player's
 * wallet and one page of video offers, which is made before them. On opening, the current car is
 * put on show before the menu starts to work on it; on closing, the offers are dismissed and the
 * changes reset.
 */
#include "scenes/PaintAndWheelsPanels.h"

#include <array>
#include <string>

#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "garage/Visuals.h"
#include "garage/WheelsTuningMenu.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "scenes/GameAssets.h"
#include "scenes/GarageScene.h"
#include "scenes/RewardedOffersPanel.h"
#include "ui/UiBuilder.h"
#include "ui/UiFitToScreen.h"
#include "ui/UiFocusNavigator.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

using T = UiTheme;

// The content runs from kPad to kPad + kInner: 760 less two pads of 24 leaves 712, which the rows
// below divide among their toggles.
constexpr float kPanelWidth = 760.0f;
constexpr float kPad = 24.0f;
// Offsets grow upwards from the anchor, so a place below the top edge is negative. SidePanel
// negates it again where a plain distance is wanted.
constexpr float kPanelTop = -(T::kTopBarHeight + 2.0f * T::kGrid);
// What a layout 1080 high has left after the top bar, the two grid steps under it and the safe
// margin at the bottom. It must change together with kPanelTop.
constexpr float kPanelHeight = 1080.0f - T::kTopBarHeight - 2.0f * T::kGrid - T::kSafeMargin;
constexpr float kInner = kPanelWidth - 2.0f * kPad;
// 72 for the toggles plus a gap of 16. The paint panel raises its lower half by this amount when
// the axles are hidden, so a taller toggle in AxleRow needs a new value here.
constexpr float kAxleRowHeight = 88.0f;  ///< the rims page's axle toggles with the gap under them

/// Says what the keys do on the colour picker while it holds the focus of the keys or a controller.
class PickerKeyHint : public Component {
public:
    // All three are set by the builder after the component is added; Update does nothing while one
    // of them is null.
    const ColorPicker* picker = nullptr;
    const UiFocusNavigator* navigator = nullptr;
    Text* hint = nullptr;

    void Update() override {
        if (picker == nullptr || navigator == nullptr || hint == nullptr) return;
        const char* text = "";
        // Focus alone is not enough: the outline must be shown too, otherwise the text stays
        // empty.
        if (navigator->outlineShown() && navigator->focused() == picker) {
            text = !picker->adjusting()      ? "ENTER / A TO ADJUST"
                   : picker->adjustingHue() ? "UP / DOWN: HUE   ENTER / A: DONE"
                                             : "ARROWS: MOVE   ENTER / A: DONE";
        }
        // Compares addresses, not characters. That is enough because text points at literals: at
        // worst the same words are written once more, and on most frames the label is left alone.
        if (text != shown_) {
            shown_ = text;
            hint->text = text;
        }
    }

private:
    // The literal written last. Literals live as long as the program, so the pointer needs no
    // owner; it starts empty like the label itself.
    const char* shown_ = "";
};

/// Shows a note in the place of a menu's purchase faces while none of them shows.
class ShownWhileNoFace : public Component {
public:
    // A null slot counts as a hidden face, so a menu with fewer than three faces may leave slots
    // empty.
    std::array<GameObject*, 3> faces{};
    GameObject* note = nullptr;

    void LateUpdate() override {
        if (note == nullptr) return;
        bool anyFace = false;
        for (const GameObject* face : faces) anyFace = anyFace || (face != nullptr && face->activeSelf());
        // Equal means wrong: a note showing beside a face, or no note and no face. Only then is
        // the note switched, so SetActive is not called on frames without a change.
        if (note->activeSelf() == anyFace) note->SetActive(!anyFace);
    }
};

// The frame both menus start from, hung from the top right corner with its own top right corner as
// the pivot.
GameObject& SidePanel(const UiBuilder& ui, GameObject& parent, const char* name, const InputSystem* input) {
    GameObject& root = ui.Panel(name, parent, {1.0f, 1.0f}, {-T::kSafeMargin, kPanelTop}, {kPanelWidth, kPanelHeight},
                                {1.0f, 1.0f});
    auto& fit = root.AddComponent<UiFitToScreen>();
    fit.input = input;
    fit.reservedTop = -kPanelTop;
    fit.reservedBottom = T::kSafeMargin;
    // The builders fill the panel while it is inactive and then hand it to parts.menus; nothing in
    // the builders switches it on.
    root.SetActive(false);
    return root;
}

/// A choice in a row (page, axle, finish): outlined in the accent while it is on.
Toggle& Choice(const UiBuilder& ui, GameObject& parent, const std::string& name, const std::string& caption, float x,
               float y, float width, float height, ToggleGroup& group) {
    // x and y place the upper left corner, measured from the parent's upper left corner, so y goes
    // negative down the panel.
    GameObject& object = ui.Element(name.c_str(), parent, {0.0f, 1.0f}, {x, y}, {width, height}, {0.0f, 1.0f});
    UiBuilder::Fill(object, T::kSecondaryFace, ImageShape::RoundedRectangle, true).cornerRadius =
        T::kButtonCornerRadius;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.tints = T::ButtonTints();
    // The outline is a child stretched over the face. As the toggle's graphic it marks the on
    // state.
    GameObject& check = ui.Stretched("Selected", object);
    Image& ring = UiBuilder::Fill(check, T::kAccent, ImageShape::RoundedOutline);
    ring.cornerRadius = T::kButtonCornerRadius;
    ring.ringThickness = T::kOutlineWidth;
    toggle.graphic = &ring;
    // Half the height down centres the caption: -40 for a toggle 80 high. Keep the child's name,
    // since the paint panel finds the finish captions by "Label".
    ui.Label("Label", object, {0.5f, 1.0f}, {0.0f, -height * 0.5f}, {width, 40.0f}, caption, T::kBodySize - 4.0f, true);
    toggle.SetGroup(&group);
    return toggle;
}

/// Three toggles BOTH, FRONT, REAR at a height of the panel.
std::array<Toggle*, 3> AxleRow(const UiBuilder& ui, GameObject& parent, const std::string& prefix, float y,
                               ToggleGroup& group) {
    // Three toggles and two gaps of two grid steps fill kInner exactly.
    const float width = (kInner - 2.0f * T::kGrid * 2.0f) / 3.0f;
    const float step = width + 2.0f * T::kGrid;
    // The order is a contract: both menus cast the index of a toggle to AxleSelected, so BOTH,
    // FRONT and REAR must stay at 0, 1 and 2.
    return {&Choice(ui, parent, prefix + "AxleAll", "BOTH", kPad, y, width, 72.0f, group),
            &Choice(ui, parent, prefix + "AxleFront", "FRONT", kPad + step, y, width, 72.0f, group),
            &Choice(ui, parent, prefix + "AxleRear", "REAR", kPad + 2.0f * step, y, width, 72.0f, group)};
}

/// A two-line face: the price over the action ("2500$<br>REPAINT").
Button& PriceFace(const UiBuilder& ui, GameObject& parent, const char* name, ButtonStyle style, Text*& caption) {
    // The faces made here share one corner, offset and size, so those of a menu lie on top of each
    // other and no more than one should be active at a time.
    Button& face = ui.ThemedButton(name, parent, {1.0f, 0.0f}, {-kPad, kPad}, {340.0f, 112.0f}, "", style,
                                   {1.0f, 0.0f}, T::kBodySize - 2.0f);
    // Handed out through the reference so that the menu can write the price later; the button
    // starts with an empty caption.
    caption = UiBuilder::CaptionOf(face);
    return face;
}

Text& SectionCaption(const UiBuilder& ui, GameObject& parent, const char* name, const char* text, float y) {
    return ui.Label(name, parent, {0.0f, 1.0f}, {kPad, y}, {kInner, 32.0f}, text, T::kLabelSize, true,
                    TextAlignment::MiddleLeft, T::kLabel);
}

// The name only goes into the name of the button's object, such as "SwatchRed"; it is not shown on
// the screen.
struct Swatch {
    const char* name;
    Color color;
};
// The order here is the order on the screen, three to a row: Red, Orange and Yellow come first,
// and White ends the third row.
constexpr std::array<Swatch, 12> kSwatches = {{{"Red", {0.85f, 0.03f, 0.03f, 1.0f}},
                                               {"Orange", {1.0f, 0.42f, 0.0f, 1.0f}},
                                               {"Yellow", {1.0f, 0.82f, 0.0f, 1.0f}},
                                               {"Green", {0.05f, 0.62f, 0.12f, 1.0f}},
                                               {"Teal", {0.0f, 0.6f, 0.6f, 1.0f}},
                                               {"Blue", {0.1f, 0.3f, 0.9f, 1.0f}},
                                               {"Purple", {0.45f, 0.12f, 0.8f, 1.0f}},
                                               {"Pink", {1.0f, 0.35f, 0.65f, 1.0f}},
                                               {"White", {0.96f, 0.96f, 0.96f, 1.0f}},
                                               {"Silver", {0.7f, 0.72f, 0.75f, 1.0f}},
                                               {"Graphite", {0.25f, 0.26f, 0.28f, 1.0f}},
                                               {"Black", {0.03f, 0.03f, 0.035f, 1.0f}}}};

// The callbacks below outlive this call. They may hold references to components and scene objects,
// such as visuals, but a plain local must be captured by value.
Visuals& BuildPaintPanel(GarageSceneParts& parts, const std::function<void()>& showCurrentCar,
                         RewardedOffersPanel& offers) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    GameObject& root = SidePanel(ui, parts.menuCanvas, "PaintMenu", parts.options.input);
    auto& visuals = root.AddComponent<Visuals>();
    visuals.cars = &parts.cars;
    visuals.playerCars = &assets.playerCarList;
    visuals.currentWallet = &assets.playerCredits;
    visuals.BaseLayer = &root;
    visuals.onCarDataPushed = [&cars = parts.cars] { cars.updateCar(); };
    visuals.carVisualsSpend = [&assets](int cost, const std::string& id) { assets.analytics.CarVisualsSpend(cost, id); };

    visuals.messageText = &ui.Label("Message", root, {1.0f, 1.0f}, {-kPad, -36.0f}, {420.0f, 40.0f}, "",
                                    T::kLabelSize, true, TextAlignment::MiddleRight, T::kDanger);
    SectionCaption(ui, root, "PartCaption", "PAINT", -36.0f);
    auto& pages = root.AddComponent<ToggleGroup>();
    // Two pages and the gap of two grid steps between them add up to kInner.
    const float pageWidth = (kInner - 2.0f * T::kGrid) / 2.0f;
    Toggle& bodyPage = Choice(ui, root, "PaintBody", "BODY", kPad, -64.0f, pageWidth, 80.0f, pages);
    Toggle& rimsPage = Choice(ui, root, "PaintRims", "RIMS", kPad + pageWidth + 2.0f * T::kGrid, -64.0f, pageWidth,
                              80.0f, pages);

    // A container of its own, so that one SetActive hides all three axle toggles. It starts 16
    // under the page toggles, which end at -64 - 80 = -144.
    GameObject& axles = ui.Element("PaintAxles", root, {0.0f, 1.0f}, {0.0f, -160.0f}, {kPanelWidth, kAxleRowHeight},
                                   {0.0f, 1.0f});
    auto& axleGroup = axles.AddComponent<ToggleGroup>();
    visuals.axleToggles = AxleRow(ui, axles, "Paint", 0.0f, axleGroup);

    // Finish and colour: raised into the axles' row on the body page, which has no axles.
    GameObject& choices = ui.Element("PaintChoices", root, {0.0f, 1.0f}, {0.0f, 0.0f}, {kPanelWidth, kPanelHeight},
                                     {0.0f, 1.0f});
    // Heights in this container are those of the rims page: the axle row ends at -160 - 88 = -248
    // and this caption follows at -264. On the body page the container moves up by 88, which puts
    // it at -176.
    SectionCaption(ui, choices, "FinishCaption", "FINISH", -264.0f);
    // A second group on the same object as the pages' group. Each toggle is given its group
    // explicitly, so choosing a finish does not touch the page.
    auto& finishes = root.AddComponent<ToggleGroup>();
    const float finishWidth = (kInner - 3.0f * T::kGrid) / 4.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        // One string serves as the object's name, its caption and the key for SelectPaintType, so
        // changing it changes all three.
        const std::string& name = visuals.materialNames[i];
        Toggle& toggle = Choice(ui, choices, name, name, kPad + static_cast<float>(i) * (finishWidth + T::kGrid), -288.0f,
                                finishWidth, 104.0f, finishes);
        Text* caption = toggle.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
        caption->fontSize = T::kLabelSize;
        // Empty for now: showPage looks this label up by the name "Price" and fills it for the
        // page on show.
        ui.Label("Price", toggle.gameObject(), {0.5f, 0.0f}, {0.0f, 28.0f}, {finishWidth, 32.0f}, "", T::kLabelSize,
                 true, TextAlignment::MiddleCenter, T::kCash);
        // The name is captured by value, so the listener keeps its own copy. Only the change to on
        // selects a finish; the change to off is ignored.
        toggle.onValueChanged.AddListener([&visuals, name](bool on) {
            if (on) visuals.SelectPaintType(name);
        });
        visuals.materialToggles[i] = &toggle;
    }

    SectionCaption(ui, choices, "ColourCaption", "COLOUR", -416.0f);
    GameObject& pickerObject =
        ui.Element("PaintPicker", choices, {0.0f, 1.0f}, {kPad, -440.0f}, {430.0f, 300.0f}, {0.0f, 1.0f});
    auto& picker = pickerObject.AddComponent<ColorPicker>();
    picker.adjustOutlineColor = T::kAccent;
    visuals.picker = &picker;
    auto& keyHint = pickerObject.AddComponent<PickerKeyHint>();
    keyHint.picker = &picker;
    keyHint.navigator = &parts.navigator;
    // Stands on the line of the COLOUR caption, at the right, and moves with it because both
    // belong to the same container.
    keyHint.hint = &ui.Label("PickerKeys", choices, {1.0f, 1.0f}, {-kPad, -416.0f}, {480.0f, 32.0f}, "",
                             T::kLabelSize, true, TextAlignment::MiddleRight, T::kAccent);
    // Only red, green and blue are taken from the picker; alpha is fixed at 1, so the paint stays
    // opaque.
    picker.onColorChanged.AddListener(
        [&visuals](const Vector4& c) { visuals.UpdateColor(Color{c.x, c.y, c.z, 1.0f}); });
    // Quick colours beside the picker: three columns of four, for keys, pads and fingers.
    constexpr float kSwatch = 72.0f;
    // The remainder gives the column and the whole quotient the row. Pink, at index 7, lands in
    // column 1 of row 2, counting from 0. The 430 in x is the width of the picker to the left.
    for (std::size_t i = 0; i < kSwatches.size(); ++i) {
        const Swatch& swatch = kSwatches[i];
        const float x = kPad + 430.0f + 2.0f * T::kGrid + static_cast<float>(i % 3) * (kSwatch + T::kGrid);
        const float y = -440.0f - static_cast<float>(i / 3) * (kSwatch + T::kGrid + 4.0f);
        const std::string name = std::string("Swatch") + swatch.name;
        GameObject& object = ui.Element(name.c_str(), choices, {0.0f, 1.0f}, {x, y}, {kSwatch, kSwatch}, {0.0f, 1.0f});
        UiBuilder::Fill(object, Vector4(swatch.color.r, swatch.color.g, swatch.color.b, 1.0f),
                        ImageShape::RoundedRectangle, true)
            .cornerRadius = 10.0f;
        Button& button = object.AddComponent<Button>();
        const Color colour = swatch.color;
        // A swatch only sets the picker. Visuals is not called from here; it hears of colours
        // through the picker's onColorChanged.
        button.onClick.AddListener(
            [&picker, colour] { picker.SetColor(Vector4(colour.r, colour.g, colour.b, 1.0f)); });
    }

    Button& buy = PriceFace(ui, root, "RepaintBuy", ButtonStyle::Primary, visuals.CanBuyText);
    buy.onClick.AddListener([&visuals] { visuals.BuyRepaint(); });
    Button& cantBuy = PriceFace(ui, root, "RepaintGetCash", ButtonStyle::Secondary, visuals.CantBuyText);
    // CantBuyText was set by the PriceFace call above, so this line cannot move before it.
    visuals.CantBuyText->color = T::kLabel;
    cantBuy.onClick.AddListener([&visuals] { visuals.CantBuyRepaint(); });
    visuals.BuyButton = &buy.gameObject();
    visuals.CantBuyButton = &cantBuy.gameObject();
    // Both faces lie in the same place and start hidden, until Visuals knows which one applies.
    visuals.BuyButton->SetActive(false);
    visuals.CantBuyButton->SetActive(false);
    // 360 less than the inner width keeps the note clear of the faces, which are 340 wide: 712 -
    // 360 = 352 for the text.
    ui.Label("Note", root, {0.0f, 0.0f}, {kPad, kPad + 56.0f}, {kInner - 360.0f, 64.0f},
             "Try any look on the car:<br>you pay only when you repaint", T::kLabelSize, false,
             TextAlignment::MiddleLeft, T::kLabel);
    // GET CASH? opens the video offers over the menu; back in it the faces follow the new balance.
    visuals.openCashOffers = [&offers, &root] { offers.Open(&root); };

    // Each page shows its own prices and, for the rims, the axles.
    RectTransform& choicesRect = *choices.GetComponent<RectTransform>();
    // Copied into three callbacks below. The copies stay valid because the captured references
    // name scene objects and components, not locals of this function.
    auto showPage = [&visuals, &axles, &choicesRect](bool body) {
        // Comes before Open, so that a look tried on one page is dropped before the other page
        // starts.
        visuals.ResetChanges();
        axles.SetActive(!body);
        choicesRect.anchoredPosition.y = body ? kAxleRowHeight : 0.0f;
        for (std::size_t i = 0; i < 4; ++i) {
            // Prices are read anew at each change of page. A price of 2500 reads "2500$" for the
            // body and "2500$ / AXLE" for the rims.
            const int price = body ? visuals.materialPricesBody[i] : visuals.materialPricesRims[i];
            Transform* label = visuals.materialToggles[i]->gameObject().transform().Find("Price");
            label->gameObject().GetComponent<Text>()->text = std::to_string(price) + (body ? "$" : "$ / AXLE");
        }
        visuals.Open(body);
    };
    bodyPage.onValueChanged.AddListener([showPage](bool on) {
        if (on) showPage(true);
    });
    rimsPage.onValueChanged.AddListener([showPage](bool on) {
        if (on) showPage(false);
    });
    for (std::size_t i = 0; i < 3; ++i) {
        visuals.axleToggles[i]->onValueChanged.AddListener([&visuals, i](bool on) {
            if (on) visuals.SwitchAxle(static_cast<AxleSelected>(i));
        });
    }
    // The opening callback holds its own copy of showCurrentCar, because the caller's function
    // object is a local that ends with Build.
    parts.menus.RegisterMenu(GarageMenuSwitcher::kPaintMenu, "PAINT", root,
                             [showCurrentCar, &bodyPage, showPage] {
                                 showCurrentCar();
                                 // Set silently and followed by a direct call: the page is then
                                 // set up exactly once, even when BODY was already on and no
                                 // change would be reported.
                                 bodyPage.SetIsOnWithoutNotify(true);
                                 showPage(true);
                             },
                             [&visuals, &offers] {
                                 // The offers may still lie over this menu, so they go first; then
                                 // the look that was tried but not bought is dropped.
                                 offers.Dismiss();
                                 visuals.ResetChanges();
                             });
    return visuals;
}

// Follows the same pattern as the paint panel, but without pages: the axle choice is always on
// show and WheelsTuningMenu does the rest.
WheelsTuningMenu& BuildRimsPanel(GarageSceneParts& parts, const std::function<void()>& showCurrentCar,
                                 RewardedOffersPanel& offers) {
    const UiBuilder& ui = parts.ui;
    GameAssets& assets = parts.assets;
    GameObject& root = SidePanel(ui, parts.menuCanvas, "RimsMenu", parts.options.input);
    auto& menu = root.AddComponent<WheelsTuningMenu>();
    menu.wheelDatabase = &assets.wheelDatabase;
    menu.cars = &parts.cars;
    menu.playerCars = &assets.playerCarList;
    menu.currentWallet = &assets.playerCredits;
    menu.BaseLayer = &root;
    menu.onCarDataPushed = [&cars = parts.cars] { cars.updateCar(); };
    menu.carVisualsSpend = [&assets](int cost, const std::string& id) { assets.analytics.CarVisualsSpend(cost, id); };

    menu.messageText = &ui.Label("Message", root, {1.0f, 1.0f}, {-kPad, -36.0f}, {420.0f, 40.0f}, "", T::kLabelSize,
                                 true, TextAlignment::MiddleRight, T::kDanger);
    SectionCaption(ui, root, "AxleCaption", "AXLE", -36.0f);
    auto& axleGroup = root.AddComponent<ToggleGroup>();
    menu.axleToggles = AxleRow(ui, root, "Rims", -64.0f, axleGroup);
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the toggle that turns on reports its axle; its index is the AxleSelected value.
        menu.axleToggles[i]->onValueChanged.AddListener([&menu, i](bool on) {
            if (on) menu.SwitchAxle(static_cast<AxleSelected>(i));
        });
    }

    // The rim on show between its arrows.
    SectionCaption(ui, root, "RimCaption", "RIM", -168.0f);
    GameObject& rimCard = ui.Element("RimCard", root, {0.5f, 1.0f}, {0.0f, -200.0f}, {kInner, 200.0f}, {0.5f, 1.0f});
    UiBuilder::Fill(rimCard, T::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = T::kCornerRadius;
    Button& previous = ui.ThemedButton("PreviousRim", rimCard, {0.0f, 0.5f}, {16.0f, 0.0f}, {96.0f, 136.0f}, "<",
                                       ButtonStyle::Secondary, {0.0f, 0.5f}, T::kHeadingSize);
    previous.onClick.AddListener([&menu] { menu.PreviousRims(); });
    Button& next = ui.ThemedButton("NextRim", rimCard, {1.0f, 0.5f}, {-16.0f, 0.0f}, {96.0f, 136.0f}, ">",
                                   ButtonStyle::Secondary, {1.0f, 0.5f}, T::kHeadingSize);
    next.onClick.AddListener([&menu] { menu.NextRims(); });
    // The arrows take 16 + 96 = 112 at each end of the card. Of the 488 between them the text uses
    // 452, which leaves 18 free on either side.
    menu.rimNameText = &ui.Label("RimName", rimCard, {0.5f, 0.5f}, {0.0f, 30.0f}, {kInner - 260.0f, 56.0f}, "",
                                 T::kBodySize + 4.0f, true, TextAlignment::MiddleCenter, T::kText);
    menu.CurrentRimsIndexText = &ui.Label("RimsIndex", rimCard, {0.5f, 0.5f}, {0.0f, -30.0f},
                                          {kInner - 260.0f, 40.0f}, "", T::kLabelSize, true,
                                          TextAlignment::MiddleCenter, T::kLabel);

    // The tyre size: a bigger rim in a lower tyre round the same wheel.
    SectionCaption(ui, root, "SizeCaption", "RIM AND TYRE SIZE", -432.0f);
    GameObject& sizeCard = ui.Element("SizeCard", root, {0.5f, 1.0f}, {0.0f, -464.0f}, {kInner, 136.0f}, {0.5f, 1.0f});
    UiBuilder::Fill(sizeCard, T::kSecondaryFace, ImageShape::RoundedRectangle).cornerRadius = T::kCornerRadius;
    Button& smaller = ui.ThemedButton("SmallerTyre", sizeCard, {0.0f, 0.5f}, {16.0f, 0.0f}, {96.0f, 104.0f}, "-",
                                      ButtonStyle::Secondary, {0.0f, 0.5f}, T::kHeadingSize);
    smaller.onClick.AddListener([&menu] { menu.DownsizeRims(); });
    Button& bigger = ui.ThemedButton("BiggerTyre", sizeCard, {1.0f, 0.5f}, {-16.0f, 0.0f}, {96.0f, 104.0f}, "+",
                                     ButtonStyle::Secondary, {1.0f, 0.5f}, T::kHeadingSize);
    bigger.onClick.AddListener([&menu] { menu.UpsizeRims(); });
    menu.rimsSizeText = &ui.Label("RimSize", sizeCard, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 80.0f}, "M",
                                  T::kBigNumberSize - 8.0f, true, TextAlignment::MiddleCenter, T::kAccent);
    ui.Label("SizeNote", root, {0.0f, 1.0f}, {kPad, -648.0f}, {kInner, 64.0f},
             "S, M, L: the same wheel, a bigger rim in a lower tyre.<br>An owned rim changes size for free.",
             T::kLabelSize, false, TextAlignment::MiddleLeft, T::kLabel);

    // Made without PriceFace because its caption is fixed, but with the same corner, offset and
    // size, so it shares the place of the two price faces.
    Button& install = ui.ThemedButton("InstallRims", root, {1.0f, 0.0f}, {-kPad, kPad}, {340.0f, 112.0f},
                                      "INSTALL", ButtonStyle::Primary, {1.0f, 0.0f}, T::kBodySize);
    install.onClick.AddListener([&menu] { menu.InstallRims(); });
    Button& buy = PriceFace(ui, root, "BuyRims", ButtonStyle::Primary, menu.CanBuyText);
    buy.onClick.AddListener([&menu] { menu.BuyRims(); });
    Button& cantBuy = PriceFace(ui, root, "RimsGetCash", ButtonStyle::Secondary, menu.CantBuyText);
    menu.CantBuyText->color = T::kLabel;
    cantBuy.onClick.AddListener([&menu] { menu.CantBuyRims(); });
    menu.InstallButton = &install.gameObject();
    menu.BuyButton = &buy.gameObject();
    menu.CantBuyButton = &cantBuy.gameObject();
    // Runs after all three pointers are set. The menu starts with no face showing.
    for (GameObject* face : {menu.InstallButton, menu.BuyButton, menu.CantBuyButton}) face->SetActive(false);
    // Where the faces stand, while none shows: the rim on show is the one on the car.
    auto& fitted = root.AddComponent<ShownWhileNoFace>();
    // The component sits on the panel and not on the note, since it switches the note off itself.
    fitted.faces = {menu.InstallButton, menu.BuyButton, menu.CantBuyButton};
    // 56 is half the height of a face, so the note is centred where the buttons would be.
    fitted.note = &ui.Label("FittedNote", root, {1.0f, 0.0f}, {-kPad, kPad + 56.0f}, {340.0f, 56.0f}, "ON THE CAR",
                            T::kBodySize - 2.0f, true, TextAlignment::MiddleRight, T::kLabel)
                       .gameObject();
    menu.openCashOffers = [&offers, &root] { offers.Open(&root); };

    // The car is placed before Activate, so the menu starts from the car the player sees.
    parts.menus.RegisterMenu(GarageMenuSwitcher::kRimsMenu, "RIMS", root,
                             [showCurrentCar, &menu] {
                                 showCurrentCar();
                                 menu.Activate();
                             },
                             [&menu, &offers] {
                                 offers.Dismiss();
                                 menu.ResetChanges();
                             });
    return menu;
}

}  // namespace

PaintAndWheelsPanels PaintAndWheelsPanels::Build(GarageSceneParts& parts) {
    Cars& cars = parts.cars;
    // The menus dress the current car: it stands on the turntable while they are open.
    const std::function<void()> showCurrentCar = [&cars] {
        // carPlacer is called only when another car is on show, so opening a menu on the current
        // car does not place it again. The ids are compared at each opening, not at build time.
        if (cars.GetActiveCarId() != cars.playerCarList->CurrentCarID()) cars.carPlacer(true, {});
    };
    // One page of video offers serves both menus: it opens over the one whose GET CASH? was pressed.
    RewardedOffersPanel& offers = RewardedOffersPanel::Build(parts.ui, parts.menuCanvas, parts.assets);
    // The offers page gets the same navigator as the picker's key hint. Both panels take the page
    // by reference, so it has to exist before they are built.
    offers.navigator = &parts.navigator;
    PaintAndWheelsPanels panels;
    panels.offers = &offers;
    panels.paint = &BuildPaintPanel(parts, showCurrentCar, offers);
    panels.rims = &BuildRimsPanel(parts, showCurrentCar, offers);
    return panels;
}

}  // namespace sr
