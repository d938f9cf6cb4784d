#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

union SDL_Event;
struct SDL_Window;

namespace plat {

// How the program meets the screen, chosen at start.
// WINDOW: a real window with OpenGL. OFFSCREEN: SDL's offscreen video driver, real OpenGL through EGL with
// no display (screenshot tests). HEADLESS: no video and no GL at all; the scene still works as data.
enum class DisplayBackend { WINDOW, OFFSCREEN, HEADLESS };

enum class WindowMode { WINDOWED, FULLSCREEN, BORDERLESS };

struct WindowSettings {
    DisplayBackend backend = DisplayBackend::WINDOW;
    std::string title = "Quillvarton";
    Vec2i size{1280, 720};
    WindowMode mode = WindowMode::WINDOWED;
    bool vsync = true;
    bool resizable = true;
};

// The window, its OpenGL 3.3 core context and the SDL event pump. Only one is open at a time.
class Window {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // Opens the window and makes its context current. Null when it cannot be had (no display, no
    // OpenGL 3.3 core), with the reason in `error`. A WINDOW request draws offscreen when the environment
    // names SDL's offscreen driver (SDL_VIDEODRIVER=offscreen).
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    DisplayBackend backend() const { return _settings.backend; }
    bool has_gl() const { return _gl_context != nullptr; }
    // The drawable size in pixels (the headless backend keeps the size it was given).
    Vec2i size() const { return _size; }

    WindowMode mode() const { return _settings.mode; }
    // Fullscreen takes the desktop's resolution; borderless is a window without decorations that covers
    // the display. False when the display refused the mode.
    bool set_mode(WindowMode mode);
    bool vsync() const { return _settings.vsync; }
    // False when the driver cannot change the swap interval.
    bool set_vsync(bool on);
    void set_title(const std::string& title);

    // Hands every pending event to the listeners in the order they were added, then notes window closing
    // and resizing. Listeners are the way input and device code is fed.
    void poll_events();
    int add_event_listener(EventListener listener);
    void remove_event_listener(int id);

    bool quit_requested() const { return _quit_requested; }
    void request_quit() { _quit_requested = true; }

    // Clears the default framebuffer, the whole drawable, to one colour.
    void clear(const Color& color);
    // Shows the frame drawn into the default framebuffer.
    void swap_buffers();
    // Waits until the GPU has carried out everything asked of it, so a benchmark times whole frames.
    void finish();

private:
    explicit Window(const WindowSettings& settings) : _settings(settings), _size(settings.size) {}
    bool _open(std::string* error);
    void _update_size();

    WindowSettings _settings;
    Vec2i _size;
    SDL_Window* _window = nullptr;
    void* _gl_context = nullptr;
    bool _sdl_video = false;
    bool _quit_requested = false;
    int _next_listener_id = 1;
    std::vector<std::pair<int, EventListener>> _listeners;
};

} // namespace plat
