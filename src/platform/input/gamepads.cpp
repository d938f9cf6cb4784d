/*
 * Opens SDL game controllers and owns their handles in a map keyed by SDL's instance id, the
 * device id that callers pass back for rumble and removal. Pads enter the map through on_added(),
 * which open() also runs for those already connected. The phone's vibrator is separate and is
 * opened on its first use.
 */
#include "platform/input/gamepads.h"

#include <SDL.h>

#include <algorithm>

namespace plat {

namespace {

Uint16 motor(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
}

} // namespace

// Handles are closed before the subsystems they belong to, and only subsystems that were started
// are quit.
Gamepads::~Gamepads() {
    for (auto& [device, pad] : _pads) SDL_GameControllerClose(pad);
    if (_haptic) SDL_HapticClose(_haptic);
    if (_haptic_open) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::open() {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    _open = true;
    // Pads present now are announced as added events as well; on_added ignores a pad opened twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) on_added(i);
    return true;
}

// A device index shifts as pads come and go, while the instance id stays with the pad. It is
// looked up before opening, so a repeated announcement returns the same id and leaves one handle
// to close.
int Gamepads::on_added(int device_index) {
    if (!_open || !SDL_IsGameController(device_index)) return -1;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0) return -1;
    if (_pads.count(id)) return id;
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) return -1;
    _pads[id] = pad;
    return id;
}

void Gamepads::on_removed(int device) {
    auto it = _pads.find(device);
    if (it == _pads.end()) return;
    SDL_GameControllerClose(it->second);
    _pads.erase(it);
}

bool Gamepads::rumble(int device, float weak, float strong, int ms) {
    auto it = _pads.find(device);
    if (it == _pads.end() || ms <= 0) return false;
    return SDL_GameControllerRumble(it->second, motor(weak), motor(strong), static_cast<Uint32>(ms)) == 0;
}

bool Gamepads::vibrate_handheld(int ms) {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    if (ms <= 0) return false;
    if (!_haptic_tried) {
        // Set before the attempt, so a phone without a usable vibrator is not probed again on
        // later calls.
        _haptic_tried = true;
        _haptic_open = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (_haptic_open && SDL_NumHaptics() > 0) {
            _haptic = SDL_HapticOpen(0);
            if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
                SDL_HapticClose(_haptic);
                _haptic = nullptr;
            }
        }
    }
    return _haptic && SDL_HapticRumblePlay(_haptic, 1.0f, static_cast<Uint32>(ms)) == 0;
#else
    (void)ms; // a desktop has no handheld to vibrate
    return false;
#endif
}

} // namespace plat
