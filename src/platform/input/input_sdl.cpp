// Turning the window's SDL events into input events.
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace plat {

// feed_sdl_event casts scancodes straight to Key, so the numbers must agree. The checks sample
// entries across the enum, and a shifted value there stops the build.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A &&
              static_cast<int>(Key::DIGIT_0) == SDL_SCANCODE_0 &&
              static_cast<int>(Key::F11) == SDL_SCANCODE_F11 &&
              static_cast<int>(Key::UP) == SDL_SCANCODE_UP &&
              static_cast<int>(Key::KP_ENTER) == SDL_SCANCODE_KP_ENTER &&
              static_cast<int>(Key::RIGHT_META) == SDL_SCANCODE_RGUI && KEY_CODE_COUNT == SDL_NUM_SCANCODES);
// The count equals the first SDL button after the named ones. Such later buttons are still cast
// and passed on, with values at or above GAMEPAD_BUTTON_COUNT.
static_assert(static_cast<int>(GamepadButton::DPAD_RIGHT) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT &&
              static_cast<int>(GamepadButton::START) == SDL_CONTROLLER_BUTTON_START &&
              GAMEPAD_BUTTON_COUNT == SDL_CONTROLLER_BUTTON_MISC1);
static_assert(static_cast<int>(GamepadAxis::TRIGGER_RIGHT) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              GAMEPAD_AXIS_COUNT == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Each KMOD mask covers the left and the right key, so either side sets the flag. Lock states such
// as Caps Lock are dropped.
uint32_t key_mods(Uint16 mod) {
    uint32_t out = 0;
    if (mod & KMOD_SHIFT) out |= MOD_SHIFT;
    if (mod & KMOD_CTRL) out |= MOD_CTRL;
    if (mod & KMOD_ALT) out |= MOD_ALT;
    if (mod & KMOD_GUI) out |= MOD_META;
    return out;
}

// A signed 16-bit value reaches 32767 upward but -32768 downward. Dividing each side by its own
// limit makes both ends land exactly on +1 and -1.
float axis_value(Sint16 v) {
    return v >= 0 ? static_cast<float>(v) / 32767.0f : static_cast<float>(v) / 32768.0f;
}

} // namespace

// Maps SDL's finger id to a small index that stays the same until the finger lifts. A new finger
// takes the lowest index not in _touches: with 0 and 2 taken it gets 1.
int Input::_finger_index(int64_t finger_id, bool allocate) {
    auto it = _fingers.find(finger_id);
    if (it != _fingers.end()) return it->second;
    if (!allocate) return -1;
    int index = 0;
    while (_touches.count(index)) ++index;
    _fingers[finger_id] = index;
    return index;
}

void Input::_feed_finger(const SDL_Event& sdl) {
    const SDL_TouchFingerEvent& f = sdl.tfinger;
    // SDL gives finger positions as fractions of the window, so they are scaled by the UI size:
    // 0.5 across a width of 1280 is 640.
    Vec2 position = Vec2(f.x, f.y) * _ui_size;
    // Only a finger going down may claim an index. A motion or release of an unknown finger gets
    // -1 and is dropped.
    int index = _finger_index(f.fingerId, sdl.type == SDL_FINGERDOWN);
    if (index < 0) return;
    InputEvent e;
    e.index = index;
    e.position = position;
    if (sdl.type == SDL_FINGERMOTION) {
        e.type = InputEvent::Type::DRAG;
        e.relative = Vec2(f.dx, f.dy) * _ui_size;
    } else {
        e.type = InputEvent::Type::TOUCH;
        e.pressed = sdl.type == SDL_FINGERDOWN;
        // The index is already copied into the event, so the id can be forgotten before the
        // release is fed.
        if (!e.pressed) _fingers.erase(f.fingerId);
    }
    feed_event(e);
}

void Input::feed_sdl_event(const SDL_Event& sdl) {
    InputEvent e;
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        feed_event(InputEvent::make_key(static_cast<Key>(sdl.key.keysym.scancode), sdl.type == SDL_KEYDOWN,
                                        sdl.key.repeat != 0, key_mods(sdl.key.keysym.mod)));
        return;
    case SDL_TEXTINPUT: {
        e.type = InputEvent::Type::TEXT;
        // The text sits in a fixed-size array. The search is bounded by the array's end, so it
        // cannot run past it even without a terminator.
        const char* end = std::find(std::begin(sdl.text.text), std::end(sdl.text.text), '\0');
        e.text = std::string(sdl.text.text, end);
        feed_event(e);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e = InputEvent::make_mouse_button(static_cast<MouseButton>(sdl.button.button),
                                          sdl.type == SDL_MOUSEBUTTONDOWN,
                                          window_to_ui(Vec2(sdl.button.x, sdl.button.y)));
        // SDL counts clicks in a row, so a third quick press also reads as a double click.
        // Releases never do.
        e.double_click = e.pressed && sdl.button.clicks >= 2;
        e.from_touch = sdl.button.which == SDL_TOUCH_MOUSEID;
        feed_event(e);
        return;
    case SDL_MOUSEMOTION:
        e.type = InputEvent::Type::MOUSE_MOTION;
        e.position = window_to_ui(Vec2(sdl.motion.x, sdl.motion.y));
        e.relative = window_to_ui(Vec2(sdl.motion.xrel, sdl.motion.yrel));
        e.from_touch = sdl.motion.which == SDL_TOUCH_MOUSEID;
        feed_event(e);
        return;
    case SDL_MOUSEWHEEL: {
        e.type = InputEvent::Type::MOUSE_WHEEL;
        // A flipped wheel reports reversed values; the sign turns them back so that delta keeps
        // one meaning on every system.
        float flip = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        e.delta = Vec2(sdl.wheel.preciseX, sdl.wheel.preciseY) * flip;
        // Uses the stored pointer position, which is not sent through window_to_ui again.
        e.position = _mouse_position;
        e.from_touch = sdl.wheel.which == SDL_TOUCH_MOUSEID;
        feed_event(e);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        _feed_finger(sdl);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        feed_event(InputEvent::make_gamepad_button(sdl.cbutton.which,
                                                   static_cast<GamepadButton>(sdl.cbutton.button),
                                                   sdl.type == SDL_CONTROLLERBUTTONDOWN));
        return;
    case SDL_CONTROLLERAXISMOTION:
        feed_event(InputEvent::make_gamepad_axis(sdl.caxis.which, static_cast<GamepadAxis>(sdl.caxis.axis),
                                                 axis_value(sdl.caxis.value)));
        return;
    case SDL_CONTROLLERDEVICEADDED: {
        // Here `which` is SDL's device index, whereas button, axis and removal events carry the
        // instance id. A negative result from on_added means no pad entry is made, and try_emplace
        // leaves an existing entry untouched.
        int device = _gamepads.on_added(sdl.cdevice.which);
        if (device >= 0) _pads.try_emplace(device);
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        _gamepads.on_removed(sdl.cdevice.which);
        _remove_pad(sdl.cdevice.which);
        return;
    default:
        return;
    }
}

} // namespace plat
