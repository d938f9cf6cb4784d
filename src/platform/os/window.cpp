#include "platform/os/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string_view>

#include "platform/render/gl_handle.h"

namespace plat {

namespace {

bool g_window_open = false;
// The backend SDL's video is initialised for. Video and the GL library stay loaded for the life of the
// process once a window has been opened: unloading Mesa's drivers at every window close costs time and
// leaves their allocations without a module to name.
DisplayBackend g_video_backend = DisplayBackend::HEADLESS;

bool init_video(DisplayBackend backend, std::string* error) {
    if (g_video_backend == backend) return true;
    if (g_video_backend != DisplayBackend::HEADLESS) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_video_backend = DisplayBackend::HEADLESS;
    }
    // The driver is chosen here, above any environment setting: the offscreen backend must never open a
    // real window, and the real one must never fall back to an invisible one.
    if (backend == DisplayBackend::OFFSCREEN) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        // SDL falls back to its invisible drivers when no display answers; name the real ones only.
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            drivers += (drivers.empty() ? "" : ",") + name;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no display available (") + SDL_GetError() + ")";
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        *error = std::string("no OpenGL library (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_video_backend = backend;
    return true;
}

Uint32 fullscreen_flags(WindowMode mode) {
    switch (mode) {
    case WindowMode::FULLSCREEN:
        return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::BORDERLESS:
        return SDL_WINDOW_BORDERLESS;
    case WindowMode::WINDOWED:
        break;
    }
    return 0;
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* error) {
    if (g_window_open) {
        if (error) *error = "a window is already open";
        return nullptr;
    }
    // SDL's offscreen driver asked for by name (SDL_VIDEODRIVER=offscreen, as a check of an installed game
    // on a machine without a display does) draws offscreen. Any other driver setting is overridden as
    // before, so a real window never falls back to an invisible one by itself.
    WindowSettings chosen = settings;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (chosen.backend == DisplayBackend::WINDOW && asked && std::string_view(asked) == "offscreen")
        chosen.backend = DisplayBackend::OFFSCREEN;
    std::unique_ptr<Window> window(new Window(chosen));
    if (!window->_open(error)) return nullptr;
    g_window_open = true;
    return window;
}

bool Window::_open(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (_settings.backend == DisplayBackend::HEADLESS) return true;

    std::string why;
    if (!init_video(_settings.backend, &why)) return fail(why);
    _sdl_video = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen_flags(_settings.mode);
    if (_settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    _window = SDL_CreateWindow(_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               _settings.size.x, _settings.size.y, flags);
    if (!_window) return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
    _gl_context = SDL_GL_CreateContext(_window);
    if (!_gl_context) return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    if (SDL_GL_MakeCurrent(_window, _gl_context) != 0 || epoxy_gl_version() < 33) {
        return fail("no OpenGL 3.3 core context");
    }
    GlHandle::context_created();
    set_vsync(_settings.vsync);
    _update_size();
    return true;
}

Window::~Window() {
    if (_gl_context) {
        GlHandle::context_destroyed();
        SDL_GL_DeleteContext(_gl_context);
    }
    if (_window) SDL_DestroyWindow(_window);
    g_window_open = false;
}

bool Window::set_mode(WindowMode mode) {
    if (!_window) {
        _settings.mode = mode;
        return true;
    }
    bool ok = true;
    if (mode == WindowMode::FULLSCREEN) {
        ok = SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else {
        ok = SDL_SetWindowFullscreen(_window, 0) == 0;
        SDL_SetWindowBordered(_window, mode == WindowMode::BORDERLESS ? SDL_FALSE : SDL_TRUE);
        if (mode == WindowMode::BORDERLESS) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_window), &bounds) == 0) {
                SDL_SetWindowPosition(_window, bounds.x, bounds.y);
                SDL_SetWindowSize(_window, bounds.w, bounds.h);
            }
        }
    }
    if (ok) _settings.mode = mode;
    _update_size();
    return ok;
}

bool Window::set_vsync(bool on) {
    _settings.vsync = on;
    if (!_gl_context) return true;
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::set_title(const std::string& title) {
    _settings.title = title;
    if (_window) SDL_SetWindowTitle(_window, title.c_str());
}

void Window::poll_events() {
    if (!_sdl_video) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A listener may add or remove listeners; walk a copy.
        auto listeners = _listeners;
        for (auto& [id, listener] : listeners) listener(event);
        if (event.type == SDL_QUIT) _quit_requested = true;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) _quit_requested = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) _update_size();
        }
    }
}

int Window::add_event_listener(EventListener listener) {
    int id = _next_listener_id++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::remove_event_listener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void Window::clear(const Color& color) {
    if (!_gl_context) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _size.x, _size.y);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::swap_buffers() {
    if (_window && _gl_context) SDL_GL_SwapWindow(_window);
}

void Window::finish() {
    if (_gl_context) glFinish();
}

void Window::_update_size() {
    if (!_window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    if (w > 0 && h > 0) _size = Vec2i(w, h);
}

} // namespace plat
