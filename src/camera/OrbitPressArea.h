#pragma once

#include "camera/MouseOrbitImproved.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

/// The UI element behind the menus that the orbit camera's drags start on: a
/// press on it (and not on a menu in front of it) holds the camera's
/// `pressing` until the release, wherever the pointer goes meanwhile; while
/// the pointer is over it the wheel zooms.
class OrbitPressArea : public Selectable {
public:
    MouseOrbitImproved* orbit = nullptr;

    OrbitPressArea() { focusable = false; }

    void OnPointerEnter() override {
        Selectable::OnPointerEnter();
        if (orbit != nullptr) orbit->hovered = true;
    }
    void OnPointerExit() override {
        Selectable::OnPointerExit();
        if (orbit != nullptr) orbit->hovered = false;
    }
    void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) override {
        Selectable::OnPointerDown(canvasPoint, placement);
        if (orbit != nullptr) orbit->OnPointerDown();
    }
    void OnPointerUp() override {
        Selectable::OnPointerUp();
        if (orbit != nullptr) orbit->OnPointerUp();
    }
};

}  // namespace sr
