/*
 * Turns presses in the settings menu into live settings, stored preferences and repainted buttons.
 * Each choice handler changes the vehicle settings or quality level, writes the store, then calls
 * the update method of its group to move the highlight. The controls group is repainted from the
 * stored value, the other three from the live objects.
 */
#include "ui/Options.h"

#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sr {

VehicleSettings& Options::Vehicle() const { return vehicle != nullptr ? *vehicle : VehicleSettings::Instance(); }

// Repaints all four groups before a tab opens. This also raises graphicSettingsChanged each time
// the menu is enabled, even when the level has not changed.
void Options::OnEnable() {
    updateControls();
    updateUnits();
    updateGearbox();
    updateGraphics();
    if (ControlsButton != nullptr) ControlsButton->SetActive(!isPC);
    if (isPC) {
        ActivateGameplayMenu();
    } else {
        ActivateControlsMenu();
    }
}

void Options::ActivateControlsMenu() { ShowTab(kControlsTab); }
void Options::ActivateGameplayMenu() { ShowTab(kGameplayTab); }
void Options::ActivateGraphicsMenu() { ShowTab(kGraphicsTab); }
void Options::ActivateSoundMenu() { ShowTab(kSoundTab); }

void Options::ShowTab(int tab) {
    // Same order as the Tab values, since the tab number indexes both this array and tabImages.
    GameObject* panels[] = {ControlsMenu, GameplayMenu, GraphicsMenu, SoundMenu};
    for (int i = 0; i < 4; ++i) {
        if (panels[i] != nullptr) panels[i]->SetActive(i == tab);
        if (Image* image = tabImages[static_cast<std::size_t>(i)]) Paint(*image, i == tab);
    }
    openTab_ = tab;
    // Called last, so a listener that asks openTab() gets the new tab.
    if (onTabShown) onTabShown(tab);
}

void Options::Store(const char* key, int value) {
    if (store != nullptr) store->SetInt(key, value);
}

// At most one of the two steering flags is set; both false means buttons. The store is written
// before updateControls, which reads the mode back from it.
void Options::useAccelerometer() {
    Vehicle().useAccelerometerForSteering = true;
    Vehicle().useSteeringWheelForSteering = false;
    Store("controls", 0);
    updateControls();
}

void Options::useButtons() {
    Vehicle().useAccelerometerForSteering = false;
    Vehicle().useSteeringWheelForSteering = false;
    Store("controls", 1);
    updateControls();
}

void Options::useSteeringWheel() {
    Vehicle().useAccelerometerForSteering = false;
    Vehicle().useSteeringWheelForSteering = true;
    Store("controls", 2);
    updateControls();
}

void Options::useMPH() {
    Vehicle().useMPH = true;
    Store("units", 0);
    updateUnits();
}

void Options::useKMH() {
    Vehicle().useMPH = false;
    Store("units", 1);
    updateUnits();
}

void Options::useAutomatic() {
    Vehicle().useAutomaticGear = true;
    Store("gearbox", 0);
    updateGearbox();
}

void Options::useManual() {
    Vehicle().useAutomaticGear = false;
    Store("gearbox", 1);
    updateGearbox();
}

void Options::setHi() { SetQuality(QualitySettings::kHigh); }
void Options::setMid() { SetQuality(QualitySettings::kMedium); }
void Options::setLow() { SetQuality(QualitySettings::kLow); }

void Options::SetQuality(int level) {
    // The level changes first: its notification restarts the automatic switch's measurement.
    if (quality != nullptr) quality->SetLevel(level, /*applyExpensiveChanges=*/true);
    Store("Graphics", level);
    updateGraphics();
}

// Matches by pointer. Null entries are skipped, and a null choice leaves the whole group in the
// open colours.
void Options::Choose(Image* chosen, std::initializer_list<Image*> group) const {
    for (Image* image : group) {
        if (image != nullptr) Paint(*image, image == chosen);
    }
}

void Options::Paint(Image& image, bool chosen) const {
    image.color = chosen ? selected : open;
    if (Text* caption = image.gameObject().GetComponentInChildren<Text>(true)) caption->color = chosen ? selectedText : openText;
}

void Options::updateControls() {
    const int controls = store != nullptr ? store->GetInt("controls", 1) : 1;
    const bool wheel = controls == 2;
    const bool tilt = controls == 0;
    // A value other than 0 or 2 counts as buttons. A stored 2 highlights STR, shows the steering
    // slider and hides the gyro one.
    Choose(wheel ? STR : tilt ? AC : BT, {AC, BT, STR});
    if (gyroSensitivitySlider != nullptr) gyroSensitivitySlider->SetActive(tilt);
    if (steerSensitivitySlider != nullptr) steerSensitivitySlider->SetActive(wheel);
}

void Options::updateUnits() { Choose(Vehicle().useMPH ? MPH : KPH, {MPH, KPH}); }

void Options::updateGearbox() { Choose(Vehicle().useAutomaticGear ? AT : MN, {AT, MN}); }

void Options::updateGraphics() {
    graphicSettingsChanged.Raise();
    const int level = quality != nullptr ? quality->level() : QualitySettings::kMedium;
    // Level 0 marks HI, 1 marks MED and any other value LOW.
    Choose(level == 0 ? HI : level == 1 ? MED : LOW, {HI, MED, LOW});
}

}  // namespace sr
