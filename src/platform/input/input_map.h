#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_binding.h"
#include "platform/input/input_event.h"

namespace plat {

// Named actions, each with a dead zone and the inputs bound to it, kept in the order they were added.
class InputMap {
public:
    static constexpr float DEFAULT_DEADZONE = 0.5f;

    struct Action {
        std::string name;
        float deadzone = DEFAULT_DEADZONE;
        std::vector<InputBinding> bindings;
    };

    // Adds an action with no bindings; an action of that name that exists already stays as it is.
    void add_action(std::string_view name, float deadzone = DEFAULT_DEADZONE);
    bool has_action(std::string_view name) const;
    void erase_action(std::string_view name);

    // The dead zone is clamped to [0, 1]. Unknown actions are ignored (and read as the default).
    void set_deadzone(std::string_view name, float deadzone);
    float deadzone(std::string_view name) const;

    // Binding an input twice to one action keeps one binding.
    void add_binding(std::string_view name, const InputBinding& binding);
    void erase_binding(std::string_view name, const InputBinding& binding);
    void clear_bindings(std::string_view name);
    // Empty for an unknown action.
    const std::vector<InputBinding>& bindings(std::string_view name) const;

    const std::vector<Action>& actions() const { return _actions; }
    const Action* find(std::string_view name) const;

    // Whether the event is a press or release of an input bound to the action (an axis event counts when
    // it lies beyond the dead zone in the bound direction, and reads as pressed). Echoes count too.
    bool event_is_action(const InputEvent& event, std::string_view name) const;

private:
    Action* _find(std::string_view name);

    std::vector<Action> _actions;
};

} // namespace plat
