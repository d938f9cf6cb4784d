/*
 * Keeps the state of keys, mouse, touches and gamepads and derives the named actions from it.
 * feed_event() updates the device state, recomputes the actions and queues the event for
 * take_events(). Changes of an action are counted as they happen, and begin_tick() turns the
 * counts into the flags that ticks query, so it has to run before each tick. The strength and
 * vector queries skip those flags and read the devices as they are now.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace plat {

namespace {

// Guards every index into _keys; code 0 does not count as a key.
bool valid_key(Key k) {
    int code = static_cast<int>(k);
    return code > 0 && code < KEY_CODE_COUNT;
}

// Codes outside 1..31 give an empty mask, so setting, clearing or testing them does nothing and
// the shift stays within 32 bits.
uint32_t mouse_bit(MouseButton b) {
    int code = static_cast<int>(b);
    return code >= 1 && code <= 31 ? 1u << code : 0u;
}

// NaN and infinities become 0, since std::clamp would let NaN through into the action strengths.
float clean_axis(float v) {
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

} // namespace

void Input::_queue(const InputEvent& event) {
    if (_events.size() < MAX_QUEUED_EVENTS) _events.push_back(event);
}

std::vector<InputEvent> Input::take_events() {
    std::vector<InputEvent> out;
    out.swap(_events);
    return out;
}

void Input::feed_event(const InputEvent& in) {
    // Worked on as a copy because an axis value is cleaned below, and the queue must carry the
    // same value as the state.
    InputEvent event = in;
    std::optional<InputEvent> pinch;
    switch (event.type) {
    case InputEvent::Type::KEY:
        // Repeats and unknown keys leave the state alone but are still queued.
        if (valid_key(event.key) && !event.echo) _keys[static_cast<size_t>(event.key)] = event.pressed;
        break;
    case InputEvent::Type::MOUSE_BUTTON:
        if (event.pressed)
            _mouse_buttons |= mouse_bit(event.mouse_button);
        else
            _mouse_buttons &= ~mouse_bit(event.mouse_button);
        _mouse_position = event.position;
        break;
    case InputEvent::Type::MOUSE_MOTION:
    case InputEvent::Type::MOUSE_WHEEL:
        _mouse_position = event.position;
        break;
    case InputEvent::Type::GAMEPAD_BUTTON: {
        int b = static_cast<int>(event.gamepad_button);
        // Returns before _pads[] could create an entry, so a bad code neither adds a gamepad nor
        // reaches the queue.
        if (b < 0 || b >= GAMEPAD_BUTTON_COUNT) return;
        _pads[event.device].buttons[static_cast<size_t>(b)] = event.pressed;
        break;
    }
    case InputEvent::Type::GAMEPAD_AXIS: {
        int a = static_cast<int>(event.gamepad_axis);
        if (a < 0 || a >= GAMEPAD_AXIS_COUNT) return;
        event.axis_value = clean_axis(event.axis_value);
        _pads[event.device].axes[static_cast<size_t>(a)] = event.axis_value;
        break;
    }
    case InputEvent::Type::TOUCH:
        if (event.pressed)
            _touches[event.index] = event.position;
        else
            _touches.erase(event.index);
        break;
    case InputEvent::Type::DRAG: {
        auto it = _touches.find(event.index);
        // A drag of a finger that is not down changes no state, yet the event is still queued.
        if (it == _touches.end()) break;
        // With exactly two fingers down, a drag of either is also a pinch.
        if (_touches.size() == 2) {
            Vec2 other = _touches.begin()->first == event.index ? std::next(_touches.begin())->second
                                                                : _touches.begin()->second;
            float before = glm::length(it->second - other);
            float after = glm::length(event.position - other);
            // Fingers closer than one unit give no pinch, which keeps the ratio from exploding.
            // With fingers at x = 0 and x = 100, dragging the second to 150 gives factor 1.5
            // centred at 75.
            if (before > 1.0f && after > 1.0f) {
                pinch.emplace();
                pinch->type = InputEvent::Type::MAGNIFY;
                pinch->factor = after / before;
                pinch->position = (event.position + other) * 0.5f;
            }
        }
        // Stored after the pinch is worked out, which needs the finger's old position.
        it->second = event.position;
        break;
    }
    case InputEvent::Type::TEXT:
    case InputEvent::Type::MAGNIFY:
        break;
    }
    _update_actions();
    _queue(event);
    if (pinch) _queue(*pinch);
}

// The pad's held buttons and axes vanish with its entry, so updating the actions releases those
// that nothing else holds.
void Input::_remove_pad(int device) {
    auto it = _pads.find(device);
    if (it == _pads.end()) return;
    _pads.erase(it);
    _update_actions();
}

// Gives 0 to 1, taking the strongest value among all pads. Axes are multiplied by the direction:
// with -1, a stick at -0.8 reads 0.8, and one at +0.8 becomes negative and loses to the initial 0.
float Input::_binding_raw(const InputBinding& b) const {
    switch (b.type) {
    case InputBinding::Type::KEY:
        return b.code > 0 && b.code < KEY_CODE_COUNT && _keys[static_cast<size_t>(b.code)] ? 1.0f : 0.0f;
    case InputBinding::Type::MOUSE_BUTTON:
        return (_mouse_buttons & mouse_bit(static_cast<MouseButton>(b.code))) ? 1.0f : 0.0f;
    case InputBinding::Type::GAMEPAD_BUTTON:
        if (b.code < 0 || b.code >= GAMEPAD_BUTTON_COUNT) return 0.0f;
        for (const auto& [device, pad] : _pads)
            if (pad.buttons[static_cast<size_t>(b.code)]) return 1.0f;
        return 0.0f;
    case InputBinding::Type::GAMEPAD_AXIS: {
        if (b.code < 0 || b.code >= GAMEPAD_AXIS_COUNT) return 0.0f;
        float best = 0.0f;
        for (const auto& [device, pad] : _pads)
            best = std::max(best, pad.axes[static_cast<size_t>(b.code)] * static_cast<float>(b.direction));
        return best;
    }
    }
    return 0.0f;
}

// The strongest binding wins. digital reports a held key or button, which callers let bypass the
// dead zone.
float Input::_action_raw(const InputMap::Action& action, bool* digital) const {
    float best = 0.0f;
    *digital = false;
    for (const InputBinding& b : action.bindings) {
        float v = _binding_raw(b);
        if (b.type != InputBinding::Type::GAMEPAD_AXIS && v > 0.0f) *digital = true;
        best = std::max(best, v);
    }
    return best;
}

void Input::_update_actions() {
    for (const InputMap::Action& action : _map.actions()) {
        bool digital = false;
        float raw = _action_raw(action, &digital);
        bool pressed = digital || raw > action.deadzone;
        auto it = _actions.find(action.name);
        if (it == _actions.end()) it = _actions.emplace(action.name, ActionState{}).first;
        ActionState& s = it->second;
        // Edges belong to the action as a whole: pressing a second bound key while the first is
        // held counts no new press.
        if (pressed != s.raw) {
            s.raw = pressed;
            ++(pressed ? s.presses : s.releases);
        }
    }
    // Actions erased from the map are released.
    for (auto& [name, s] : _actions) {
        // The entry itself stays, so that begin_tick() can still show the release.
        if (s.raw && !_map.has_action(name)) {
            s.raw = false;
            ++s.releases;
        }
    }
}

void Input::begin_tick() {
    // Picks up bindings or dead zones changed in the map since the last event.
    _update_actions();
    for (auto& [name, s] : _actions) {
        s.just_pressed = false;
        s.just_released = false;
        // Each tick shows at most one edge, and extra taps merge. Three taps between two ticks
        // leave 3 presses and 3 releases: this tick shows one press, the next one release.
        if (!s.view && s.presses > 0) {
            s.view = true;
            s.just_pressed = true;
            s.presses = 0;
            // Released again before this tick: the release shows in the next tick.
            s.releases = s.raw ? 0 : 1;
        } else if (s.view && s.releases > 0) {
            // For a held action that was let go and pressed again, this tick shows the release and
            // keeps one press for the next.
            s.view = false;
            s.just_released = true;
            s.releases = 0;
            // Pressed again before this tick: the new press shows in the next tick.
            s.presses = s.presses > 0 ? 1 : 0;
        }
    }
}

bool Input::is_action_pressed(std::string_view action) const {
    auto it = _actions.find(action);
    return it != _actions.end() && it->second.view;
}

bool Input::is_action_just_pressed(std::string_view action) const {
    auto it = _actions.find(action);
    return it != _actions.end() && it->second.just_pressed;
}

bool Input::is_action_just_released(std::string_view action) const {
    auto it = _actions.find(action);
    return it != _actions.end() && it->second.just_released;
}

float Input::get_action_raw_strength(std::string_view action) const {
    const InputMap::Action* a = _map.find(action);
    if (!a) return 0.0f;
    bool digital = false;
    float raw = _action_raw(*a, &digital);
    return digital ? 1.0f : raw;
}

float Input::get_action_strength(std::string_view action) const {
    const InputMap::Action* a = _map.find(action);
    if (!a) return 0.0f;
    bool digital = false;
    float raw = _action_raw(*a, &digital);
    if (digital) return 1.0f;
    if (raw <= a->deadzone) return 0.0f;
    // With a dead zone of 0.2, a raw 0.6 gives 0.4 / 0.8 = 0.5. The divisor cannot be zero here,
    // because raw is at most 1 and a dead zone of 1 has already returned 0.
    return std::min(1.0f, (raw - a->deadzone) / (1.0f - a->deadzone));
}

Vec2 Input::get_vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y,
                       std::string_view pos_y, float deadzone) const {
    // Opposite actions cancel out, so holding both left and right gives 0 on that axis.
    Vec2 v(get_action_raw_strength(pos_x) - get_action_raw_strength(neg_x),
           get_action_raw_strength(pos_y) - get_action_raw_strength(neg_y));
    if (deadzone < 0.0f)
        deadzone = 0.25f * (_map.deadzone(neg_x) + _map.deadzone(pos_x) + _map.deadzone(neg_y) +
                            _map.deadzone(pos_y));
    float length = glm::length(v);
    if (length <= deadzone || length <= 0.0f) return Vec2(0.0f);
    // Avoids dividing by zero or less; two keys held diagonally, with length 1.41, can still
    // exceed a dead zone of 1.
    if (deadzone >= 1.0f) return v / length;
    float scaled = std::min(1.0f, (length - deadzone) / (1.0f - deadzone));
    // Scales the length and keeps the direction. With a dead zone of 0.2, (0.6, 0) becomes (0.5,
    // 0), and a diagonal (1, 1) is cut to about (0.71, 0.71).
    return v * (scaled / length);
}

bool Input::is_key_pressed(Key key) const {
    return valid_key(key) && _keys[static_cast<size_t>(key)];
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    return (_mouse_buttons & mouse_bit(button)) != 0;
}

// Uses find rather than _pads[], so asking about an unknown device does not make it appear as
// connected.
bool Input::is_gamepad_button_pressed(int device, GamepadButton button) const {
    auto it = _pads.find(device);
    int b = static_cast<int>(button);
    return it != _pads.end() && b >= 0 && b < GAMEPAD_BUTTON_COUNT &&
           it->second.buttons[static_cast<size_t>(b)];
}

float Input::get_gamepad_axis(int device, GamepadAxis axis) const {
    auto it = _pads.find(device);
    int a = static_cast<int>(axis);
    if (it == _pads.end() || a < 0 || a >= GAMEPAD_AXIS_COUNT) return 0.0f;
    return it->second.axes[static_cast<size_t>(a)];
}

std::vector<int> Input::connected_gamepads() const {
    std::vector<int> out;
    for (const auto& [device, pad] : _pads) out.push_back(device);
    return out;
}

void Input::set_ui_mapping(Vec2 window_size, Vec2 ui_size) {
    // A zero side, which would divide by zero, or NaN leaves the previous mapping in place.
    if (!(window_size.x > 0.0f && window_size.y > 0.0f && ui_size.x > 0.0f && ui_size.y > 0.0f)) return;
    // A 1920 x 1080 window on a 1280 x 720 UI gives a scale of 2/3, so window point (960, 540)
    // maps to (640, 360).
    _ui_scale = ui_size / window_size;
    _ui_size = ui_size;
}

Vec2 Input::window_to_ui(Vec2 window_position) const {
    return window_position * _ui_scale;
}

} // namespace plat
