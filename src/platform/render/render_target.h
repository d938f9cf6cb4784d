#pragma once

#include "platform/image/image.h"
#include "platform/math/math.h"
#include "platform/render/gl_handle.h"

namespace plat {

// An off-screen framebuffer: one colour texture (8-bit RGBA, or 16-bit float RGBA for HDR) and
// optionally a depth buffer.
class RenderTarget {
public:
    enum class Format { RGBA8, RGBA16F };

    // Makes (or remakes, when the size or format changed) the framebuffer; false when the driver refused.
    bool ensure(Vec2i size, Format format, bool with_depth);
    bool is_ready() const { return _framebuffer.is_valid(); }
    Vec2i size() const { return _size; }
    unsigned framebuffer() const { return _framebuffer.id(); }
    unsigned color_texture() const { return _color.id(); }

    // Binds it for drawing and sets the viewport to its size.
    void bind() const;
    // Reads the colour back into an image, top row first. Empty when the target is not ready.
    Image read_back() const;

private:
    Vec2i _size{0, 0};
    Format _format = Format::RGBA8;
    bool _with_depth = false;
    GlHandle _framebuffer;
    GlHandle _color;
    GlHandle _depth;
};

// Reads the window's default framebuffer back into an image, top row first.
Image read_default_framebuffer(Vec2i size);

} // namespace plat
