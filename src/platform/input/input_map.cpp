/*
 * Keeps a flat list of named actions and tells whether an input event matches one of them. Calls
 * that take a name look it up by exact match, through the const find or the mutable _find, or
 * compare it directly when erasing. Changing an unknown action does nothing, and reading one gives
 * a fallback.
 */
#include "platform/input/input_map.h"

#include <algorithm>

namespace plat {

namespace {

float clamp_deadzone(float dz) {
    if (!(dz >= 0.0f)) return 0.0f; // also NaN
    return std::min(dz, 1.0f);
}

} // namespace

// The check keeps names unique, which lets the lookups stop at the first match. The push may move
// the whole list, so pointers from find() and references from bindings() do not outlive it.
void InputMap::add_action(std::string_view name, float deadzone) {
    if (_find(name)) return;
    _actions.push_back(Action{std::string(name), clamp_deadzone(deadzone), {}});
}

bool InputMap::has_action(std::string_view name) const {
    return find(name) != nullptr;
}

void InputMap::erase_action(std::string_view name) {
    std::erase_if(_actions, [&](const Action& a) { return a.name == name; });
}

void InputMap::set_deadzone(std::string_view name, float deadzone) {
    if (Action* a = _find(name)) a->deadzone = clamp_deadzone(deadzone);
}

float InputMap::deadzone(std::string_view name) const {
    const Action* a = find(name);
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

void InputMap::add_binding(std::string_view name, const InputBinding& binding) {
    Action* a = _find(name);
    if (!a) return;
    // Equality covers type, code and direction, so the two halves of one axis count as different
    // bindings.
    if (std::find(a->bindings.begin(), a->bindings.end(), binding) == a->bindings.end())
        a->bindings.push_back(binding);
}

void InputMap::erase_binding(std::string_view name, const InputBinding& binding) {
    if (Action* a = _find(name)) std::erase(a->bindings, binding);
}

void InputMap::clear_bindings(std::string_view name) {
    if (Action* a = _find(name)) a->bindings.clear();
}

const std::vector<InputBinding>& InputMap::bindings(std::string_view name) const {
    // Static, so that the reference returned for an unknown action stays valid after the call.
    static const std::vector<InputBinding> NONE;
    const Action* a = find(name);
    return a ? a->bindings : NONE;
}

const InputMap::Action* InputMap::find(std::string_view name) const {
    for (const Action& a : _actions)
        if (a.name == name) return &a;
    return nullptr;
}

InputMap::Action* InputMap::_find(std::string_view name) {
    for (Action& a : _actions)
        if (a.name == name) return &a;
    return nullptr;
}

// Key modifiers and the device number are not compared. An axis that falls back inside the dead
// zone matches nothing, so its release has to be noticed elsewhere.
bool InputMap::event_is_action(const InputEvent& event, std::string_view name) const {
    const Action* a = find(name);
    if (!a) return false;
    for (const InputBinding& b : a->bindings) {
        switch (b.type) {
        case InputBinding::Type::KEY:
            if (event.type == InputEvent::Type::KEY && static_cast<int>(event.key) == b.code) return true;
            break;
        case InputBinding::Type::MOUSE_BUTTON:
            if (event.type == InputEvent::Type::MOUSE_BUTTON &&
                static_cast<int>(event.mouse_button) == b.code)
                return true;
            break;
        case InputBinding::Type::GAMEPAD_BUTTON:
            if (event.type == InputEvent::Type::GAMEPAD_BUTTON &&
                static_cast<int>(event.gamepad_button) == b.code)
                return true;
            break;
        case InputBinding::Type::GAMEPAD_AXIS:
            // With direction -1 and dead zone 0.5, a value of -0.8 becomes 0.8 and matches, while
            // +0.8 becomes -0.8 and does not. Exactly 0.5 is still inside.
            if (event.type == InputEvent::Type::GAMEPAD_AXIS &&
                static_cast<int>(event.gamepad_axis) == b.code &&
                event.axis_value * static_cast<float>(b.direction) > a->deadzone)
                return true;
            break;
        }
    }
    return false;
}

} // namespace plat
