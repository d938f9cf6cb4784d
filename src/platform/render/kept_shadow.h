#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/shadow_map.h"

namespace plat {

// The shadow of what stays put (ground props, castles, trees), kept between frames, and the map the frame
// samples: the kept one with the moving things drawn over it. The light's view is fitted a quarter larger
// than the camera needs, so it serves while the camera moves; the fixed casters are drawn again only when
// the needed view leaves it, the light turns, or a fixed caster changes: into the frame map that frame and
// into the kept map the next, so no one frame draws them twice. Each frame the frame map gets the kept
// depths back where the moving things stood and they are drawn at their new places.
class KeptShadow {
public:
    // How much larger than needed the light's view is made, on each side together.
    static constexpr float MARGIN = 1.25f;

    // The light's view box, in the light's own space (x and y across, near and far along it).
    struct View {
        Vec3 direction{0.0f};
        float x = 0.0f, y = 0.0f, size = 0.0f;
        float near = 0.0f, far = 0.0f;
    };

    // Makes (or remakes at a new size, forgetting what they held) the maps; false when the driver refused.
    bool ensure(int size);
    // The map of the fixed casters alone.
    ShadowMap& map() { return _map; }
    const ShadowMap& map() const { return _map; }
    // The map shadows are read from.
    ShadowMap& frame_map() { return _frame_map; }
    const ShadowMap& frame_map() const { return _frame_map; }
    const View& view() const { return _view; }
    // Whether the kept view still serves a needed one: the same light, holding the needed square and depth
    // range, and not so much larger that its texels grow coarse.
    bool serves(const View& needed) const;
    // Takes a new view; its map must be drawn again.
    void refit(const View& view);
    // Whether the frame map holds the fixed casters of that signature in the current view.
    bool holds(uint64_t fixed_signature) const { return _drawn && _signature == fixed_signature; }
    // The frame map was cleared and drawn with the fixed casters of that signature; the kept map is to be
    // drawn with them next frame.
    void mark_drawn(uint64_t fixed_signature);
    // Whether the kept map still waits for the fixed casters the frame map holds.
    bool kept_pending() const { return _drawn && _kept_pending; }
    // The kept map was cleared and drawn with them.
    void mark_kept_drawn() { _kept_pending = false; }
    // Binds the frame map for this frame's moving casters, which cover `regions`, and gives where the last
    // frame's moving casters were (nowhere once the fixed casters were drawn again): there the kept depths
    // must be copied back before the moving casters are drawn.
    std::vector<ShadowMap::Region> begin_moving_pass(const std::vector<ShadowMap::Region>& regions);

private:
    ShadowMap _map;
    ShadowMap _frame_map;
    View _view;
    bool _fitted = false;
    bool _drawn = false;
    bool _kept_pending = false;
    uint64_t _signature = 0;
    // Where the last frame's moving casters drew into the frame map, which is the kept map elsewhere.
    std::vector<ShadowMap::Region> _moving;
};

} // namespace plat
