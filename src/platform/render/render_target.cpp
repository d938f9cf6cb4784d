/*
 * Makes, binds and reads back off-screen framebuffers, and reads back the window's own. ensure()
 * comes first, because bind() and read_back() use the framebuffer and size it stored. Both
 * read-backs share read_pixels(), which reads whatever read framebuffer and buffer its caller has
 * just selected.
 */
#include "platform/render/render_target.h"

#include <epoxy/gl.h>

namespace plat {

bool RenderTarget::ensure(Vec2i size, Format format, bool with_depth) {
    // An unchanged target returns here, so calling this every frame allocates nothing.
    if (is_ready() && _size == size && _format == format && _with_depth == with_depth) return true;
    _framebuffer.reset();
    _color.reset();
    _depth.reset();
    // The old objects are already gone by now, so a zero or negative size leaves the target not
    // ready.
    if (size.x <= 0 || size.y <= 0) return false;
    _size = size;
    _format = format;
    _with_depth = with_depth;

    _color = GlHandle(GlHandle::Kind::TEXTURE);
    glBindTexture(GL_TEXTURE_2D, _color.id());
    if (format == Format::RGBA16F) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size.x, size.y, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // The texture has only level 0, and GL's default minifying filter expects mipmaps, without
    // which it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    _framebuffer = GlHandle(GlHandle::Kind::FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color.id(), 0);
    if (with_depth) {
        _depth = GlHandle(GlHandle::Kind::RENDERBUFFER);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth.id());
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The default framebuffer is left bound even on success, so callers bind() before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // With no framebuffer is_ready() is false, so the next call tries again even at the same
        // size.
        _framebuffer.reset();
        _color.reset();
        _depth.reset();
    }
    return complete;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.id());
    glViewport(0, 0, _size.x, _size.y);
}

namespace {

Image read_pixels(Vec2i size) {
    Image image = Image::create(size.x, size.y);
    if (image.is_empty()) return image;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Float targets are clamped to 0..1 here: a channel of 2.5 reads as 255.
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // GL returns the bottom row first.
    image.flip_y();
    return image;
}

} // namespace

Image RenderTarget::read_back() const {
    if (!is_ready()) return Image();
    // Only the read binding changes, so the draw framebuffer stays as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer.id());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Image image = read_pixels(_size);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

Image read_default_framebuffer(Vec2i size) {
    if (GlHandle::context_generation() == 0) return Image();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return read_pixels(size);
}

} // namespace plat
