/*
 * Sorts rectangles into grid cells held as two flat arrays, so a query tests only the items listed
 * in the cells its area covers. Building copies the rectangles, sizes the grid and fills both
 * arrays; a query maps its area through the same clamped cell functions, then runs the exact
 * overlap test.
 */
#include "platform/physics/broadphase_grid.h"

#include <algorithm>
#include <cmath>

namespace plat {

void BroadphaseGrid::clear() {
    _rects.clear();
    _cell_start.clear();
    _entries.clear();
    _stamp.clear();
    _cols = _rows = 0;
}

namespace {

// floor(v) clamped to 0..last, without a call to floor.
int floor_clamped(float v, int last) {
    // Written negated so that NaN lands in cell 0 too; clamping before the cast keeps the value
    // within int range.
    if (!(v >= 0.0f)) return 0;
    if (v >= float(last)) return last;
    return static_cast<int>(v);
}

} // namespace

int BroadphaseGrid::_cell_x(float x) const {
    return floor_clamped((x - _origin.x) / _cell, _cols - 1);
}

int BroadphaseGrid::_cell_y(float y) const {
    return floor_clamped((y - _origin.y) / _cell, _rows - 1);
}

void BroadphaseGrid::build(std::span<const Rect2> rects, float cell_size) {
    clear();
    if (rects.empty()) return;
    _rects.assign(rects.begin(), rects.end());
    Rect2 bounds = _rects[0];
    for (const Rect2& r : _rects) bounds = bounds.merged(r);
    float longest = std::max(bounds.size.x, bounds.size.y);
    // The cell grows when the set is too wide: 2048 units with a cell_size of 2 gives cells of 4.
    // The 1e-3 keeps later divisions defined when all rectangles share one point and cell_size is
    // 0.
    _cell = std::max({cell_size, longest / MAX_CELLS_PER_SIDE, 1e-3f});
    _origin = bounds.position;
    _cols = clamp(static_cast<int>(std::floor(bounds.size.x / _cell)) + 1, 1, MAX_CELLS_PER_SIDE + 1);
    _rows = clamp(static_cast<int>(std::floor(bounds.size.y / _cell)) + 1, 1, MAX_CELLS_PER_SIDE + 1);

    // Two passes: count the entries of each cell, then fill them in item order.
    _cell_start.assign(static_cast<size_t>(_cols) * _rows + 1, 0);
    for (const Rect2& r : _rects) {
        int x0 = _cell_x(r.position.x), x1 = _cell_x(r.end().x);
        int y0 = _cell_y(r.position.y), y1 = _cell_y(r.end().y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++_cell_start[static_cast<size_t>(y) * _cols + x + 1];
    }
    // Counts were stored one place late, so the running sum turns 0, 2, 0, 3 into the starts 0, 2,
    // 2, 5, the last being the total.
    for (size_t i = 1; i < _cell_start.size(); ++i) _cell_start[i] += _cell_start[i - 1];
    _entries.assign(_cell_start.back(), 0);
    // Write positions that advance as cells fill; _cell_start itself must keep the starts for
    // queries.
    std::vector<uint32_t> fill(_cell_start.begin(), _cell_start.end() - 1);
    for (uint32_t i = 0; i < _rects.size(); ++i) {
        const Rect2& r = _rects[i];
        int x0 = _cell_x(r.position.x), x1 = _cell_x(r.end().x);
        int y0 = _cell_y(r.position.y), y1 = _cell_y(r.end().y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) _entries[fill[static_cast<size_t>(y) * _cols + x]++] = i;
    }
    _stamp.assign(_rects.size(), 0);
    _query = 0;
}

void BroadphaseGrid::query(const Rect2& area, std::vector<uint32_t>& out) const {
    out.clear();
    if (_rects.empty()) return;
    Vec2 lo = area.position, hi = area.end();
    if (!is_finite(lo) || !is_finite(hi)) return;
    auto overlaps = [&](const Rect2& r) { return touches(r, lo, hi); };
    int x0 = _cell_x(lo.x), x1 = _cell_x(hi.x);
    int y0 = _cell_y(lo.y), y1 = _cell_y(hi.y);
    if (x0 == x1 && y0 == y1) {
        // Most queries (a fighter's step) stay in one cell, which lists each item once and in order:
        // nothing to mark or sort.
        size_t cell = static_cast<size_t>(y0) * _cols + x0;
        for (uint32_t e = _cell_start[cell]; e < _cell_start[cell + 1]; ++e)
            if (overlaps(_rects[_entries[e]])) out.push_back(_entries[e]);
        return;
    }
    // A new number per query makes old stamps stale without clearing them. When it wraps to 0 the
    // stamps are reset, or leftover ones could match again and hide items.
    if (++_query == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _query = 1;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            size_t cell = static_cast<size_t>(y) * _cols + x;
            for (uint32_t e = _cell_start[cell]; e < _cell_start[cell + 1]; ++e) {
                uint32_t item = _entries[e];
                if (_stamp[item] == _query) continue;
                _stamp[item] = _query;
                if (overlaps(_rects[item])) out.push_back(item);
            }
        }
    }
    // Cells are walked row by row, so items were found out of order.
    std::sort(out.begin(), out.end());
}

} // namespace plat
