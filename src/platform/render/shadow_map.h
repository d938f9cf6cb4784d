#pragma once

#include "platform/math/math.h"
#include "platform/render/gl_handle.h"

namespace plat {

// The depth texture of the directional light's orthographic shadow, sampled with hardware depth
// comparison (filtered, so edges are softened over one texel). Outside the map everything is lit.
class ShadowMap {
public:
    // Makes (or remakes at a new size) the texture; false when the driver refused.
    bool ensure(int size);
    bool is_ready() const { return _framebuffer.is_valid(); }
    int size() const { return _size; }
    unsigned texture() const { return _depth.id(); }
    // Binds it for the shadow pass, clears it and sets the viewport.
    void begin_pass() const;

private:
    int _size = 0;
    GlHandle _framebuffer;
    GlHandle _depth;
};

} // namespace plat
