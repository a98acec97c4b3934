/*
 * Assembles the car menu once, hidden, and leaves the filling of it to the moment it is shown.
 * Activating the root triggers the picture component, which renders what is missing and then has
 * the generator lay out its cards. The generator gets a factory for single cards, and the two
 * arrow buttons drive its paging. Clicks on a card travel back to the caller through
 * `onCarChosen`.
 */
#include "scenes/CarListPanel.h"

#include "garage/CarItemView.h"
#include "garage/CarListGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scenes/CarPicturePass.h"
#include "scenes/GameAssets.h"
#include "ui/UiBuilder.h"
#include "ui/UiTheme.h"

namespace sr {

namespace {
constexpr float kCardWidth = 304.0f;
constexpr float kCardGap = 16.0f;
constexpr float kCardHeight = 236.0f;
constexpr int kCardsPerPage = 5;
// A 16:9 picture across the card: 304 wide gives 171 high.
constexpr float kPictureHeight = kCardWidth * 9.0f / 16.0f;

/// Draws the pictures still missing before the list shows them.
class CarPicturesOnOpen : public Component {
public:
    GameAssets* assets = nullptr;
    CarListGenerator* list = nullptr;

    // Runs on every activation. The pictures come first so that the generator can find them;
    // without a renderer that pass is skipped and the cards are still generated.
    void OnEnable() override {
        if (assets != nullptr && assets->renderer != nullptr) {
            CarPicturePass pass(engine(), *assets, *assets->renderer);
            pass.Run();
        }
        if (list != nullptr) list->Generate();
    }
};
}  // namespace

CarListPanel CarListPanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                                 std::function<void(const std::string&)> onCarChosen) {
    CarListPanel panel;
    // Each card takes its gap along: (304 + 16) * 5 = 1600.
    const float contentWidth = (kCardWidth + kCardGap) * kCardsPerPage;
    // The extra width leaves room on both sides for an arrow button and a gap, so the arrows stay
    // clear of the cards.
    GameObject& root = ui.Element("CarListMenu", parent, {0.5f, 0.0f}, {0.0f, UiTheme::kSafeMargin},
                                  {contentWidth + 2.0f * (UiTheme::kButtonHeight + kCardGap), kCardHeight + 32.0f},
                                  {0.5f, 0.0f});
    // Must precede adding the components below: on an active root, OnEnable could run before their
    // pointers are set.
    root.SetActive(false);
    panel.root = &root;
    GameObject& content = ui.Element("Cards", root, {0.5f, 0.5f}, {0.0f, 0.0f}, {contentWidth, kCardHeight});
    content.GetComponent<RectTransform>()->pivot = Vector2(0.5f);

    // Each opening draws the pictures still missing, then builds the cards.
    auto& pictures = root.AddComponent<CarPicturesOnOpen>();
    auto& list = root.AddComponent<CarListGenerator>();
    // Kept as a plain pointer and used at each opening, so the assets must outlive the panel.
    pictures.assets = &assets;
    pictures.list = &list;
    panel.list = &list;
    list.ContentHolder = content.GetComponent<RectTransform>();
    list.playerCarList = &assets.playerCarList;
    list.pictures = &assets.carPictures;
    // The step from one card to the next, 320 with the gap, not the width of the card itself.
    list.carItemRectWidth = static_cast<int>(kCardWidth + kCardGap);
    list.itemsPerPage = kCardsPerPage;
    // The factory outlives this call, so it captures the scene and a copy of the callback, not
    // `ui`, and makes its own builder each time.
    list.CarItemPrefab = [&scene = ui.scene(), onCarChosen](GameObject& holder) -> CarItemView& {
        UiBuilder build(scene);
        GameObject& card = build.Panel("CarCard", holder, {0.0f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, kCardHeight});
        auto& view = card.AddComponent<CarItemView>();
        auto& button = card.AddComponent<Button>();
        button.tints = UiTheme::ButtonTints();
        // Inset by 8 at the sides and top: 288 by 163, ending 171 below the card's top and leaving
        // 65 of its 236 for the name.
        view.carSprite = &UiBuilder::Fill(build.Element("Picture", card, {0.5f, 1.0f}, {0.0f, -8.0f},
                                                        {kCardWidth - 16.0f, kPictureHeight - 8.0f}, {0.5f, 1.0f}),
                                          Vector4(1.0f), ImageShape::RoundedRectangle);
        view.carSprite->cornerRadius = 8.0f;
        view.carName = &build.Label("Name", card, {0.5f, 0.0f}, {0.0f, 34.0f}, {kCardWidth - 16.0f, 56.0f}, "",
                                    22.0f, true);
        view.ownership = &build.Label("Ownership", card, {0.0f, 1.0f}, {20.0f, -30.0f}, {200.0f, 32.0f}, "",
                                      UiTheme::kLabelSize, true, TextAlignment::MiddleLeft, UiTheme::kAccent);
        // The id is read at the click, not now, since the view has not been given its car yet.
        // With an empty callback no listener is added, so a click does nothing.
        if (onCarChosen) button.onClick.AddListener([&view, onCarChosen] { onCarChosen(view.carId); });
        return view;
    };
    Button& previous = ui.ThemedButton("PrevCars", root, {0.0f, 0.5f}, {0.0f, 0.0f},
                                       {UiTheme::kButtonHeight, UiTheme::kButtonHeight}, "<", ButtonStyle::Secondary,
                                       {0.0f, 0.5f}, UiTheme::kHeadingSize);
    Button& next = ui.ThemedButton("NextCars", root, {1.0f, 0.5f}, {0.0f, 0.0f},
                                   {UiTheme::kButtonHeight, UiTheme::kButtonHeight}, ">", ButtonStyle::Secondary,
                                   {1.0f, 0.5f}, UiTheme::kHeadingSize);
    // The reference stays valid as long as the root does: the generator sits on it and the buttons
    // are its children.
    previous.onClick.AddListener([&list] { list.PreviousPage(); });
    next.onClick.AddListener([&list] { list.NextPage(); });
    // The panel holds plain pointers and owns nothing; the objects belong to the scene.
    return panel;
}

}  // namespace sr
