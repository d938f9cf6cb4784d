#include "platform/nav/astar_grid_2d.h"

#include <algorithm>
#include <cmath>

namespace plat {

static constexpr double SQRT2 = 1.4142135623730951;

namespace {

struct Step {
    int dx, dy;
};

// Straight steps first, then diagonals, each clockwise from north (y grows southward).
constexpr Step STEPS[8] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

} // namespace

void AStarGrid2D::resize(int width, int height) {
    if (width < 0 || height < 0) width = height = 0;
    _width = width;
    _height = height;
    size_t n = size_t(width) * size_t(height);
    _solid.assign(n, 0);
    _weight.assign(n, 1.0f);
    _stamp.assign(n, 0);
    _closed.assign(n, 0);
    _cost.assign(n, 0.0);
    _parent.assign(n, -1);
    _open.clear();
    _open.reserve(n);
    _query = 0;
}

bool AStarGrid2D::is_in_bounds(Vec2i cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < _width && cell.y < _height;
}

void AStarGrid2D::set_solid(Vec2i cell, bool solid) {
    if (is_in_bounds(cell)) _solid[index(cell)] = solid ? 1 : 0;
}

bool AStarGrid2D::is_solid(Vec2i cell) const {
    return !is_in_bounds(cell) || _solid[index(cell)] != 0;
}

void AStarGrid2D::set_weight(Vec2i cell, float weight) {
    if (is_in_bounds(cell) && std::isfinite(weight) && weight > 0.0f) _weight[index(cell)] = weight;
}

float AStarGrid2D::weight(Vec2i cell) const {
    return is_in_bounds(cell) ? _weight[index(cell)] : 0.0f;
}

double AStarGrid2D::estimate(int cell, Vec2i to) const {
    int dx = std::abs(cell % _width - to.x);
    int dy = std::abs(cell / _width - to.y);
    int lo = std::min(dx, dy), hi = std::max(dx, dy);
    return double(hi - lo) + SQRT2 * double(lo);
}

int AStarGrid2D::search(Vec2i from, Vec2i to, bool allow_partial) const {
    if (!is_in_bounds(from) || !is_in_bounds(to)) return -1;
    if (++_query == 0) {
        // The stamp wrapped round: forget every old stamp.
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _query = 1;
    }
    // The heap's front is the entry to expand next: lowest f, then lowest h, then the earliest pushed.
    auto later = [](const Entry& a, const Entry& b) {
        if (a.f != b.f) return a.f > b.f;
        if (a.h != b.h) return a.h > b.h;
        return a.order > b.order;
    };
    const int start = index(from);
    const int goal = index(to);
    uint32_t order = 0;
    _open.clear();
    _stamp[start] = _query;
    _closed[start] = 0;
    _cost[start] = 0.0;
    _parent[start] = -1;
    const double start_h = estimate(start, to);
    _open.push_back(Entry{start_h, start_h, order++, start});

    int best = start;
    double best_h = start_h;
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), later);
        Entry e = _open.back();
        _open.pop_back();
        if (_closed[e.cell]) continue; // a stale entry of a cell reached again more cheaply
        _closed[e.cell] = 1;
        if (e.cell == goal) return goal;
        if (e.h < best_h) {
            best_h = e.h;
            best = e.cell;
        }
        const int cx = e.cell % _width, cy = e.cell / _width;
        for (const Step& s : STEPS) {
            const int nx = cx + s.dx, ny = cy + s.dy;
            if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) continue;
            const int n = ny * _width + nx;
            if (_solid[n]) continue;
            const bool diagonal = s.dx != 0 && s.dy != 0;
            if (diagonal && (_solid[cy * _width + nx] || _solid[ny * _width + cx])) continue;
            const double g = _cost[e.cell] + (diagonal ? SQRT2 : 1.0) * double(_weight[n]);
            if (_stamp[n] == _query) {
                if (_closed[n] || g >= _cost[n]) continue;
            } else {
                _stamp[n] = _query;
                _closed[n] = 0;
            }
            _cost[n] = g;
            _parent[n] = e.cell;
            const double h = estimate(n, to);
            _open.push_back(Entry{g + h, h, order++, n});
            std::push_heap(_open.begin(), _open.end(), later);
        }
    }
    return allow_partial ? best : -1;
}

size_t AStarGrid2D::path_length(int last) const {
    size_t n = 0;
    for (int c = last; c != -1; c = _parent[c]) ++n;
    return n;
}

std::vector<Vec2i> AStarGrid2D::find_cell_path(Vec2i from, Vec2i to, bool allow_partial) const {
    int last = search(from, to, allow_partial);
    if (last < 0) return {};
    std::vector<Vec2i> path(path_length(last));
    size_t i = path.size();
    for (int c = last; c != -1; c = _parent[c]) path[--i] = Vec2i(c % _width, c / _width);
    return path;
}

std::vector<Vec2> AStarGrid2D::find_point_path(Vec2i from, Vec2i to, bool allow_partial) const {
    int last = search(from, to, allow_partial);
    if (last < 0) return {};
    std::vector<Vec2> path(path_length(last));
    size_t i = path.size();
    for (int c = last; c != -1; c = _parent[c]) path[--i] = cell_position(Vec2i(c % _width, c / _width));
    return path;
}

} // namespace plat
