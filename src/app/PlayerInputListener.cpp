/*
 * Builds the player's input listener in the engine's persistent scene and wires the keyboard and
 * controller actions into it.
 */
#include "app/PlayerInputListener.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "vehicle/InputListener.h"
#include "vehicle/KeyboardGamepadInput.h"

namespace sr {

PlayerInputListener::PlayerInputListener(Engine& engine, InputSystem& input, bool phoneProfile) : actions_(input) {
    GameObject& listenerObject = engine.scenes().persistentScene().CreateGameObject("InputListener");
    // Inactive while it is wired, so the components have their pointers to each other before the
    // object becomes active.
    listenerObject.SetActive(false);
    auto& listener = listenerObject.AddComponent<InputListener>();
    listener.isPC = !phoneProfile;
    auto& keys = listenerObject.AddComponent<KeyboardGamepadInput>();
    // Points into this instance, which therefore has to stay in place for as long as the component
    // reads from it.
    keys.source = &actions_;
    keys.listener = &listener;
    listener.playerInput = &keys;
    listenerObject.SetActive(true);
}

}  // namespace sr
