/*
 * Combines the group values for one object by walking from it up through its parents.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/ui/Canvas.h"

namespace sr {

CanvasGroup::State CanvasGroup::StateOf(const GameObject& object) {
    State state;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (const CanvasGroup* group = o.GetComponent<CanvasGroup>();
            group != nullptr && group->isActiveAndEnabled()) {
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            // Leaves after this group's own values are folded in: alpha 0.5 here under a parent's
            // 0.5 stays 0.5.
            if (group->ignoreParentGroups) break;
        }
        // Tested after the group, so one on the canvas object itself still counts.
        if (o.GetComponent<Canvas>() != nullptr) break;
    }
    return state;
}

}  // namespace sr
