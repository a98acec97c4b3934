#include "vehicle/InputListener.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/KeyboardGamepadInput.h"

namespace sr {

namespace {
// The one listener of the run; the design names it a global instance. One per
// thread, as headless battles run side by side on threads of their own.
thread_local InputListener* gInstance = nullptr;
}  // namespace

InputListener* InputListener::Instance() { return gInstance; }

void InputListener::GearUp() {
    if (OnGearUpCallback.count() > 0) OnGearUpCallback.Invoke();
}

void InputListener::GearDown() {
    if (OnGearDownCallback.count() > 0) OnGearDownCallback.Invoke();
}

void InputListener::Awake() {
    if (gInstance != nullptr && gInstance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    gInstance = this;
    isInstance_ = true;
    if (gameObject().transform().parent() == nullptr) GameObject::DontDestroyOnLoad(gameObject());
}

void InputListener::Start() {
    if (!isInstance_) return;
    if (playerInput == nullptr) playerInput = GetComponent<KeyboardGamepadInput>();
    if (playerInput != nullptr) playerInput->SetEnabled(isPC);
    VehicleSettings::Instance().controllerType = isPC ? 1 : 0;
}

void InputListener::OnDestroy() {
    if (isInstance_ && gInstance == this) gInstance = nullptr;
}

}  // namespace sr
