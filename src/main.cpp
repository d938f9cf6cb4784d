#include <cstdio>
#include <string>

#include <epoxy/gl.h>

#include "platform/os/version.h"
#include "platform/os/window.h"

int main() {
    std::printf("Quillvarton %s\n", plat::app_version().c_str());
    std::string error;
    auto window = plat::Window::open(plat::WindowSettings{}, &error);
    if (!window) {
        std::fprintf(stderr, "Quillvarton cannot start: %s.\n", error.c_str());
        return 1;
    }
    while (!window->quit_requested()) {
        window->poll_events();
        plat::Vec2i size = window->size();
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->swap_buffers();
    }
    return 0;
}
