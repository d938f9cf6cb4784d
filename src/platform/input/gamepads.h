#pragma once

#include <map>

struct _SDL_GameController;
struct _SDL_Haptic;

namespace plat {

// The system's gamepads through SDL's game controller subsystem (its built-in controller database maps
// every known pad onto one layout), and the handheld's vibrator. Nothing is opened before open().
class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    bool open();
    bool is_open() const { return _open; }
    // A pad was plugged in (SDL's device index); returns its device id, or -1 when it cannot be opened.
    int on_added(int device_index);
    void on_removed(int device);
    bool rumble(int device, float weak, float strong, int ms);
    bool vibrate_handheld(int ms);

private:
    bool _open = false;
    std::map<int, _SDL_GameController*> _pads;
    _SDL_Haptic* _haptic = nullptr;
    [[maybe_unused]] bool _haptic_tried = false; // read on phones only
    bool _haptic_open = false;
};

} // namespace plat
