/*
 * Turns the garage's records into cards and lays them out in pages. `Generate` rebuilds
 * `carItemsList` and ends in `ShowPage`, which hides or shows the cards and places them by their
 * index in that list.
 */
#include "garage/CarListGenerator.h"

#include <algorithm>

#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "garage/CarItemView.h"
#include "garage/CarPictureCache.h"
#include "platform/ui/RectTransform.h"

namespace sr {

void CarListGenerator::Generate() {
    for (CarItemView* item : carItemsList) GameObject::Destroy(item->gameObject());
    // Emptied before the checks below, so an early return leaves no pointers to destroyed cards.
    carItemsList.clear();
    if (playerCarList == nullptr || ContentHolder == nullptr || !CarItemPrefab) return;
    for (const CarData& record : playerCarList->carDatabase()) {
        CarItemView& item = CarItemPrefab(ContentHolder->gameObject());
        const CarSpecs* specs = playerCarList->CarsSpecsList().FindCarSpecs(record.carId);
        const std::uint32_t picture = pictures != nullptr ? pictures->TextureOf(record.carId) : 0;
        item.Show(record.carId, specs != nullptr && !specs->DisplayName.empty() ? specs->DisplayName : record.carId,
                  picture);
        item.SetOwned(playerCarList->IsCarBought(record.carId), record.carId == playerCarList->CurrentCarID());
        carItemsList.push_back(&item);
    }
    // The page from before the rebuild is kept, clamped in case the list became shorter.
    ShowPage(page_);
}

int CarListGenerator::pageCount() const {
    const int perPage = std::max(1, itemsPerPage);
    // Rounds up: 11 cards at 5 a page give (11 + 4) / 5 = 3. An empty list still counts as one
    // page, which keeps the clamp's upper bound at 0 or more.
    return std::max(1, (static_cast<int>(carItemsList.size()) + perPage - 1) / perPage);
}

void CarListGenerator::ShowPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    const int perPage = std::max(1, itemsPerPage);
    for (std::size_t i = 0; i < carItemsList.size(); ++i) {
        // On page 1 with 5 a page, card 7 gets slot 2 and its x is 320 * 2.5 = 800.
        const int slot = static_cast<int>(i) - page_ * perPage;
        GameObject& card = carItemsList[i]->gameObject();
        card.SetActive(slot >= 0 && slot < perPage);
        if (auto* rect = card.GetComponent<RectTransform>()) {
            rect->anchoredPosition.x = static_cast<float>(carItemRectWidth) * (static_cast<float>(slot) + 0.5f);
        }
    }
}

}  // namespace sr
