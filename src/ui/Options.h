#pragma once

#include <array>
#include <functional>

#include "events/VoidEvent.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class GameObject;
class Image;
class PrefStore;
class QualitySettings;
struct VehicleSettings;

/// The settings menu: four tabs (controls, gameplay, graphics, sound) and the
/// option buttons of each. Every choice takes effect at once (the vehicle
/// package's global settings, the engine's quality level) and is stored at
/// once under its key ("controls", "units", "gearbox", "Graphics"), where the
/// next boot reads it again. On a desktop the controls tab (touch and tilt
/// steering) is hidden and the menu opens on the gameplay tab.
///
/// The option images show the choice: the chosen one in `selected`, the
/// others in `open`. The sliders (sensitivities, volume) are components of
/// their own.
class Options : public Component {
public:
    enum Tab { kControlsTab = 0, kGameplayTab = 1, kGraphicsTab = 2, kSoundTab = 3 };

    /// Raised whenever the graphics group is refreshed.
    ArchitectureTools::Events::VoidEvent graphicSettingsChanged;

    GameObject* ControlsMenu = nullptr;
    GameObject* GameplayMenu = nullptr;
    GameObject* GraphicsMenu = nullptr;
    GameObject* SoundMenu = nullptr;
    GameObject* ControlsButton = nullptr;  ///< the controls tab's button
    /// Optional: the tab buttons' images, coloured like the options (the open tab chosen).
    std::array<Image*, 4> tabImages{};

    GameObject* gyroSensitivitySlider = nullptr;   ///< shown in tilt mode
    GameObject* steerSensitivitySlider = nullptr;  ///< shown in steering-wheel mode

    Image* AC = nullptr;   ///< tilt (accelerometer)
    Image* BT = nullptr;   ///< buttons
    Image* STR = nullptr;  ///< on-screen steering wheel
    Image* MPH = nullptr;
    Image* KPH = nullptr;
    Image* AT = nullptr;  ///< automatic gearbox
    Image* MN = nullptr;  ///< manual gearbox
    Image* LOW = nullptr;
    Image* MED = nullptr;
    Image* HI = nullptr;

    Vector4 selected{1.0f};  ///< colour of the chosen option
    Vector4 open{1.0f};      ///< colour of the others
    /// Colours of the text under an option's image, chosen and not (readable on either face).
    Vector4 selectedText{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 openText{1.0f};

    PrefStore* store = nullptr;
    VehicleSettings* vehicle = nullptr;  ///< the global vehicle settings when unset
    QualitySettings* quality = nullptr;  ///< the engine's quality level the renderer follows
    bool isPC = true;                    ///< `PlatformTools::isPC()` of this device
    /// Told the tab that shows after each switch (the menu fits its panel to it).
    std::function<void(int)> onTabShown;

    void ActivateControlsMenu();
    void ActivateGameplayMenu();
    void ActivateGraphicsMenu();
    void ActivateSoundMenu();
    /// The tab that shows (-1 before any).
    int openTab() const { return openTab_; }

    void useAccelerometer();
    void useButtons();
    void useSteeringWheel();
    void useMPH();
    void useKMH();
    void useAutomatic();
    void useManual();
    void setHi();
    void setMid();
    void setLow();

    void updateControls();
    void updateUnits();
    void updateGearbox();
    void updateGraphics();

    void OnEnable() override;

private:
    VehicleSettings& Vehicle() const;
    void ShowTab(int tab);
    void Choose(Image* chosen, std::initializer_list<Image*> group) const;
    void Paint(Image& image, bool chosen) const;
    void Store(const char* key, int value);
    void SetQuality(int level);

    int openTab_ = -1;
};

}  // namespace sr
