#pragma once

#include "platform/core/Component.h"

namespace sr {

class CarList;
class PlayerCarList;
class Text;

/// The garage's card of the current car: its name and what it is built to do (power, top speed,
/// weight with the tuning it has now). The class and rating stay in the top bar, so the card
/// shows what the bar does not.
class CurrentCarSpecsDisplay : public Component {
public:
    PlayerCarList* playerCarList = nullptr;
    const CarList* carList = nullptr;
    Text* nameText = nullptr;
    Text* powerText = nullptr;  ///< "131 hp"
    Text* speedText = nullptr;  ///< "204 km/h" or "126 mph"
    Text* weightText = nullptr; ///< "1050 kg"
    /// Speeds in miles per hour; null reads the game's global setting.
    const bool* useMph = nullptr;

    /// Fills the labels from the current car's record.
    void Refresh();

    /// Coming back from a menu (the settings may have changed the units) shows fresh figures.
    void OnEnable() override { Refresh(); }
};

}  // namespace sr
