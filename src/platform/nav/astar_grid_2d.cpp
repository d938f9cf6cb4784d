/*
 * Finds paths on a weighted eight-neighbour grid. The grid keeps a byte per cell with the steps
 * that may leave it; resize fills these bytes and set_solid refreshes them, so the search's inner
 * loop needs no bounds or corner tests. A search is started, run until it ends or its budget is
 * spent, and its path is then read by following parents back from the last cell. The grid's own
 * blocking queries drive one shared search object in the same way, so each query overwrites the
 * state of the one before.
 */
#include "platform/nav/astar_grid_2d.h"

#include <algorithm>
#include <bit>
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
    _steps.resize(n);
    // A step becomes one addition to the cell index: on a grid 10 wide, step 4, (1, -1), is -10 +
    // 1 = -9.
    for (int k = 0; k < 8; ++k) _step_offset[k] = STEPS[k].dy * width + STEPS[k].dx;
    // This comes last because steps_from reads the new size and the solid flags.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) _steps[size_t(index(Vec2i(x, y)))] = steps_from(Vec2i(x, y));
}

uint8_t AStarGrid2D::steps_from(Vec2i cell) const {
    auto free = [&](int x, int y) { return is_in_bounds(Vec2i(x, y)) && _solid[size_t(index(Vec2i(x, y)))] == 0; };
    uint8_t steps = 0;
    for (int k = 0; k < 8; ++k) {
        const Step& s = STEPS[k];
        const int nx = cell.x + s.dx, ny = cell.y + s.dy;
        bool ok = free(nx, ny);
        // From (2, 2), step (1, 1) needs (3, 3) free and also (3, 2) and (2, 3).
        if (ok && s.dx != 0 && s.dy != 0) ok = free(nx, cell.y) && free(cell.x, ny);
        if (ok) steps = uint8_t(steps | (1u << k));
    }
    return steps;
}

bool AStarGrid2D::is_in_bounds(Vec2i cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x < _width && cell.y < _height;
}

void AStarGrid2D::set_solid(Vec2i cell, bool solid) {
    if (!is_in_bounds(cell)) return;
    _solid[size_t(index(cell))] = solid ? 1 : 0;
    // The cell decides the steps of its eight neighbours only.
    for (const Step& s : STEPS) {
        // The flag counts both as a target and as a corner: making (3, 2) solid takes steps 1, 4
        // and 5 from (2, 2), so the neighbour's whole byte is worked out again.
        const Vec2i n(cell.x + s.dx, cell.y + s.dy);
        if (is_in_bounds(n)) _steps[size_t(index(n))] = steps_from(n);
    }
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

std::vector<Vec2i> AStarGrid2D::find_cell_path(Vec2i from, Vec2i to, bool allow_partial) const {
    // With an end out of range the search never gets running, so the loop is skipped and the path
    // is empty.
    _search.start(*this, from, to, allow_partial);
    while (_search.running()) _search.run(1 << 30);
    return _search.cell_path();
}

std::vector<Vec2> AStarGrid2D::find_point_path(Vec2i from, Vec2i to, bool allow_partial) const {
    _search.start(*this, from, to, allow_partial);
    while (_search.running()) _search.run(1 << 30);
    return _search.point_path();
}

void AStarSearch::start(const AStarGrid2D& grid, Vec2i from, Vec2i to, bool allow_partial) {
    _grid = &grid;
    // Clearing the last cell first means that a return on a bad end leaves no older path to be
    // read.
    stop();
    _open.clear();
    if (!grid.is_in_bounds(from) || !grid.is_in_bounds(to)) return;
    const size_t n = grid._solid.size();
    // The nodes are kept while the cell count stays the same; a new search number is enough to
    // make their old contents count as unseen.
    if (_nodes.size() != n) {
        _nodes.assign(n, Node{0.0, -1, 0});
        _query = 0;
    }
    // The highest number used is 2^31 - 1, whose closed mark is 2^32 - 1, the largest a uint32_t
    // holds. Numbers start at 1, so a mark of 0 belongs to no search.
    if (++_query == 1u << 31) {
        // The search number ran out of room in the marks: forget every old mark.
        for (Node& node : _nodes) node.mark = 0;
        _query = 1;
    }
    const int start = grid.index(from);
    _goal = grid.index(to);
    _goal_cell = to;
    _allow_partial = allow_partial;
    _order = 0;
    _nodes[size_t(start)] = Node{0.0, -1, _query << 1};
    const double start_h = estimate(from.x, from.y);
    _open.push_back(Entry{start_h, start_h, _order++, start});
    _best = start;
    _best_h = start_h;
    _running = true;
}

// Octile distance: 5 across and 2 down is 3 straight and 2 diagonal steps, about 5.83.
double AStarSearch::estimate(int x, int y) const {
    int dx = std::abs(x - _goal_cell.x);
    int dy = std::abs(y - _goal_cell.y);
    int lo = std::min(dx, dy), hi = std::max(dx, dy);
    return double(hi - lo) + SQRT2 * double(lo);
}

void AStarSearch::stop() {
    finish(-1);
}

void AStarSearch::finish(int last) {
    _running = false;
    _last = last;
}

// The position is kept in the members between calls, so the next slice goes on where this one
// stopped. Stale entries use up budget too.
int AStarSearch::run(int budget) {
    if (!_running) return 0;
    // The heap's front is the entry to expand next: lowest f, then lowest h, then the earliest pushed.
    auto later = [](const Entry& a, const Entry& b) {
        if (a.f != b.f) return a.f > b.f;
        if (a.h != b.h) return a.h > b.h;
        return a.order > b.order;
    };
    const int width = _grid->_width;
    const uint8_t* steps = _grid->_steps.data();
    const float* weight = _grid->_weight.data();
    const int* step_offset = _grid->_step_offset;
    Node* nodes = _nodes.data();
    const uint32_t open_mark = _query << 1, closed_mark = open_mark | 1u;
    int taken = 0;
    while (taken < budget) {
        // Nothing is left to expand, so every cell that can be reached is closed and the goal is
        // not among them.
        if (_open.empty()) {
            finish(_allow_partial ? _best : -1);
            return taken;
        }
        ++taken;
        std::pop_heap(_open.begin(), _open.end(), later);
        const Entry e = _open.back();
        _open.pop_back();
        Node& at = nodes[e.cell];
        if (at.mark == closed_mark) continue; // a stale entry of a cell reached again more cheaply
        at.mark = closed_mark;
        // The goal ends the search when it is taken off the heap, not when it is first seen, as a
        // cheaper way to it may still turn up until then.
        if (e.cell == _goal) {
            finish(_goal);
            return taken;
        }
        // The strict comparison keeps the first cell reached among equals.
        if (e.h < _best_h) {
            _best_h = e.h;
            _best = e.cell;
        }
        const double cost = at.cost;
        const int cx = e.cell % width, cy = e.cell / width;
        // The allowed steps in the fixed order: the lowest bit first.
        for (unsigned left = steps[e.cell]; left != 0; left &= left - 1) {
            const int k = std::countr_zero(left);
            const int n = e.cell + step_offset[k];
            // The weight is that of the cell entered, so a diagonal step into weight 2 costs about
            // 2.83.
            const double g = cost + (k >= 4 ? SQRT2 : 1.0) * double(weight[n]);
            Node& next = nodes[n];
            // A mark from an earlier search matches neither value and counts as unseen. A cheaper
            // way to an open cell pushes a second entry instead of changing the first, and equal
            // cost keeps the earlier parent.
            if (next.mark == closed_mark || (next.mark == open_mark && g >= next.cost)) continue;
            next = Node{g, e.cell, open_mark};
            const double h = estimate(cx + STEPS[k].dx, cy + STEPS[k].dy);
            _open.push_back(Entry{g + h, h, _order++, n});
            std::push_heap(_open.begin(), _open.end(), later);
        }
    }
    return taken;
}

size_t AStarSearch::path_length(int last) const {
    size_t n = 0;
    for (int c = last; c != -1; c = _nodes[size_t(c)].parent) ++n;
    return n;
}

std::vector<Vec2i> AStarSearch::cell_path() const {
    if (_running || _last < 0) return {};
    const int w = _grid->_width;
    std::vector<Vec2i> path(path_length(_last));
    size_t i = path.size();
    // Parents lead from the end to the start, so the path is filled from the back. With a width of
    // 10, cell 23 is (3, 2).
    for (int c = _last; c != -1; c = _nodes[size_t(c)].parent) path[--i] = Vec2i(c % w, c / w);
    return path;
}

std::vector<Vec2> AStarSearch::point_path() const {
    if (_running || _last < 0) return {};
    const int w = _grid->_width;
    std::vector<Vec2> path(path_length(_last));
    size_t i = path.size();
    for (int c = _last; c != -1; c = _nodes[size_t(c)].parent)
        path[--i] = _grid->cell_position(Vec2i(c % w, c / w));
    return path;
}

} // namespace plat
