#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/input/input_binding.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/math/math.h"
#include "services/service.h"

namespace plat {
class Device;
class Input;
class Renderer;
class Window;
} // namespace plat

// The player's options and the game's input actions. The options are plain fields that every part reads
// directly; each change goes through set_option, which applies it and writes the options file at once.
// Runs while the game is paused (the fullscreen key works in the pause menu).
class Settings : public Service<Settings>, public plat::Node {
public:
    // How the picture is scaled to the window: `base_size` is the layout size, already widened or
    // heightened to the window's aspect; `whole_picture` scales the 3D view too, else only the interface.
    // `design_size` is the base before it was fitted, for a window that changes its shape later.
    struct Scaling {
        plat::Vec2 base_size{1280.0f, 720.0f};
        plat::Vec2 design_size{1280.0f, 720.0f};
        bool whole_picture = false;
        bool operator==(const Scaling&) const = default;
    };

    // What the options need of the device. Start-up fills it from the real window, device and input
    // (from_platform); tests give their own. An empty function means the device cannot do that.
    struct Host {
        bool phone = false;
        bool headless = true; // no display: window mode and scaling are left alone
        plat::InputMap* input_map = nullptr;
        std::function<bool()> has_touch_screen;
        std::function<bool()> is_fullscreen;
        std::function<void(bool)> set_fullscreen;
        std::function<plat::Vec2i()> window_size;
        std::function<void(const Scaling&)> set_scaling;
        std::function<void(int)> vibrate_handheld;

        // The window and renderer may be null (no display); all must outlive the settings. The 3D
        // picture follows the scaling; the interface keeps its own base.
        static Host from_platform(plat::Window* window, plat::Renderer* renderer, plat::Device& device,
                                  plat::Input& input);
    };

    struct ActionDef {
        const char* name;
        std::vector<plat::InputBinding> bindings;
    };

    static constexpr const char* FILE_NAME = "settings.cfg";
    static constexpr const char* SECTION = "options";
    static constexpr std::array<const char*, 15> KEYS = {
        "language",       "music_volume", "sfx_volume", "fullscreen", "screen_shake",
        "damage_numbers", "gore",         "shadows",    "touch_mode", "camera_zoom",
        "last_skirmish",  "player_name",  "vibration",  "tutorial",   "quality"};
    static constexpr float ACTION_DEADZONE = 0.25f;
    static constexpr size_t MAX_NAME_CHARS = 24;
    // The 21 actions and their default bindings.
    static const std::vector<ActionDef>& actions();

    // Runs the start-up: actions, options file, English locale, a default player name, window mode and
    // scaling. The options file is `path` (default: settings.cfg in the user data folder).
    explicit Settings(Host host, std::string path = {});

    // The options, in the order of KEYS.
    std::string language = "en";
    double music_volume = 0.6;
    double sfx_volume = 0.8;
    bool fullscreen = false;
    double screen_shake = 1.0;
    bool damage_numbers = true;
    bool gore = true;
    bool shadows = true;
    int touch_mode = 0; // 0 automatic, 1 always, 2 off
    double camera_zoom = 1.0;
    plat::Dict last_skirmish;
    std::string player_name;
    bool vibration = true;
    bool tutorial = true;
    int quality = 2; // 0 low, 1 medium, 2 high

    // After set_option has put a new value in place and applied it, before the file is written.
    plat::Signal<> changed;

    // Sets one option, applies it, emits `changed` and writes the file. False (nothing changes) for an
    // unknown key, a value that is not of the option's kind or a whole number outside its choices; reals
    // are clamped to the option's range.
    bool set_option(std::string_view key, const plat::Value& value);
    plat::Value get_option(std::string_view key) const;

    // Reads the options file: every option that reads well is taken, a damaged line or value keeps its
    // default. A file that exists but cannot be read keeps every value and is never written over.
    void load_settings();
    // Writes all 15 options; a failed write is ignored.
    void save_settings();
    const std::string& path() const { return _path; }

    bool use_touch() const;
    bool is_light() const { return quality < 2; }
    void apply_quality();
    void apply_display();
    // Vibrates a phone for `ms` milliseconds when vibration is on; nothing elsewhere.
    void buzz(int ms);
    // The fullscreen key (F11, first press only). True when the event was taken.
    bool handle_input(const plat::InputEvent& event);

    static Scaling scaling_for(int quality, plat::Vec2i window_size);
    // A player name as the options keep it: control characters dropped, at most MAX_NAME_CHARS characters.
    static std::string clean_name(std::string_view name);

private:
    // Takes a value of the option's kind, clamped; false when the kind is wrong.
    bool _assign(std::string_view key, const plat::Value& value);
    void _register_actions();
    void _default_name();

    Host _host;
    std::string _path;
    bool _keep_file = false;
};
