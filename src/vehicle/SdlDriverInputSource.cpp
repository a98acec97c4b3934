/*
 * Polls SDL's keyboard state and one game controller, and passes both snapshots through the
 * bindings to form the driver's actions. The controller is looked for during the read itself, so
 * plugging one in or out needs no event handling here.
 */
#include "vehicle/SdlDriverInputSource.h"

#include <SDL.h>

namespace sr {

namespace {
// SDL axes run from -32768 to 32767, so a full left stick comes out a hair below -1; triggers
// report 0 to 1.
float AxisValue(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
}
bool Button(SDL_GameController* controller, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller, button) != 0;
}
}  // namespace

SdlDriverInputSource::~SdlDriverInputSource() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
}

bool SdlDriverInputSource::ReadActions(DriverActions& actions) {
    // Without the video part there is no keyboard to read; the caller's actions stay untouched and
    // false tells it so.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    actions = bindings_.Map(ReadKeys(), ReadPad());
    return true;
}

DriverKeys SdlDriverInputSource::ReadKeys() const {
    int count = 0;
    // The array belongs to SDL and must not be freed; count bounds the scancodes that may index
    // it.
    const Uint8* state = SDL_GetKeyboardState(&count);
    auto held = [&](SDL_Scancode code) { return state != nullptr && code < count && state[code] != 0; };
    DriverKeys keys;
    keys.throttle = held(SDL_SCANCODE_W) || held(SDL_SCANCODE_UP);
    keys.brake = held(SDL_SCANCODE_S) || held(SDL_SCANCODE_DOWN);
    keys.left = held(SDL_SCANCODE_A) || held(SDL_SCANCODE_LEFT);
    keys.right = held(SDL_SCANCODE_D) || held(SDL_SCANCODE_RIGHT);
    keys.handbrake = held(SDL_SCANCODE_SPACE);
    keys.clutch = held(SDL_SCANCODE_LSHIFT);
    // Gear keys are reported as held, here and for the pad; this code does not reduce them to
    // single presses.
    keys.gearUp = held(SDL_SCANCODE_E);
    keys.gearDown = held(SDL_SCANCODE_Q);
    return keys;
}

void SdlDriverInputSource::OpenFirstController() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // The index counts all joysticks, and some have no game-controller mapping. A controller
        // that fails to open is passed over for the next one.
        if (SDL_IsGameController(i)) {
            controller_ = SDL_GameControllerOpen(i);
            if (controller_ != nullptr) return;
        }
    }
}

DriverPad SdlDriverInputSource::ReadPad() {
    // A detached controller is closed before the search below, so another one can take over within
    // the same call.
    if (controller_ != nullptr && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (controller_ == nullptr) OpenFirstController();
    DriverPad pad;
    // The default pad is returned, and the search is repeated on the next read.
    if (controller_ == nullptr) return pad;
    pad.connected = true;
    pad.steerAxis = AxisValue(controller_, SDL_CONTROLLER_AXIS_LEFTX);
    pad.throttleTrigger = AxisValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    pad.brakeTrigger = AxisValue(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    pad.handbrake = Button(controller_, SDL_CONTROLLER_BUTTON_A);
    pad.clutch = Button(controller_, SDL_CONTROLLER_BUTTON_X);
    pad.gearUp = Button(controller_, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.gearDown = Button(controller_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    return pad;
}

}  // namespace sr
