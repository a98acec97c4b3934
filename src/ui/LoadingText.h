#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class Text;

/// An animated loading label: `text` followed by one, two and three `dots` in
/// turn, each for `intervals` seconds of game time ("LOADING.", "LOADING..",
/// "LOADING..." every 0.3 s with the defaults).
class LoadingText : public Component {
public:
    std::string text = "LOADING";
    std::string dots = ".";
    float intervals = 0.1f;  ///< s each step shows
    bool alive = false;      ///< set when it becomes active
    Text* text_obj = nullptr;

    /// One frame of `deltaTime` seconds (what `Update` does with the game's frame time).
    void Step(float deltaTime);
    float elapsed() const { return elapsed_; }

    void OnEnable() override;
    void Update() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace sr
