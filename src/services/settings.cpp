/*
 * Keeps the player's options as fields, reads and writes them as a config file, and passes those
 * that concern the device on through the functions in Host. A name becomes its place in KEYS
 * through key_index, and the switches in _assign and get_option branch on that number, so the
 * array and both switches must change together. Loading and set_option both go through _assign,
 * which checks the value; set_option then applies it, emits the signal and saves. The constructor
 * sets device defaults, then loads, then applies, and that order matters because the apply methods
 * read the loaded fields.
 */
#include "services/settings.h"

#include <algorithm>
#include <cmath>

#include "core/defs.h"
#include "core/match_config.h"
#include "platform/core/config_file.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/rng.h"
#include "platform/core/translation.h"
#include "platform/input/input.h"
#include "platform/os/device.h"
#include "platform/os/window.h"
#include "platform/render/renderer.h"

using plat::GamepadAxis;
using plat::GamepadButton;
using plat::InputBinding;
using plat::Key;
using plat::MouseButton;
using plat::Value;

namespace {

InputBinding key(Key k) {
    return InputBinding::key(k);
}
InputBinding pad(GamepadButton b) {
    return InputBinding::gamepad_button(b);
}
// The direction is the sign of the half of the axis that is meant: LEFT_Y with -1 serves move_up,
// with 1 move_down.
InputBinding axis(GamepadAxis a, int direction) {
    return InputBinding::gamepad_axis(a, direction);
}

// Returns -1 for an unknown name, which falls to the default branch of both switches and so is
// refused. "camera_zoom" gives 9.
int key_index(std::string_view name) {
    for (size_t i = 0; i < Settings::KEYS.size(); ++i)
        if (name == Settings::KEYS[i]) return int(i);
    return -1;
}

// A finite number, or none.
bool read_real(const Value& v, double lo, double hi, double* out) {
    if (!v.is_number()) return false;
    double d = v.as_float();
    // NaN would pass through the clamp unchanged, since its comparisons are false, and infinity
    // would turn into a bound. A finite 1.7 for music_volume is stored as 1.0.
    if (!std::isfinite(d)) return false;
    *out = std::clamp(d, lo, hi);
    return true;
}

// A whole number in [lo, hi], or none: a choice outside the range is no neighbouring choice.
bool read_int(const Value& v, int lo, int hi, int* out) {
    bool ok = false;
    int64_t i = v.as_int(0, &ok);
    // The range is tested on the 64-bit number before the cast; 4294967298 would otherwise narrow
    // to 2 and pass as a quality.
    if (!ok || i < lo || i > hi) return false;
    *out = int(i);
    return true;
}

// Strict about the kind: the number 1 is not taken for true.
bool read_bool(const Value& v, bool* out) {
    if (v.type() != Value::Type::BOOL) return false;
    *out = v.as_bool();
    return true;
}

// The last skirmish as the options keep it: only the configuration's own keys with plain values, so a
// damaged file cannot make it large or deep. MatchConfig checks and clamps the values when it takes them.
plat::Dict clean_skirmish(const plat::Dict& d) {
    plat::Dict out;
    for (const char* k : MatchConfig::SAVE_KEYS) {
        const Value* v = d.find(k);
        if (!v) continue;
        Value::Type t = v->type();
        // The limit counts bytes: a text of 64 is kept, one of 65 is left out. A list or
        // dictionary is left out too, while the other keys stay.
        bool plain = t == Value::Type::BOOL || t == Value::Type::INT || t == Value::Type::FLOAT ||
                     (t == Value::Type::STRING && v->as_string().size() <= 64);
        if (plain) out[k] = *v;
    }
    return out;
}

// An empty text counts as blank, since the loop finds nothing to object to.
bool is_blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t') return false;
    return true;
}

} // namespace

const std::vector<Settings::ActionDef>& Settings::actions() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // good.
    static const std::vector<ActionDef> table = {
        {"move_up", {key(Key::W), key(Key::UP), axis(GamepadAxis::LEFT_Y, -1)}},
        {"move_down", {key(Key::S), key(Key::DOWN), axis(GamepadAxis::LEFT_Y, 1)}},
        {"move_left", {key(Key::A), key(Key::LEFT), axis(GamepadAxis::LEFT_X, -1)}},
        {"move_right", {key(Key::D), key(Key::RIGHT), axis(GamepadAxis::LEFT_X, 1)}},
        {"aim_up", {axis(GamepadAxis::RIGHT_Y, -1)}},
        {"aim_down", {axis(GamepadAxis::RIGHT_Y, 1)}},
        {"aim_left", {axis(GamepadAxis::RIGHT_X, -1)}},
        {"aim_right", {axis(GamepadAxis::RIGHT_X, 1)}},
        {"attack",
         {key(Key::J), InputBinding::mouse(MouseButton::LEFT), pad(GamepadButton::RIGHT_SHOULDER),
          axis(GamepadAxis::TRIGGER_RIGHT, 1)}},
        {"special",
         {key(Key::K), InputBinding::mouse(MouseButton::RIGHT), pad(GamepadButton::LEFT_SHOULDER),
          axis(GamepadAxis::TRIGGER_LEFT, 1)}},
        {"interact", {key(Key::E), key(Key::SPACE), pad(GamepadButton::A)}},
        {"drop", {key(Key::Q), pad(GamepadButton::B)}},
        {"shout_follow", {key(Key::DIGIT_1), pad(GamepadButton::DPAD_UP)}},
        {"shout_attack", {key(Key::DIGIT_2), pad(GamepadButton::DPAD_RIGHT)}},
        {"shout_defend", {key(Key::DIGIT_3), pad(GamepadButton::DPAD_DOWN)}},
        {"emote_0", {key(Key::DIGIT_4), pad(GamepadButton::DPAD_LEFT)}},
        {"emote_1", {key(Key::DIGIT_5)}},
        {"emote_2", {key(Key::DIGIT_6)}},
        {"emote_3", {key(Key::DIGIT_7)}},
        {"scoreboard", {key(Key::TAB), pad(GamepadButton::BACK)}},
        {"pause", {key(Key::ESCAPE), key(Key::P), pad(GamepadButton::START)}},
    };
    return table;
}

// The functions hold bare pointers and references and own nothing. Without a window or renderer
// their functions stay empty, and the methods below test each one before the call, because calling
// an empty std::function throws.
Settings::Host Settings::Host::from_platform(plat::Window* window, plat::Renderer* renderer,
                                             plat::Device& device, plat::Input& input) {
    Host host;
    host.phone = plat::Device::is_phone();
    host.headless = window == nullptr || device.is_headless();
    host.input_map = &input.map();
    host.has_touch_screen = [&device] { return device.has_touch_screen(); };
    host.vibrate_handheld = [&input](int ms) { input.vibrate_handheld(ms); };
    if (window) {
        host.is_fullscreen = [window] { return window->mode() == plat::WindowMode::FULLSCREEN; };
        host.set_fullscreen = [window](bool on) {
            window->set_mode(on ? plat::WindowMode::FULLSCREEN : plat::WindowMode::WINDOWED);
        };
        host.window_size = [window] { return window->size(); };
    }
    if (renderer) {
        // The renderer fits the base to the window's shape at every frame.
        host.set_scaling = [renderer](const Scaling& s) {
            // The renderer gets the unfitted design size, as it does the fitting itself. At
            // quality 2 whole_picture is false and it gets zero instead.
            renderer->settings().base_size = s.whole_picture ? s.design_size : plat::Vec2(0.0f);
        };
    }
    return host;
}

Settings::Settings(Host host, std::string path)
    : Node("Settings"), _host(std::move(host)), _path(std::move(path)) {
    if (_path.empty()) _path = plat::user_path(FILE_NAME);
    set_process_mode(ProcessMode::ALWAYS);
    // Defaults that depend on the device.
    shadows = !_host.phone;
    // Set before load_settings, so that a saved choice wins over the device's default.
    quality = _host.phone ? 1 : 2;
    _register_actions();
    load_settings();
    language = "en";
    // After loading, so that a name from the file is kept. A name drawn here reaches the file only
    // with the next save; until then another start draws again.
    _default_name();
    plat::set_locale(language);
    // Called directly and not through set_option, so start-up neither emits the signal nor writes
    // the file.
    apply_display();
    apply_quality();
}

void Settings::_register_actions() {
    // Without an input map the options still work; just the actions are missing.
    if (!_host.input_map) return;
    for (const ActionDef& a : actions()) {
        _host.input_map->add_action(a.name, ACTION_DEADZONE);
        for (const InputBinding& b : a.bindings) _host.input_map->add_binding(a.name, b);
    }
}

void Settings::_default_name() {
    if (!is_blank(player_name)) return;
    int number = plat::Rng::global().randi_range(100, 999);
    // Translated first and filled in second, so a translation has to keep the %d. The number 417
    // gives "Player 417".
    player_name = plat::format(Defs::t("Player %d"), number);
}

// Text that is not valid UTF-8 gives an empty name, which _default_name replaces at the next
// start.
std::string Settings::clean_name(std::string_view name) {
    if (!plat::is_valid_utf8(name)) return {};
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Testing single bytes cannot cut into a longer character, because the bytes of those are
        // 0x80 or above.
        if (c < 0x20 || c == 0x7f) continue;
        // Bytes of the form 10xxxxxx continue a character, so a two-byte letter counts once.
        bool starts_char = (c & 0xc0) != 0x80;
        // The loop stops only where a new character begins, so the 24th keeps its last byte; 24
        // two-byte letters give 48 bytes. Dropped control characters do not count.
        if (starts_char && ++chars > MAX_NAME_CHARS) break;
        out.push_back(char(c));
    }
    return out;
}

// The case numbers are places in KEYS. A refusal leaves the field as it was, since the readers
// write their result only on success.
bool Settings::_assign(std::string_view key, const Value& v) {
    switch (key_index(key)) {
    case 0:
        // The game runs in English whatever is asked.
        if (v.type() != Value::Type::STRING) return false;
        language = "en";
        return true;
    case 1:
        return read_real(v, 0.0, 1.0, &music_volume);
    case 2:
        return read_real(v, 0.0, 1.0, &sfx_volume);
    case 3:
        return read_bool(v, &fullscreen);
    case 4:
        return read_real(v, 0.0, 1.0, &screen_shake);
    case 5:
        return read_bool(v, &damage_numbers);
    case 6:
        return read_bool(v, &gore);
    case 7:
        return read_bool(v, &shadows);
    case 8:
        // A choice of 3 is refused and not clamped to 2, unlike the reals, where a camera_zoom of
        // 2.0 becomes 1.4.
        return read_int(v, 0, 2, &touch_mode);
    case 9:
        return read_real(v, 0.7, 1.4, &camera_zoom);
    case 10:
        if (v.type() != Value::Type::DICT) return false;
        last_skirmish = clean_skirmish(v.as_dict());
        return true;
    case 11:
        if (v.type() != Value::Type::STRING) return false;
        // A badly encoded name is still accepted here, but as an empty one.
        player_name = clean_name(v.as_string());
        return true;
    case 12:
        return read_bool(v, &vibration);
    case 13:
        return read_bool(v, &tutorial);
    case 14:
        return read_int(v, 0, 2, &quality);
    default:
        return false;
    }
}

// Each value comes back in a kind that _assign accepts, so what save_settings writes can be loaded
// again. An unknown key gives an empty Value.
Value Settings::get_option(std::string_view key) const {
    switch (key_index(key)) {
    case 0:
        return language;
    case 1:
        return music_volume;
    case 2:
        return sfx_volume;
    case 3:
        return fullscreen;
    case 4:
        return screen_shake;
    case 5:
        return damage_numbers;
    case 6:
        return gore;
    case 7:
        return shadows;
    case 8:
        return touch_mode;
    case 9:
        return camera_zoom;
    case 10:
        return last_skirmish;
    case 11:
        return player_name;
    case 12:
        return vibration;
    case 13:
        return tutorial;
    case 14:
        return quality;
    default:
        return {};
    }
}

bool Settings::set_option(std::string_view key, const Value& value) {
    if (!_assign(key, value)) return false;
    // These two must be pushed to the device at once; the other options have their effect where
    // their fields are read.
    if (key == "quality") apply_quality();
    if (key == "fullscreen") apply_display();
    changed.emit();
    // There is no comparison with the old value, so each accepted call writes the file, even when
    // nothing differs, unless _keep_file is set.
    save_settings();
    return true;
}

void Settings::load_settings() {
    plat::ConfigFile file;
    std::vector<int> skipped;
    if (!file.load(_path, &skipped)) {
        // A file that is there but cannot be read (no permission, not a regular file) is the player's:
        // it is never replaced.
        _keep_file = plat::path_exists(_path);
        // A file that does not exist leaves _keep_file false: the defaults stay and the first save
        // creates it.
        if (_keep_file) plat::log_warning("cannot read " + _path + "; options will not be saved");
        return;
    }
    for (int line : skipped)
        plat::log_warning(plat::format("%s: line %d is damaged and ignored", _path, line));
    // The loop follows KEYS, so an unknown key in the file is passed over, and the next save,
    // which starts from an empty ConfigFile, leaves it out.
    for (const char* k : KEYS) {
        // A key that is absent, as in a file written before the option existed, keeps its default
        // without a warning.
        if (!file.has_section_key(SECTION, k)) continue;
        if (!_assign(k, file.get_value(SECTION, k)))
            plat::log_warning(plat::format("%s: the value of %s is not valid; the default stays", _path, k));
    }
}

void Settings::save_settings() {
    if (_keep_file) return;
    plat::ConfigFile file;
    for (const char* k : KEYS) file.set_value(SECTION, k, get_option(k));
    file.save(_path);
}

bool Settings::use_touch() const {
    if (touch_mode == 1) return true;
    if (touch_mode == 2) return false;
    // Automatic mode asks the device at each call and stores nothing; on a phone the screen is not
    // even asked.
    return _host.phone || (_host.has_touch_screen && _host.has_touch_screen());
}

Settings::Scaling Settings::scaling_for(int quality, plat::Vec2i window_size) {
    Scaling s;
    // Quality 0 scales the whole picture from 1280x720 and 1 from 1600x900; 2, like any other
    // number, scales the interface alone from 1280x720.
    s.whole_picture = quality == 0 || quality == 1;
    s.design_size = quality == 1 ? plat::Vec2(1600.0f, 900.0f) : plat::Vec2(1280.0f, 720.0f);
    // The base grows on one side to match the window: 1280x720 becomes 1280x960 for a 1024x768
    // window.
    s.base_size = plat::expand_to_aspect(s.design_size, plat::Vec2(window_size));
    return s;
}

void Settings::apply_quality() {
    if (_host.headless || !_host.window_size || !_host.set_scaling) return;
    _host.set_scaling(scaling_for(quality, _host.window_size()));
}

void Settings::apply_display() {
    if (_host.phone || _host.headless || !_host.is_fullscreen || !_host.set_fullscreen) return;
    // The window is touched only when its mode differs, so applying the same option twice does
    // nothing.
    if (_host.is_fullscreen() != fullscreen) _host.set_fullscreen(fullscreen);
}

void Settings::buzz(int ms) {
    if (!vibration || !_host.phone || !_host.vibrate_handheld) return;
    _host.vibrate_handheld(ms);
}

bool Settings::handle_input(const plat::InputEvent& event) {
    // Key repeats are turned away, or holding F11 would flip the mode again and again.
    if (event.type != plat::InputEvent::Type::KEY || event.key != Key::F11 || !event.pressed || event.echo)
        return false;
    // Through set_option, so the new mode is applied, signalled and saved like a choice from a
    // menu.
    set_option("fullscreen", !fullscreen);
    return true;
}
