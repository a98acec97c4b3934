#pragma once

#include "platform/core/Component.h"

namespace sr {

/// Fades and locks a part of the UI: its alpha multiplies every element under
/// it, and with `interactable` or `blocksRaycasts` false no element under it
/// takes clicks (with `blocksRaycasts` false the pointer goes through to what
/// lies behind). Groups nest: the values combine down the hierarchy unless a
/// group ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined group state that applies to an object.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State StateOf(const GameObject& object);
};

}  // namespace sr
