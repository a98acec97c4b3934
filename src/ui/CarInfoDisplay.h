#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class CarSpecDisplay;
struct CarSetupState;

/// Compares two cars' setups in four rows: top speed, power, torque and
/// weight. For each row, with C the current car's value and S the selected
/// car's: the text is S with its unit (" kmh", " mph", " hp", " nm", " kg"),
/// the difference C − S, a flag set when the current car is the worse of the
/// two (slower, weaker, heavier), and two bar fractions, the smaller car's
/// first. Speeds show in miles per hour when the game's units say so.
///
/// Every row takes `posColor` when the selected car is the better one and
/// `negColor` when it is worse (with `isInverse` the other way round, for a
/// rival compared with the player's car).
class CarInfoDisplay : public Component {
public:
    CarSpecDisplay* speedDisplay = nullptr;
    CarSpecDisplay* powerDisplay = nullptr;
    CarSpecDisplay* torqueDisplay = nullptr;
    CarSpecDisplay* weightDisplay = nullptr;
    Vector4 negColor{1.0f, 0.32f, 0.18f, 1.0f};
    Vector4 posColor{0.35f, 0.9f, 0.4f, 1.0f};
    /// Speeds in miles per hour; null reads the game's global setting.
    const bool* useMph = nullptr;

    /// One row's figures.
    struct Row {
        int delta = 0;
        bool worse = false;
        std::string text;
        float minBar = 0.0f;
        float maxBar = 0.0f;
    };
    static Row SpeedRow(int current, int selected, bool mph);
    static Row PowerRow(int current, int selected);
    static Row TorqueRow(int current, int selected);
    static Row WeightRow(int current, int selected);

    void UpdateDisplays(const CarSetupState& selectedCarSetup, const CarSetupState& currentCarSetup,
                        bool isInverse);

    void OnEnable() override;
};

}  // namespace sr
