#pragma once

#include <string>

#include "platform/core/signal.h"

union SDL_Event;

namespace plat {

// What the program knows of the device it runs on, and the requests the system makes of it: quitting,
// resuming, focus, and the link it was started with.
class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The operating system's name as SDL reports it: "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
    static std::string os_name();
    // A mobile system (phone or tablet); false on every desktop.
    static bool is_phone();

    // Whether the system reports a touch screen (needs the window's video subsystem; false before it).
    bool has_touch_screen() const;
    // No display to show a window on: the window runs on the offscreen or dummy driver or found no
    // display, or, before any window, the environment names no display (X11 or Wayland).
    bool is_headless() const;
    // The display's scale for its contents: its pixel density over 96 dpi, in quarter steps from 0.5 to
    // 4; 1 when unknown.
    float content_scale(int display = 0) const;

    // The game asks to end; the main loop ends its frame and quits. A window close does the same.
    void request_quit() { _quit = true; }
    bool is_quit_requested() const { return _quit; }

    // Takes the window's events: quitting, the app coming back to the foreground, and window focus.
    void feed_sdl_event(const SDL_Event& event);
    Signal<> resumed;
    Signal<> focus_in;

    // The program's command line (argv[0] is the program). Only a single join link argument is kept, as
    // the pending link; anything else is ignored.
    void take_command_line(int argc, const char* const* argv);
    // The link the game has not handled yet; empty when none.
    const std::string& pending_link() const { return _pending_link; }
    void clear_pending_link() { _pending_link.clear(); }

private:
    bool _quit = false;
    std::string _pending_link;
};

} // namespace plat
