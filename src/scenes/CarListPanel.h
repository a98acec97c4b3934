#pragma once

#include <functional>
#include <string>

namespace sr {

class CarListGenerator;
class GameAssets;
class GameObject;
class UiBuilder;

/// The car list on screen: a page of cards along the bottom, each with the
/// car's picture (drawn by the picture pass the first time the list opens,
/// then kept) and its name, with "PrevCars" and "NextCars" stepping the
/// pages. Built inactive; opening it is showing it.
struct CarListPanel {
    GameObject* root = nullptr;
    CarListGenerator* list = nullptr;

    /// `onCarChosen` is called with the id of a clicked card; may be empty.
    static CarListPanel Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets,
                              std::function<void(const std::string&)> onCarChosen);
};

}  // namespace sr
