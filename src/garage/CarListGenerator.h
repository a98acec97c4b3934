#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class CarItemView;
class CarPictureCache;
class PlayerCarList;
class RectTransform;

/// The car list: one card per car of the garage, in the garage's order, each
/// with the car's picture from the picture pass and its name, laid side by
/// side in `ContentHolder`. The list shows a page of cards at a time; the
/// pages step left and right. The list's screen calls `Generate` when it opens.
class CarListGenerator : public Component {
public:
    /// Makes one card under the content (the card's template).
    std::function<CarItemView&(GameObject& content)> CarItemPrefab;
    RectTransform* ContentHolder = nullptr;
    PlayerCarList* playerCarList = nullptr;
    CarPictureCache* pictures = nullptr;
    std::vector<CarItemView*> carItemsList;
    int carItemRectWidth = 320;  ///< width of one card and its gap
    int itemsPerPage = 5;

    /// Builds the cards afresh (the old ones go).
    void Generate();
    /// Shows page `page` (clamped); the cards of other pages are hidden.
    void ShowPage(int page);
    int page() const { return page_; }
    int pageCount() const;
    void NextPage() { ShowPage(page_ + 1); }
    void PreviousPage() { ShowPage(page_ - 1); }


private:
    int page_ = 0;
};

}  // namespace sr
