/*
 * Answers questions about the platform, touch and display through SDL, and turns SDL events into a
 * quit flag and signals. It also keeps the launch link found on the command line.
 */
#include "platform/os/device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/launch_link.h"

namespace plat {

std::string Device::os_name() {
    return SDL_GetPlatform();
}

bool Device::is_phone() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#else
    return false;
#endif
}

bool Device::has_touch_screen() const {
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
        SDL_TouchID id = SDL_GetTouchDevice(i);
        // Only a direct device is a screen touched where it shows; trackpads report other types.
        // SDL returns id 0 for an invalid index.
        if (id != 0 && SDL_GetTouchDeviceType(id) == SDL_TOUCH_DEVICE_DIRECT) return true;
    }
    return false;
}

bool Device::is_headless() const {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
            return true;
        return SDL_GetNumVideoDisplays() < 1;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // Before video starts, the environment decides on desktop Linux; a variable set to empty text
    // counts as unset.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

float Device::content_scale(int display) const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 1.0f;
    float ddpi = 0.0f, hdpi = 0.0f, vdpi = 0.0f;
    // Writing the test as !(hdpi > 0) also catches NaN, which fails every comparison.
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0 || !(hdpi > 0.0f) || !std::isfinite(hdpi))
        return 1.0f;
    // 96 dpi counts as scale 1, rounded to quarters: 160 dpi gives 1.67, which becomes 1.75.
    float scale = std::round(hdpi / 96.0f * 4.0f) / 4.0f;
    return std::clamp(scale, 0.5f, 4.0f);
}

void Device::feed_sdl_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        _quit = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        resumed.emit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_in.emit();
        break;
    default:
        break;
    }
}

void Device::take_command_line(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program name; a null entry becomes empty text, as a string can't be
    // built from null.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    if (auto link = launch_link_from_arguments(arguments)) _pending_link = *link;
}

} // namespace plat
