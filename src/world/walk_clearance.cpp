#include "world/walk_clearance.h"

#include "world/map_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

using plat::Vec2i;
using plat::Vec3;

void WalkClearance::build(const MapData& map) {
    _map = &map;
    _width = map.width;
    _height = map.height;
    _around.assign(size_t(_width) * size_t(_height), 0);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            uint16_t bits = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (map.is_walk_blocked(Vec2i(x + dx, y + dy))) bits |= uint16_t(1u << ((dy + 1) * 3 + dx + 1));
            _around[size_t(y) * size_t(_width) + size_t(x)] = bits;
        }
    }
}

uint16_t WalkClearance::_blocked_around(Vec2i cell) const {
    constexpr uint16_t ALL = 0x1ff; // off the map every cell is cliff
    if (cell.x < 0 || cell.y < 0 || cell.x >= _width || cell.y >= _height) return ALL;
    return _around[size_t(cell.y) * size_t(_width) + size_t(cell.x)];
}

uint16_t WalkClearance::_reach(Vec3 a, Vec3 b, Vec3 side, Vec2i cell, int first, int last, int n) {
    // Metres, far more than the rounding of a sample's or a side point's place.
    constexpr float SLACK = 1.0e-3f;
    constexpr uint16_t ALL = 0x1ff;
    const float t0 = std::clamp(float(first) / float(n), 0.0f, 1.0f);
    const float t1 = std::clamp(float(last) / float(n), 0.0f, 1.0f);
    // The box of every point the samples test: the stretch of the line, widened by the side offset.
    auto span = [&](float from, float to, float offset, int at, int& lo, int& hi) {
        const float reach = std::abs(offset) + SLACK;
        lo = MapData::cell_coord(std::min(from, to) - reach) - at;
        hi = MapData::cell_coord(std::max(from, to) + reach) - at;
    };
    int x0, x1, z0, z1;
    span(a.x + (b.x - a.x) * t0, a.x + (b.x - a.x) * t1, side.x, cell.x, x0, x1);
    span(a.z + (b.z - a.z) * t0, a.z + (b.z - a.z) * t1, side.z, cell.y, z0, z1);
    if (x0 < -1 || z0 < -1 || x1 > 1 || z1 > 1) return ALL;
    uint16_t bits = 0;
    for (int dy = z0; dy <= z1; ++dy)
        for (int dx = x0; dx <= x1; ++dx) bits |= uint16_t(1u << ((dy + 1) * 3 + dx + 1));
    return bits;
}

bool WalkClearance::_samples_clear(Vec3 a, Vec3 b, Vec3 side, int n, int first, int last) const {
    for (int i = std::max(first, 0); i <= std::min(last, n); ++i) {
        const Vec3 p = a + (b - a) * (float(i) / float(n));
        const Vec2i cell = MapData::to_cell(p);
        const uint16_t around = _blocked_around(cell);
        if (around & SELF) return false;
        if (around == 0) continue;
        // The side points lie within a cell of the sample's, as the radius is under a cell; only a
        // radius a rounding short of a whole cell may reach one further, which the map answers.
        for (const Vec3 q : {p + side, p - side}) {
            const Vec2i at = MapData::to_cell(q);
            const Vec2i d = at - cell;
            const bool near = std::abs(d.x) <= 1 && std::abs(d.y) <= 1;
            if (near ? (around & (1u << ((d.y + 1) * 3 + d.x + 1))) != 0 : _map->is_walk_blocked(at)) return false;
        }
    }
    return true;
}

bool WalkClearance::walk_clear(Vec3 a, Vec3 b, float radius) const {
    if (!_map) return false;
    const int n = MapData::walk_steps(a, b);
    if (n < 0) return false;
    if (!(radius >= 0.0f && radius < Defs::TILE)) return _map->walk_clear(a, b, radius);
    // The side offset as the map's test works it out.
    const float dist = plat::flat_dist(a, b);
    Vec3 side(0.0f);
    if (dist > 0.0f) {
        Vec3 dir = plat::flat(b - a) / dist;
        side = Vec3(-dir.z, 0.0f, dir.x) * radius;
    }
    // Grid traversal in cell units: step into the next cell across whichever border the line meets first.
    // `t` runs from 0 at a to 1 at b; a cell that is not open has its samples from where the line enters
    // it to where it leaves tested, with a small margin for rounding.
    constexpr float MARGIN = 1.0e-3f;
    const float ax = a.x / Defs::TILE, az = a.z / Defs::TILE;
    const float dx = b.x / Defs::TILE - ax, dz = b.z / Defs::TILE - az;
    Vec2i cell = MapData::to_cell(a);
    const Vec2i end = MapData::to_cell(b);
    const int steps = std::abs(end.x - cell.x) + std::abs(end.y - cell.y);
    const int step_x = dx > 0.0f ? 1 : -1, step_z = dz > 0.0f ? 1 : -1;
    constexpr float NEVER = std::numeric_limits<float>::infinity();
    const float delta_x = dx != 0.0f ? std::abs(1.0f / dx) : NEVER;
    const float delta_z = dz != 0.0f ? std::abs(1.0f / dz) : NEVER;
    float next_x = dx != 0.0f ? (float(cell.x + (step_x > 0 ? 1 : 0)) - ax) / dx : NEVER;
    float next_z = dz != 0.0f ? (float(cell.y + (step_z > 0 ? 1 : 0)) - az) / dz : NEVER;
    // Any sample that is not clear makes the answer, so the cells the line crosses that block themselves,
    // where a blocked line mostly fails, are sampled first; the cells beside walls wait until the end.
    struct Stretch {
        Vec2i cell;
        uint16_t around;
        int first, last;
    };
    std::array<Stretch, 32> beside;
    size_t waiting = 0;
    float enter = 0.0f;
    for (int i = 0;; ++i) {
        const bool last = i == steps;
        const float leave = last ? 1.0f : std::min(next_x, next_z);
        const uint16_t around = _blocked_around(cell);
        if (around != 0) {
            const int first_sample = int(std::floor((enter - MARGIN) * float(n)));
            const int last_sample = int(std::ceil((leave + MARGIN) * float(n)));
            if ((around & SELF) == 0 && waiting < beside.size())
                beside[waiting++] = Stretch{cell, around, first_sample, last_sample};
            else if ((around & _reach(a, b, side, cell, first_sample, last_sample, n)) != 0 &&
                     !_samples_clear(a, b, side, n, first_sample, last_sample))
                return false;
        }
        if (last) break;
        enter = leave;
        if (next_x < next_z) {
            cell.x += step_x;
            next_x += delta_x;
        } else {
            cell.y += step_z;
            next_z += delta_z;
        }
    }
    for (size_t k = 0; k < waiting; ++k) {
        const Stretch& w = beside[k];
        if ((w.around & _reach(a, b, side, w.cell, w.first, w.last, n)) != 0 &&
            !_samples_clear(a, b, side, n, w.first, w.last))
            return false;
    }
    return true;
}
