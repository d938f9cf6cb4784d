#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/image/image.h"
#include "platform/os/window.h"

// Opens one offscreen window (real OpenGL through EGL, no display) for a whole suite; every test of the
// suite skips with the reason when the machine cannot give one.
class OffscreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        plat::WindowSettings settings;
        settings.backend = plat::DisplayBackend::OFFSCREEN;
        settings.size = plat::Vec2i(256, 256);
        settings.vsync = false;
        _window = plat::Window::open(settings, &_error);
    }
    static void TearDownTestSuite() { _window.reset(); }

    void SetUp() override {
        if (!_window) GTEST_SKIP() << "no offscreen OpenGL 3.3 core context: " << _error;
    }

    static plat::Window& window() { return *_window; }

    // Keeps the image for a person to look at.
    static void save_artifact(const plat::Image& image, const std::string& name) {
        EXPECT_TRUE(image.save_png(std::string(QV_ARTIFACT_DIR) + "/" + name + ".png")) << name;
    }

    // True when every channel is within `tolerance` (0..1 scale) of the expected colour.
    static ::testing::AssertionResult near_color(const plat::Image& image, int x, int y,
                                                 const plat::Color& expected, float tolerance = 0.02f) {
        plat::Color c = image.get_pixel(x, y);
        bool ok = std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
                  std::abs(c.b - expected.b) <= tolerance && std::abs(c.a - expected.a) <= tolerance;
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #" << c.to_hex(true)
                                             << ", expected #" << expected.to_hex(true);
    }

    static inline std::unique_ptr<plat::Window> _window;
    static inline std::string _error;
};
