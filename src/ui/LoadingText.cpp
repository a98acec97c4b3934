#include "ui/LoadingText.h"

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace sr {

void LoadingText::OnEnable() { alive = true; }

void LoadingText::Update() { Step(engine().time().deltaTime()); }

void LoadingText::Step(float deltaTime) {
    if (!alive) return;
    elapsed_ += deltaTime;
    int count = 3;
    if (elapsed_ < intervals) {
        count = 1;
    } else if (elapsed_ < 2.0f * intervals) {
        count = 2;
    } else if (elapsed_ >= 3.0f * intervals) {
        elapsed_ = 0.0f;  // the three dots stay for this frame, then the cycle starts again
    }
    if (text_obj == nullptr) return;
    // Written in place: the label's string keeps its capacity, so a frame allocates nothing.
    text_obj->text.assign(text);
    for (int i = 0; i < count; ++i) text_obj->text.append(dots);
}

}  // namespace sr
