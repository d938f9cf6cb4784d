#pragma once

namespace plat {

// What the renderer drew for one viewport in one frame (every pass counted: shadow, opaque, outline,
// transparent). The renderer fills it; the debug line shows it.
struct RenderStats {
    int draw_calls = 0;
    int primitives = 0; // triangles
    int objects = 0;    // mesh instances and multi-mesh instances drawn

    RenderStats& operator+=(const RenderStats& o) {
        draw_calls += o.draw_calls;
        primitives += o.primitives;
        objects += o.objects;
        return *this;
    }
};

} // namespace plat
