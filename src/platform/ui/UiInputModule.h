#pragma once

#include <vector>

#include "platform/core/IEngineSystem.h"
#include "platform/ui/UiPointer.h"

namespace sr {

class InputSystem;
class UiEventSystem;

/// Hands the frame's pointers (the mouse, or in the phone profile the mouse
/// as a finger, and every touch) to the UI's pointer routing. Add it to the
/// engine after the input system, so it sees this frame's input.
class UiInputModule : public IEngineSystem {
public:
    UiInputModule(InputSystem& input, UiEventSystem& events) : input_(input), events_(events) {
        pointers_.reserve(16);
    }

    void OnFrameBegin(Engine& engine) override;
    /// This frame's pointers, as last handed to the UI.
    const std::vector<UiPointer>& pointers() const { return pointers_; }

private:
    InputSystem& input_;
    UiEventSystem& events_;
    std::vector<UiPointer> pointers_;
};

}  // namespace sr
