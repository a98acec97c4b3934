#pragma once

#include <string>

#include "platform/core/MathTypes.h"
#include "platform/input/InputCodes.h"

namespace sr {

/// What one line of an automate script asks the scripted player to do.
enum class AutomateAction {
    Click,       ///< click "TEXT": the element labelled or named TEXT, pressed and released
    Key,         ///< key NAME: a key pressed and released
    Drag,        ///< drag X1 Y1 X2 Y2: the pointer pressed at one point, moved, released at the other
    Wait,        ///< wait SECONDS: frames pass
    Shot,        ///< shot NAME.png: the current frame written to a picture
    ExpectText,  ///< expect-text "TEXT": some visible text contains TEXT
    PrintTexts,  ///< print-texts: every visible text written out, one a line
    ExpectPref,  ///< expect-pref KEY VALUE: the store holds VALUE under KEY
    ExpectSetting,  ///< expect-setting NAME VALUE: the running game uses VALUE for setting NAME
    Scene,       ///< scene NAME [SECONDS]: wait until that scene is active
    RaceAuto,    ///< race auto: the player's car drives itself until the race ends
    Quit,        ///< quit: the game is asked to quit and the script ends
};

/// One parsed step of a script, with where it stands for the messages.
struct AutomateStep {
    AutomateAction action = AutomateAction::Quit;
    int line = 0;        ///< 1-based line of the script
    std::string source;  ///< the line as written, without its comment and outer blanks

    std::string text;   ///< click and expect-text label, shot file, pref key, setting name, scene name
    std::string value;  ///< expect-pref value (an int compares as its decimal text), expect-setting value
    Key key = Key::Return;
    float seconds = 0.0f;  ///< wait: how long; scene: the time-out
    Vector2 from{0.0f};    ///< drag start, window pixels from the top-left corner
    Vector2 to{0.0f};      ///< drag end
};

}  // namespace sr
