#pragma once

#include "platform/math/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// A uniform grid over the ground plane (x, z as the rectangle's x, y) that finds which of a fixed set of
// rectangles may touch an area. Built once from the full set; a query allocates nothing once its output
// vector has grown. Not thread-safe: queries share a stamp buffer.
class BroadphaseGrid {
public:
    // At most this many cells per side; a larger set of rectangles gets coarser cells.
    static constexpr int MAX_CELLS_PER_SIDE = 512;

    // Rectangles must be finite; item i is rects[i].
    void build(std::span<const Rect2> rects, float cell_size);
    void clear();
    int item_count() const { return static_cast<int>(_rects.size()); }

    // Replaces `out` with the items whose rectangle overlaps `area` (touching counts), each once, in
    // ascending order.
    void query(const Rect2& area, std::vector<uint32_t>& out) const;

    // The overlap test of a query: the rectangle against the area from lo to hi, touching counts.
    static bool touches(const Rect2& r, Vec2 lo, Vec2 hi) {
        return !(r.position.x > hi.x || r.end().x < lo.x || r.position.y > hi.y || r.end().y < lo.y);
    }

private:
    int _cell_x(float x) const;
    int _cell_y(float y) const;

    Vec2 _origin{0.0f};
    float _cell = 1.0f;
    int _cols = 0;
    int _rows = 0;
    std::vector<Rect2> _rects;
    std::vector<uint32_t> _cell_start; // per cell, the first entry in _entries; one extra at the end
    std::vector<uint32_t> _entries;
    mutable std::vector<uint32_t> _stamp;
    mutable uint32_t _query = 0;
};

} // namespace plat
