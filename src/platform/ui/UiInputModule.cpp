/*
 * Rebuilds the pointer list from the input system at each frame's start and passes it to the event
 * system with the active and persistent scenes.
 */
#include "platform/ui/UiInputModule.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiEventSystem.h"

namespace sr {

void UiInputModule::OnFrameBegin(Engine& engine) {
    pointers_.clear();
    // When the mouse acts as a touch, it gets no pointer of its own.
    if (!input_.settings.mouseAsTouch) {
        pointers_.push_back(
            {UiPointer::kMouseId, input_.mousePosition(), input_.GetMouseButton(MouseButton::Left)});
    }
    for (int i = 0; i < input_.touchCount(); ++i) {
        const Touch& t = input_.GetTouch(i);
        if (t.phase == TouchPhase::Canceled)
            continue;  // left out: the UI treats it as lifted without a click
        // An ended touch stays listed with down false, so its release can click.
        pointers_.push_back({t.fingerId, t.position, t.phase != TouchPhase::Ended});
    }
    events_.Process(engine.scenes().activeScene(), &engine.scenes().persistentScene(), input_.screenSize(),
                    pointers_);
}

}  // namespace sr
