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
    // A square's texel columns and rows [x0, x1) x [y0, y1).
    struct Region {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        Region merged(const Region& o) const;
    };
    // The texels a box in the light's clip space (x and y from -1 to 1) covers, a texel more all round,
    // limited to the map.
    Region region_of(Vec2 clip_lo, Vec2 clip_hi) const;

    // Binds it for a shadow pass and sets the viewport; `clear` empties it first.
    void begin_pass(bool clear);
    // Whether a shader reads its depths as they are (for copying them) or compared with a reference; binds
    // it to the active texture unit.
    void set_compare(bool compare) const;

private:
    int _size = 0;
    GlHandle _framebuffer;
    GlHandle _depth;
};

} // namespace plat
