#pragma once

#include <array>

namespace plat {

// What the renderer drew for one viewport in one frame (every pass counted: shadow, opaque, outline,
// transparent). The renderer fills it; the debug line shows it.
struct RenderStats {
    // The passes counted apart: the shadow map, the objects themselves (opaque and transparent), and the
    // opaque objects' next passes (the ink outlines).
    enum Pass { SHADOW, MAIN, OUTLINE, PASS_COUNT };
    struct PassCount {
        int draw_calls = 0;
        int primitives = 0;
    };

    int draw_calls = 0;
    int primitives = 0; // triangles
    int objects = 0;    // mesh instances and multi-mesh instances drawn
    std::array<PassCount, PASS_COUNT> passes{};

    void count_draw(Pass pass, int triangles) {
        ++draw_calls;
        primitives += triangles;
        ++passes[pass].draw_calls;
        passes[pass].primitives += triangles;
    }

    RenderStats& operator+=(const RenderStats& o) {
        draw_calls += o.draw_calls;
        primitives += o.primitives;
        objects += o.objects;
        for (int p = 0; p < PASS_COUNT; ++p) {
            passes[p].draw_calls += o.passes[p].draw_calls;
            passes[p].primitives += o.passes[p].primitives;
        }
        return *this;
    }
};

} // namespace plat
