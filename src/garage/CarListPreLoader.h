#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class CarListRenderer;
class CarPictureCache;
class PlayerCarList;
class Transform;
struct CarData;
struct CarSpecs;

/// The picture pass: places every car of the garage in turn on `carPlace`,
/// dressed in its own record, has `carListRenderer` photograph it and keeps
/// the picture in `pictures`. A car whose picture is still current (same
/// body, paint and rims) is skipped, so a second pass makes nothing. Logs
/// "Rendering Done" and calls `onAllDone` at the end.
///
/// It lives in a picture scene of its own that no game loop runs: each car is
/// built, photographed and freed at once, so the pass is done when
/// `RenderAll` returns.
class CarListPreLoader : public Component {
public:
    CarListRenderer* carListRenderer = nullptr;
    PlayerCarList* playerCarList = nullptr;
    CarPictureCache* pictures = nullptr;
    Transform* carPlace = nullptr;
    GameObject* currentCar = nullptr;  ///< the car being photographed
    int indexOfCar = 0;
    std::vector<std::string> carNames;  ///< the garage's cars, in its order
    /// Builds a car object dressed in its record at the place (the scene's builder knows how).
    std::function<GameObject*(const CarSpecs&, const CarData&, Transform& place)> placeCar;
    std::function<void()> onAllDone;

    /// Photographs every car whose picture is missing or out of date; false
    /// (logged once) when pictures cannot be drawn here.
    bool RenderAll();

private:
    void RemoveCurrentCar();
};

}  // namespace sr
