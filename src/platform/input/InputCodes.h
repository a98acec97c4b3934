/*
 * Names the keys, buttons and axes that bindings, events and InputSystem's state share. Key,
 * GamepadButton and GamepadAxis take SDL's own numbers, so SdlInputSource can pass those codes on
 * as plain ints and a cast is enough to turn an enumerator into an array index. MouseButton has
 * its own numbering and needs a translation there. The count constants size the state arrays and
 * bound the codes that InputSystem accepts.
 */
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>

namespace sr {

/// Keyboard keys by position (SDL scancodes), so the bindings follow the
/// physical layout whatever the keyboard's language.
enum class Key : int {
    A = SDL_SCANCODE_A,
    B = SDL_SCANCODE_B,
    C = SDL_SCANCODE_C,
    D = SDL_SCANCODE_D,
    E = SDL_SCANCODE_E,
    F = SDL_SCANCODE_F,
    G = SDL_SCANCODE_G,
    H = SDL_SCANCODE_H,
    I = SDL_SCANCODE_I,
    J = SDL_SCANCODE_J,
    K = SDL_SCANCODE_K,
    L = SDL_SCANCODE_L,
    M = SDL_SCANCODE_M,
    N = SDL_SCANCODE_N,
    O = SDL_SCANCODE_O,
    P = SDL_SCANCODE_P,
    Q = SDL_SCANCODE_Q,
    R = SDL_SCANCODE_R,
    S = SDL_SCANCODE_S,
    T = SDL_SCANCODE_T,
    U = SDL_SCANCODE_U,
    V = SDL_SCANCODE_V,
    W = SDL_SCANCODE_W,
    X = SDL_SCANCODE_X,
    Y = SDL_SCANCODE_Y,
    Z = SDL_SCANCODE_Z,
    // SDL numbers the digit row as it lies on the keyboard, 1 to 9 and then 0, so Digit0 follows
    // Digit9 and a digit's key can't be found by adding to Digit0.
    Digit1 = SDL_SCANCODE_1,
    Digit2 = SDL_SCANCODE_2,
    Digit3 = SDL_SCANCODE_3,
    Digit4 = SDL_SCANCODE_4,
    Digit5 = SDL_SCANCODE_5,
    Digit6 = SDL_SCANCODE_6,
    Digit7 = SDL_SCANCODE_7,
    Digit8 = SDL_SCANCODE_8,
    Digit9 = SDL_SCANCODE_9,
    Digit0 = SDL_SCANCODE_0,
    Return = SDL_SCANCODE_RETURN,
    Escape = SDL_SCANCODE_ESCAPE,
    Backspace = SDL_SCANCODE_BACKSPACE,
    Tab = SDL_SCANCODE_TAB,
    Space = SDL_SCANCODE_SPACE,
    F1 = SDL_SCANCODE_F1,
    F2 = SDL_SCANCODE_F2,
    F3 = SDL_SCANCODE_F3,
    F4 = SDL_SCANCODE_F4,
    F5 = SDL_SCANCODE_F5,
    // Keys without a name here still arrive as events and are tracked by InputSystem, which checks
    // only that the code is below kKeyCount.
    F10 = SDL_SCANCODE_F10,
    F11 = SDL_SCANCODE_F11,
    F12 = SDL_SCANCODE_F12,
    Right = SDL_SCANCODE_RIGHT,
    Left = SDL_SCANCODE_LEFT,
    Down = SDL_SCANCODE_DOWN,
    Up = SDL_SCANCODE_UP,
    LeftCtrl = SDL_SCANCODE_LCTRL,
    LeftShift = SDL_SCANCODE_LSHIFT,
    LeftAlt = SDL_SCANCODE_LALT,
    RightCtrl = SDL_SCANCODE_RCTRL,
    RightShift = SDL_SCANCODE_RSHIFT,
    RightAlt = SDL_SCANCODE_RALT,
};
// One past SDL's highest scancode: it sizes the key bitsets, so every scancode has a bit whether
// or not Key names it.
constexpr int kKeyCount = SDL_NUM_SCANCODES;

// Counted from 0 to index the mouse arrays directly, whereas SDL counts its buttons from 1.
enum class MouseButton : int { Left = 0, Middle = 1, Right = 2 };
// Has to grow with MouseButton: it sizes the pressed, held and released arrays and sets the upper
// limit of the clamp in InputSystem::Apply.
constexpr int kMouseButtonCount = 3;

/// Buttons of a game controller in SDL's standard layout (A is the bottom face button).
enum class GamepadButton : int {
    // The first button and the first axis both have code 0, so 0 is a real control and can't stand
    // for "none".
    A = SDL_CONTROLLER_BUTTON_A,
    B = SDL_CONTROLLER_BUTTON_B,
    X = SDL_CONTROLLER_BUTTON_X,
    Y = SDL_CONTROLLER_BUTTON_Y,
    Back = SDL_CONTROLLER_BUTTON_BACK,
    Guide = SDL_CONTROLLER_BUTTON_GUIDE,
    Start = SDL_CONTROLLER_BUTTON_START,
    LeftStick = SDL_CONTROLLER_BUTTON_LEFTSTICK,
    RightStick = SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    LeftShoulder = SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    RightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    DPadUp = SDL_CONTROLLER_BUTTON_DPAD_UP,
    DPadDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    DPadLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    DPadRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};
// SDL's end marker, used as the size of each controller's button bitset and as the limit for
// incoming button codes.
constexpr int kGamepadButtonCount = SDL_CONTROLLER_BUTTON_MAX;

/// Axes of a game controller: sticks -1..1 (x right, y up), triggers 0..1.
enum class GamepadAxis : int {
    LeftX = SDL_CONTROLLER_AXIS_LEFTX,
    LeftY = SDL_CONTROLLER_AXIS_LEFTY,
    RightX = SDL_CONTROLLER_AXIS_RIGHTX,
    RightY = SDL_CONTROLLER_AXIS_RIGHTY,
    // InputSystem::WithDeadZone picks the trigger dead zone by comparing with these two; the other
    // axes get the stick's.
    LeftTrigger = SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    RightTrigger = SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
constexpr int kGamepadAxisCount = SDL_CONTROLLER_AXIS_MAX;

}  // namespace sr
