#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_server.h"
#include "platform/input/input.h"
#include "platform/os/device.h"
#include "platform/os/window.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_draw_list.h"

namespace plat {

class Gui;
class SceneTree;

// The process's devices and its frame loop: one window with its renderer, the input, the device and the
// audio output. Each frame the window's events reach the input and the device, input events the tree did
// not take go to the unhandled-input handler, every fixed tick starts the input's press edges, and after
// the frame update the main world is drawn and the audio listener follows the camera it was drawn from.
class App {
public:
    // Opens the window; null with a reason in `error` when there is no display.
    static std::unique_ptr<App> open(const WindowSettings& settings, std::string* error);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Window& window() { return *_window; }
    Input& input() { return _input; }
    Device& device() { return _device; }
    AudioServer& audio() { return *_audio; }
    Renderer& renderer() { return *_renderer; }

    void set_unhandled_input(std::function<void(const InputEvent&)> handler) {
        _unhandled = std::move(handler);
    }
    // The interface of the running game (in the tree given to run); null for none.
    void set_gui(Gui* gui) { _gui = gui; }

    // One frame's picture: the main world, then the interface over it (when there is one).
    void draw(Node& root);

    // Runs frames until the window closes or the device asks to quit.
    void run(SceneTree& tree);

private:
    explicit App(std::unique_ptr<Window> window);

    std::unique_ptr<Window> _window;
    Input _input;
    Device _device;
    std::unique_ptr<AudioServer> _audio;
    std::unique_ptr<Renderer> _renderer;
    std::function<void(const InputEvent&)> _unhandled;
    Gui* _gui = nullptr;
    CanvasRenderer _canvas;
    CanvasDrawList _canvas_list;
    bool _canvas_failed = false;
};

} // namespace plat
