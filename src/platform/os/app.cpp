/*
 * Opens the window, creates the audio and renderer, and runs a scene tree through three hooks. The
 * input hook polls the window, whose listener fills the input and the device, then offers each
 * event to the interface before the unhandled handler. The draw hook renders, presents the picture
 * and updates the audio.
 */
#include "platform/os/app.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/scene/camera_3d.h"
#include "platform/ui/gui.h"

namespace plat {

std::unique_ptr<App> App::open(const WindowSettings& settings, std::string* error) {
    auto window = Window::open(settings, error);
    if (!window) return nullptr;
    return std::unique_ptr<App>(new App(std::move(window)));
}

App::App(std::unique_ptr<Window> window)
    : _window(std::move(window)), _audio(std::make_unique<AudioServer>()),
      _renderer(std::make_unique<Renderer>()) {
    // The listener captures this, so the App must stay at one address; it can't be copied and is
    // handed out by pointer.
    _window->add_event_listener([this](const SDL_Event& event) {
        _input.feed_sdl_event(event);
        _device.feed_sdl_event(event);
    });
    _input.open_gamepads();
}

// The renderer's GPU objects go before the window that holds their context.
App::~App() {
    _renderer.reset();
    _audio.reset();
}

void App::run(SceneTree& tree) {
    // The hooks capture this by reference, so they see the value the loop sets before each
    // run_frame.
    double real_dt = 0.0;
    tree.set_input_hook([&] {
        _window->poll_events();
        const Vec2 size = Vec2(_window->size());
        if (_gui) {
            _gui->set_size(Gui::size_for_window(_window->size()));
            _input.set_ui_mapping(size, _gui->size());
        } else {
            _input.set_ui_mapping(size, Camera3D::ui_size_for(size));
        }
        for (const InputEvent& event : _input.take_events()) {
            if (_gui && _gui->push_input(event)) continue;
            if (_unhandled) _unhandled(event);
        }
        if (_gui) _gui->process(real_dt);
    });
    tree.set_tick_hook([&] { _input.begin_tick(); });
    tree.set_draw_hook([&] {
        draw(*tree.root());
        _window->swap_buffers();
        // Read after drawing, so the listener matches the camera of this picture; with no main
        // camera it keeps its last place.
        if (Camera3D* camera = _renderer->main_camera()) _audio->set_listener(camera->global_transform());
        _audio->update(real_dt);
    });
    uint64_t last = ticks_usec();
    // Quit is tested between frames, so the frame that receives the request still finishes.
    while (!_window->quit_requested() && !_device.is_quit_requested()) {
        const uint64_t now = ticks_usec();
        real_dt = double(now - last) / 1e6;
        last = now;
        tree.run_frame(real_dt);
    }
    // The hooks refer to locals of this function and must be gone before it returns, since the
    // tree lives on.
    tree.set_input_hook(nullptr);
    tree.set_tick_hook(nullptr);
    tree.set_draw_hook(nullptr);
}

void App::draw(Node& root) {
    _renderer->draw_frame(root, _window->size());
    // A failed canvas setup is remembered, so it is tried and logged once rather than every frame.
    if (!_gui || _canvas_failed) return;
    if (!_canvas.is_ready()) {
        std::string error;
        if (!_canvas.init(&error)) {
            _canvas_failed = true;
            log_warning("the interface cannot be drawn: " + error);
            return;
        }
        _canvas.set_viewport_texture_lookup(
            [this](const Viewport3D* viewport) { return _renderer->viewport_texture(*viewport); });
    }
    _gui->set_size(Gui::size_for_window(_window->size()));
    _canvas_list.clear();
    _gui->draw(_canvas_list);
    _canvas.draw(_canvas_list, _gui->size(), _window->size());
}

} // namespace plat
