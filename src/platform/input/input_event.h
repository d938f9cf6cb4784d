#pragma once

#include <string>

#include "platform/input/input_codes.h"
#include "platform/math/math.h"

namespace plat {

// One input event as the interface and the game see it. Positions are in UI space.
struct InputEvent {
    enum class Type {
        KEY,            // key, pressed, echo, mods
        TEXT,           // text (UTF-8) typed while text input is on
        MOUSE_BUTTON,   // mouse_button, pressed, double_click, position, from_touch
        MOUSE_MOTION,   // position, relative, from_touch
        MOUSE_WHEEL,    // delta (x right, y away from the user), position
        MAGNIFY,        // factor (above 1 spreads), position: a two-finger pinch
        TOUCH,          // index, pressed, position
        DRAG,           // index, position, relative
        GAMEPAD_BUTTON, // device, gamepad_button, pressed
        GAMEPAD_AXIS,   // device, gamepad_axis, axis_value
    };

    Type type = Type::KEY;
    bool pressed = false;
    bool echo = false; // a key's auto-repeat while held
    Key key = Key::UNKNOWN;
    uint32_t mods = 0; // KeyMod flags
    std::string text;
    MouseButton mouse_button = MouseButton::LEFT;
    bool double_click = false;
    bool from_touch = false; // a mouse event the system made from a touch
    Vec2 position{0.0f};
    Vec2 relative{0.0f};
    Vec2 delta{0.0f};
    float factor = 1.0f;
    int index = 0; // touch: the finger's index among the fingers down, from 0
    int device = 0;
    GamepadButton gamepad_button = GamepadButton::A;
    GamepadAxis gamepad_axis = GamepadAxis::LEFT_X;
    float axis_value = 0.0f;

    static InputEvent make_key(Key k, bool pressed, bool echo = false, uint32_t mods = 0) {
        InputEvent e;
        e.type = Type::KEY;
        e.key = k;
        e.pressed = pressed;
        e.echo = echo;
        e.mods = mods;
        return e;
    }
    static InputEvent make_mouse_button(MouseButton b, bool pressed, Vec2 position) {
        InputEvent e;
        e.type = Type::MOUSE_BUTTON;
        e.mouse_button = b;
        e.pressed = pressed;
        e.position = position;
        return e;
    }
    static InputEvent make_gamepad_button(int device, GamepadButton b, bool pressed) {
        InputEvent e;
        e.type = Type::GAMEPAD_BUTTON;
        e.device = device;
        e.gamepad_button = b;
        e.pressed = pressed;
        return e;
    }
    static InputEvent make_gamepad_axis(int device, GamepadAxis a, float value) {
        InputEvent e;
        e.type = Type::GAMEPAD_AXIS;
        e.device = device;
        e.gamepad_axis = a;
        e.axis_value = value;
        return e;
    }
    static InputEvent make_touch(int index, bool pressed, Vec2 position) {
        InputEvent e;
        e.type = Type::TOUCH;
        e.index = index;
        e.pressed = pressed;
        e.position = position;
        return e;
    }
};

} // namespace plat
