#pragma once

#include <cstdint>

namespace plat {

// Physical keys, named after the key at that place on a US layout. The values are USB HID usage codes,
// which are also SDL's scancodes; a key without a name here still arrives as its code.
enum class Key : int {
    UNKNOWN = 0,
    A = 4,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    DIGIT_1 = 30,
    DIGIT_2,
    DIGIT_3,
    DIGIT_4,
    DIGIT_5,
    DIGIT_6,
    DIGIT_7,
    DIGIT_8,
    DIGIT_9,
    DIGIT_0,
    ENTER = 40,
    ESCAPE,
    BACKSPACE,
    TAB,
    SPACE,
    MINUS,
    EQUALS,
    LEFT_BRACKET,
    RIGHT_BRACKET,
    BACKSLASH,
    SEMICOLON = 51,
    APOSTROPHE,
    GRAVE,
    COMMA,
    PERIOD,
    SLASH,
    CAPS_LOCK,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PRINT_SCREEN = 70,
    SCROLL_LOCK,
    PAUSE,
    INSERT,
    HOME,
    PAGE_UP,
    DELETE,
    END,
    PAGE_DOWN,
    RIGHT = 79,
    LEFT,
    DOWN,
    UP,
    KP_ENTER = 88,
    LEFT_CTRL = 224,
    LEFT_SHIFT,
    LEFT_ALT,
    LEFT_META,
    RIGHT_CTRL,
    RIGHT_SHIFT,
    RIGHT_ALT,
    RIGHT_META,
};

// Number of key codes tracked; codes at or above it are passed on as events but hold no state.
constexpr int KEY_CODE_COUNT = 512;

// Modifier flags on key events.
enum KeyMod : uint32_t {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_META = 8,
};

enum class MouseButton : int {
    LEFT = 1,
    MIDDLE = 2,
    RIGHT = 3,
    X1 = 4,
    X2 = 5,
};

// In the order of SDL's game controller buttons (A is the bottom face button).
enum class GamepadButton : int {
    A,
    B,
    X,
    Y,
    BACK,
    GUIDE,
    START,
    LEFT_STICK,
    RIGHT_STICK,
    LEFT_SHOULDER,
    RIGHT_SHOULDER,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
};
constexpr int GAMEPAD_BUTTON_COUNT = 15;

// In the order of SDL's game controller axes. Sticks run from -1 (left, up) to +1 (right, down); triggers
// from 0 to +1.
enum class GamepadAxis : int {
    LEFT_X,
    LEFT_Y,
    RIGHT_X,
    RIGHT_Y,
    TRIGGER_LEFT,
    TRIGGER_RIGHT,
};
constexpr int GAMEPAD_AXIS_COUNT = 6;

} // namespace plat
