#pragma once

#include <array>
#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/gamepads.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/math/math.h"

union SDL_Event;

namespace plat {

// The state of keys, mouse, touches and gamepads, and of the actions of its InputMap.
//
// Press edges are counted per fixed tick: the loop calls begin_tick() before each tick, and an action
// pressed since the previous tick reads as just pressed in exactly one tick, however many frames or ticks
// pass in between. A press and release that both fall between two ticks still give one tick that sees the
// action pressed and just pressed; the release shows in the tick after it. is_action_pressed() is the
// state as ticks see it and changes only in begin_tick(). Frame code reacts to events (take_events) rather
// than to the just-pressed queries, which belong to the tick.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    InputMap& map() { return _map; }
    const InputMap& map() const { return _map; }

    // Takes an event from the window's event pump. Positions are turned into UI space.
    void feed_sdl_event(const SDL_Event& event);
    // Takes an event made by code (tests, on-screen controls), with positions in UI space already.
    void feed_event(const InputEvent& event);
    // The events since the last call, oldest first. At most MAX_QUEUED_EVENTS are kept between calls; later
    // ones still change the state but are not queued.
    std::vector<InputEvent> take_events();
    static constexpr size_t MAX_QUEUED_EVENTS = 1024;

    void begin_tick();

    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    // 0 at or inside the dead zone, rising to 1 at full deflection; 1 for a key or button.
    float get_action_strength(std::string_view action) const;
    // The deflection with no dead zone applied.
    float get_action_raw_strength(std::string_view action) const;
    // (pos_x - neg_x, pos_y - neg_y) from raw strengths, with a radial dead zone: 0 up to the dead zone,
    // then rescaled so that it grows from 0 at the dead zone to length 1, never longer. A negative dead zone
    // takes the mean of the four actions' dead zones.
    Vec2 get_vector(std::string_view neg_x, std::string_view pos_x, std::string_view neg_y,
                    std::string_view pos_y, float deadzone = -1.0f) const;

    bool is_key_pressed(Key key) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    Vec2 get_mouse_position() const { return _mouse_position; }
    bool is_gamepad_button_pressed(int device, GamepadButton button) const;
    float get_gamepad_axis(int device, GamepadAxis axis) const;
    // Gamepads that sent input or were plugged in, by device id, ascending.
    std::vector<int> connected_gamepads() const;
    // Finger index -> position of every finger down.
    const std::map<int, Vec2>& touches() const { return _touches; }

    // Window coordinates (as the window's events give them) map to UI space by scaling `window_size` onto
    // `ui_size`. The app sets it at start and whenever the window changes size.
    void set_ui_mapping(Vec2 window_size, Vec2 ui_size);
    Vec2 window_to_ui(Vec2 window_position) const;

    // Opens the system's gamepads (SDL's game controller subsystem with its controller database); later
    // plug-ins and removals arrive through feed_sdl_event. False when the subsystem is not available.
    bool open_gamepads() { return _gamepads.open(); }
    // Rumbles a gamepad (motors 0..1) for `ms` milliseconds; false when it cannot.
    bool vibrate_gamepad(int device, float weak, float strong, int ms) {
        return _gamepads.rumble(device, weak, strong, ms);
    }
    // Vibrates the handheld device itself (a phone); false on devices without one.
    bool vibrate_handheld(int ms) { return _gamepads.vibrate_handheld(ms); }

private:
    struct Pad {
        std::array<bool, GAMEPAD_BUTTON_COUNT> buttons{};
        std::array<float, GAMEPAD_AXIS_COUNT> axes{};
    };
    struct ActionState {
        bool raw = false;  // pressed right now
        bool view = false; // pressed as ticks see it
        int presses = 0;   // raw presses and releases since a tick last took them
        int releases = 0;
        bool just_pressed = false;
        bool just_released = false;
    };

    void _queue(const InputEvent& event);
    void _update_actions();
    float _binding_raw(const InputBinding& binding) const;
    float _action_raw(const InputMap::Action& action, bool* digital) const;
    int _finger_index(int64_t finger_id, bool allocate);
    void _feed_finger(const SDL_Event& event);
    void _remove_pad(int device);

    InputMap _map;
    Gamepads _gamepads;
    std::bitset<KEY_CODE_COUNT> _keys;
    uint32_t _mouse_buttons = 0;
    Vec2 _mouse_position{0.0f};
    std::map<int, Pad> _pads;
    std::map<int, Vec2> _touches;
    std::map<int64_t, int> _fingers; // system finger id -> index
    std::map<std::string, ActionState, std::less<>> _actions;
    std::vector<InputEvent> _events;
    Vec2 _ui_scale{1.0f};
    Vec2 _ui_size{1280.0f, 720.0f};
};

} // namespace plat
