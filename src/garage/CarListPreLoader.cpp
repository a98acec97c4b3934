/*
 * Runs the picture pass as one blocking loop over the garage. For each car it compares the look
 * with the cache, and where the picture is out of date it builds the car, renders it, removes it
 * and stores the result.
 */
#include "garage/CarListPreLoader.h"

#include "car/CarList.h"
#include "car/PlayerCarList.h"
#include "garage/CarListRenderer.h"
#include "garage/CarPictureCache.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace sr {

bool CarListPreLoader::RenderAll() {
    if (playerCarList == nullptr || pictures == nullptr || !placeCar || carPlace == nullptr ||
        carListRenderer == nullptr) {
        Log::Errorf("CarListPreLoader: the picture scene is not set up");
        return false;
    }
    carNames.clear();
    for (const CarData& record : playerCarList->carDatabase()) carNames.push_back(record.carId);
    bool drawn = true;
    for (indexOfCar = 0; indexOfCar < static_cast<int>(carNames.size()); ++indexOfCar) {
        const std::string& id = carNames[static_cast<std::size_t>(indexOfCar)];
        const CarSpecs* specs = playerCarList->CarsSpecsList().FindCarSpecs(id);
        const CarData* record = playerCarList->carDatabase().Find(id);
        if (specs == nullptr || record == nullptr) continue;
        const std::uint64_t look = CarPictureCache::LookOf(*specs, *record);
        // Tested before the car is built, so a picture that is still good costs no object and no
        // rendering.
        if (pictures->IsCurrent(id, look)) continue;
        currentCar = placeCar(*specs, *record, *carPlace);
        // A car that could not be built is passed over and does not make the pass fail.
        if (currentCar == nullptr) continue;
        // A pass that cannot draw (no renderer, no GL) says so once and ends.
        drawn = carListRenderer->Render();
        // Removed before the result is tested, so a failed pass leaves no car standing either.
        RemoveCurrentCar();
        if (!drawn) break;
        pictures->Put(id, look, std::move(carListRenderer->Result));
        // A moved-from image has no state to rely on, so the renderer gets a fresh one for the
        // next car.
        carListRenderer->Result = PixelImage();
    }
    Log::Infof("Rendering Done");
    // Called after a pass cut short as well; the return value tells the two apart. A scene that is
    // not set up returns earlier without this call.
    if (onAllDone) onAllDone();
    return drawn;
}

void CarListPreLoader::RemoveCurrentCar() {
    if (currentCar == nullptr) return;
    GameObject::Destroy(*currentCar);
    currentCar = nullptr;
    // No loop runs this scene: free the car now, before the next one stands there.
    if (Scene* scene = gameObject().scene()) scene->ProcessDestroyed();
}

}  // namespace sr
