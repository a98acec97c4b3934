/*
 * Translates SDL's event queue into the game's InputEvents, with positions in drawable pixels from
 * the bottom-left and axes scaled to 1. The constructor starts the SDL subsystems and opens an
 * accelerometer if there is one; the destructor closes and stops what was started. Poll drains the
 * queue, opening and closing controllers as SDL announces them, and finishes with one
 * accelerometer reading. Controllers are known to the rest of the game by SDL's instance id.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace sr {
namespace {

// SDL gives acceleration in metres per second squared; dividing by this turns it into g, so
// 9.80665 reads as 1.
constexpr float kStandardGravity = 9.80665f;

// Sint16 reaches one step further down than up: -32768 / 32767 is just beyond -1, hence the clamp.
// A stick's y pushed fully up arrives as -32768 and comes out as 1.
float AxisValue(Uint8 axis, Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    // Sticks read with y up like the rest of the game.
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY)
        return std::clamp(-v, -1.0f, 1.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

SdlInputSource::SdlInputSource(SDL_Window* window) : window_(window) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
        controllersStarted_ = true;
    } else {
        Log::Warningf("No game controllers: {}", SDL_GetError());
        // Keyboard, mouse and window input still need the event subsystem, so it is started alone
        // when controllers fail. controllersStarted_ stays false to tell the destructor which set
        // to stop.
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    // Sensors are optional: without them accelerometer_ stays null and Poll sends no Acceleration
    // events.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        sensorsStarted_ = true;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer_ = SDL_SensorOpen(i);
                // The first accelerometer listed is the one used.
                break;
            }
        }
    }
}

SdlInputSource::~SdlInputSource() {
    // The devices are closed before their subsystems stop, as the handles belong to those
    // subsystems.
    for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
    if (accelerometer_ != nullptr) SDL_SensorClose(accelerometer_);
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    // SDL counts the starts of each subsystem, so the flags have to match those that the
    // constructor started successfully.
    SDL_QuitSubSystem(controllersStarted_ ? (SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) : SDL_INIT_EVENTS);
}

// Mouse events come in window units with y down, which differ from pixels on high-density
// displays. For a 1280x720 window with a 2560x1440 drawable, (100, 50) becomes (200, 1440 - 100) =
// (200, 1340).
Vector2 SdlInputSource::WindowToPixels(float x, float y) const {
    int w = 1;
    int h = 1;
    int pw = 1;
    int ph = 1;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &w, &h);
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
    }
    // A window reported with zero width or height uses a scale of 1 and avoids dividing by zero.
    const float sx = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f;
    return {x * sx, static_cast<float>(ph) - y * sy};
}

void SdlInputSource::AddController(int deviceIndex, std::vector<InputEvent>& out) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (handle == nullptr) {
        Log::Warningf("Cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index is only good for opening, as it can shift when devices come and go; the
    // instance id stays with the controller while it is connected.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    for (const Controller& c : controllers_) {
        if (c.instanceId == id) {
            // SDL counts the opens of a controller, so this undoes the one above and the stored
            // handle stays usable.
            SDL_GameControllerClose(handle);  // already open (SDL reports controllers present at start again)
            return;
        }
    }
    controllers_.push_back({handle, id});
    // The name can be null, which the log line below replaces with "unknown".
    const char* name = SDL_GameControllerName(handle);
    Log::Infof("Game controller connected: {}", name != nullptr ? name : "unknown");
    InputEvent e;
    e.type = InputEvent::Type::GamepadAdded;
    e.device = id;
    out.push_back(e);
}

void SdlInputSource::RemoveController(int instanceId, std::vector<InputEvent>& out) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (it->instanceId != instanceId) continue;
        SDL_GameControllerClose(it->handle);
        // Erasing invalidates the iterator, so the loop must be left afterwards. An id that was
        // never opened matches nothing and sends no event.
        controllers_.erase(it);
        Log::Info("Game controller disconnected");
        InputEvent e;
        e.type = InputEvent::Type::GamepadRemoved;
        e.device = instanceId;
        out.push_back(e);
        return;
    }
}

void SdlInputSource::Poll(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = InputEvent::Type::Quit;
                out.push_back(e);
                break;
            case SDL_WINDOWEVENT:
                // SIZE_CHANGED comes for resizes by the user and by the program alike. The
                // drawable is asked for its size because the event itself carries window units.
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ != nullptr) {
                    int pw = 0;
                    int ph = 0;
                    SDL_GL_GetDrawableSize(window_, &pw, &ph);
                    e.type = InputEvent::Type::ScreenResized;
                    e.position = Vector2(static_cast<float>(pw), static_cast<float>(ph));
                    out.push_back(e);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.repeat != 0) break;  // held keys report once
                // The scancode is the key's position and matches the values of Key, so no table is
                // needed.
                out.push_back(InputEvent::Keyboard(ev.key.keysym.scancode, ev.type == SDL_KEYDOWN));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as touches
                e.type = InputEvent::Type::MouseMove;
                e.position = WindowToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL also imitates a mouse from touches; letting those through would report one
                // tap twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                // Maps SDL's buttons to MouseButton's 0, 1 and 2. Others, such as side buttons,
                // become -1 and are dropped here, or the clamp in InputSystem::Apply would count
                // them as the left button.
                const int button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                                   : ev.button.button == SDL_BUTTON_MIDDLE ? 1
                                   : ev.button.button == SDL_BUTTON_RIGHT  ? 2
                                                                           : -1;
                if (button < 0) break;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseButtonDown
                                                        : InputEvent::Type::MouseButtonUp;
                e.code = button;
                e.position = WindowToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                out.push_back(e);
                break;
            }
            case SDL_MOUSEWHEEL:
                e.type = InputEvent::Type::MouseWheel;
                // The precise value keeps the fractions of a step that smooth wheels and touchpads
                // send.
                e.value = ev.wheel.preciseY;
                out.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int pw = 1;
                int ph = 1;
                if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &pw, &ph);
                e.type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                         : ev.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                   : InputEvent::Type::TouchMove;
                e.device = static_cast<int>(ev.tfinger.fingerId);
                // Finger positions are fractions of the window with y down, so they scale straight
                // to the drawable: y 0.25 on a height of 720 gives 0.75 * 720 = 540.
                e.position = Vector2(ev.tfinger.x * static_cast<float>(pw),
                                     (1.0f - ev.tfinger.y) * static_cast<float>(ph));
                out.push_back(e);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device, which is a device index; in the removal event below and in
                // button and axis events it is the instance id.
                AddController(ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                RemoveController(ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown
                                                             : InputEvent::Type::GamepadButtonUp;
                e.device = ev.cbutton.which;
                // SDL's button numbers are GamepadButton's values, so the code passes unchanged;
                // the same holds for axes.
                e.code = ev.cbutton.button;
                out.push_back(e);
                break;
            case SDL_CONTROLLERAXISMOTION:
                e.type = InputEvent::Type::GamepadAxisMotion;
                e.device = ev.caxis.which;
                e.code = ev.caxis.axis;
                e.value = AxisValue(ev.caxis.axis, ev.caxis.value);
                out.push_back(e);
                break;
            default:
                break;
        }
    }
    // Read once per poll, after the queue, so a reading is sent each frame even when it hasn't
    // changed. If the read fails nothing is sent and InputSystem keeps the last value.
    if (accelerometer_ != nullptr) {
        float data[3] = {0.0f, 0.0f, 0.0f};
        if (SDL_SensorGetData(accelerometer_, data, 3) == 0) {
            InputEvent e;
            e.type = InputEvent::Type::Acceleration;
            e.vector = Vector3(data[0], data[1], data[2]) / kStandardGravity;
            out.push_back(e);
        }
    }
}

}  // namespace sr
