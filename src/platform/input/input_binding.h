#pragma once

#include "platform/input/input_codes.h"

namespace plat {

// One physical input bound to an action: a key, a mouse button, a gamepad button, or one direction of a
// gamepad axis (a stick half or a trigger). Gamepad bindings answer to every connected gamepad.
struct InputBinding {
    enum class Type { KEY, MOUSE_BUTTON, GAMEPAD_BUTTON, GAMEPAD_AXIS };

    Type type = Type::KEY;
    int code = 0;      // Key, MouseButton, GamepadButton or GamepadAxis as a number
    int direction = 0; // GAMEPAD_AXIS only: +1 or -1

    static InputBinding key(Key k) { return {Type::KEY, static_cast<int>(k), 0}; }
    static InputBinding mouse(MouseButton b) { return {Type::MOUSE_BUTTON, static_cast<int>(b), 0}; }
    static InputBinding gamepad_button(GamepadButton b) {
        return {Type::GAMEPAD_BUTTON, static_cast<int>(b), 0};
    }
    // `direction` below 0 binds the negative half of the axis, anything else the positive half.
    static InputBinding gamepad_axis(GamepadAxis a, int direction) {
        return {Type::GAMEPAD_AXIS, static_cast<int>(a), direction < 0 ? -1 : 1};
    }

    bool operator==(const InputBinding&) const = default;
};

} // namespace plat
