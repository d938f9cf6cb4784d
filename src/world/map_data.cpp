/*
 * Stores a map's cell grid and answers questions about it: tile lookups, ground height, clear
 * lines for shots and for walking, and the nearest walkable cell. The per-cell arrays share one
 * row-major index, while the corner heights have one more column and row than the cells. Tiles and
 * elevations are set first; bake_heights then turns them into rims and corner heights, which
 * ground_y interpolates. Until that call the ground is flat at 0. Line tests read the tiles
 * directly, so a later tile change affects them at once, whereas heights change only with a new
 * bake.
 */
#include "world/map_data.h"

#include "platform/noise/gradient_noise.h"

#include <algorithm>
#include <climits>
#include <cmath>

using plat::Vec2;
using plat::Vec2i;
using plat::Vec3;

// A size below 1 becomes 1, so there is at least one cell with four corners and the upper limits
// in ground_y stay above 0.
MapData::MapData(int w, int h) : width(std::max(w, 1)), height(std::max(h, 1)) {
    size_t cells = size_t(width) * size_t(height);
    tiles.assign(cells, uint8_t(Tile::GRASS));
    deco.assign(cells, 0);
    elev.assign(cells, 0);
    corner_h.assign(size_t(width + 1) * size_t(height + 1), 0.0f);
}

Vec3 MapData::to_world(Vec2i cell) const {
    return on_ground(cell_centre(cell));
}

// Water, machines and ledges stop walkers but not shots; the other kinds listed here stop both. A
// gate is not listed, so its tile alone does not stop a walker.
bool MapData::blocks_walk(Tile tile) {
    switch (tile) {
    case Tile::WALL:
    case Tile::WATER:
    case Tile::TREE:
    case Tile::ROCK:
    case Tile::CLIFF:
    case Tile::MACHINE:
    case Tile::LEDGE:
        return true;
    default:
        return false;
    }
}

bool MapData::blocks_shot(Tile tile) {
    return tile == Tile::WALL || tile == Tile::TREE || tile == Tile::ROCK || tile == Tile::CLIFF;
}

// Reading CLIFF outside the grid blocks walking and shots there, so the line tests need no edge
// check of their own.
MapData::Tile MapData::get_tile(Vec2i cell) const {
    return in_bounds(cell) ? Tile(tiles[size_t(index(cell))]) : Tile::CLIFF;
}

// A write outside the grid is dropped, which lets the generator stamp shapes that hang over the
// edge.
void MapData::set_tile(Vec2i cell, Tile tile) {
    if (in_bounds(cell)) tiles[size_t(index(cell))] = uint8_t(tile);
}

int MapData::get_deco(Vec2i cell) const {
    return in_bounds(cell) ? deco[size_t(index(cell))] : 0;
}

void MapData::set_deco(Vec2i cell, int code) {
    if (in_bounds(cell)) deco[size_t(index(cell))] = uint8_t(code);
}

int MapData::get_elev(Vec2i cell) const {
    return in_bounds(cell) ? elev[size_t(index(cell))] : 0;
}

void MapData::set_elev(Vec2i cell, int level) {
    if (in_bounds(cell)) elev[size_t(index(cell))] = uint8_t(std::clamp(level, 0, 255));
}

float MapData::corner(int x, int y) const {
    x = std::clamp(x, 0, width);
    y = std::clamp(y, 0, height);
    return corner_h[size_t(y) * size_t(width + 1) + size_t(x)];
}

float MapData::ground_y(Vec3 point) const {
    // A NaN would pass through the clamp below and make the cast to int undefined, so a non-finite
    // coordinate counts as 0.
    float px = std::isfinite(point.x) ? point.x : 0.0f;
    float pz = std::isfinite(point.z) ? point.z : 0.0f;
    // The 0.001 keeps a point on the far edge in the last cell: with width 10, fx ends at 9.999, x
    // is 9 and corner column 10 still exists to its right.
    float fx = std::clamp(px / Defs::TILE, 0.0f, float(width) - 0.001f);
    float fz = std::clamp(pz / Defs::TILE, 0.0f, float(height) - 0.001f);
    // Both are at least 0, so truncating is flooring, and the cell's four corners are all on the grid.
    int x = int(fx);
    int y = int(fz);
    float u = fx - float(x);
    float v = fz - float(y);
    const float* row = corner_h.data() + size_t(y) * size_t(width + 1) + size_t(x);
    const float* next_row = row + (width + 1);
    float top = row[0] + (row[1] - row[0]) * u;
    float bottom = next_row[0] + (next_row[1] - next_row[0]) * u;
    return top + (bottom - top) * v;
}

// May run again after tiles change, as the generator does: banks follow from elevations alone,
// ramps stay ramps, and a ledge since carved to dirt becomes a ramp.
void MapData::bake_heights(uint64_t noise_seed) {
    // 1. Banks: raised cells next to (in-grid) lower ground, all found before any changes.
    std::vector<Vec2i> banks;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int e = get_elev(Vec2i(x, y));
            if (e <= 0) continue;
            bool bank = false;
            for (int dy = -1; dy <= 1 && !bank; ++dy) {
                for (int dx = -1; dx <= 1 && !bank; ++dx) {
                    Vec2i n(x + dx, y + dy);
                    // Diagonal neighbours count too, so the rim has no gap where it turns a
                    // corner.
                    if ((dx != 0 || dy != 0) && in_bounds(n) && get_elev(n) < e) bank = true;
                }
            }
            if (bank) banks.push_back(Vec2i(x, y));
        }
    }
    // 2. Paths across a rim become ramps, the rest of the rim ledges.
    for (Vec2i c : banks) {
        Tile t = get_tile(c);
        set_tile(c, (t == Tile::DIRT || t == Tile::BRIDGE || t == Tile::RAMP) ? Tile::RAMP : Tile::LEDGE);
        set_deco(c, 0);
    }

    // 3. Corners fixed by the cells around them.
    std::vector<uint8_t> outpost_cell(tiles.size(), 0);
    for (Vec2i c : outposts) {
        if (in_bounds(c)) outpost_cell[size_t(index(c))] = 1;
    }
    plat::GradientNoise noise(noise_seed, 0.09f);
    enum : uint8_t { OPEN, FIXED, FILLED };
    const int cw = width + 1;
    std::vector<uint8_t> state(corner_h.size(), OPEN);
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x) {
            bool wet = false;
            bool ford = false;
            bool built = false;
            bool has_best = false;
            float best = 0.0f;
            const Vec2i around[4] = {{x - 1, y - 1}, {x, y - 1}, {x - 1, y}, {x, y}};
            for (Vec2i c : around) {
                if (!in_bounds(c)) continue;
                Tile t = get_tile(c);
                if (t == Tile::WATER || t == Tile::BRIDGE) wet = true;
                if (t == Tile::FORD) ford = true;
                if (t == Tile::FLOOR || t == Tile::WALL || t == Tile::GATE ||
                    (t == Tile::MACHINE && !outpost_cell[size_t(index(c))])) {
                    built = true;
                }
                // Banks are left out of the height, which makes them the slope: a level 1 bank
                // between ground and plateau gets about 0 at its outer corners and 1.8 at its
                // inner ones.
                if (t != Tile::LEDGE && t != Tile::RAMP) {
                    float h = float(get_elev(c)) * LEVEL_H;
                    if (!has_best || h > best) best = h;
                    has_best = true;
                }
            }
            size_t i = size_t(y) * size_t(cw) + size_t(x);
            // The order sets the priority: buildings win over fords, fords over water, and each of
            // them over elevation.
            if (ford && !built) {
                corner_h[i] = FORD_Y;
            } else if (has_best) {
                if (wet || built) {
                    corner_h[i] = 0.0f;
                } else {
                    // Only level 0 gets the noise, scaled by 0.32; raised ground is flat at its
                    // level, such as 3.6 for level 2.
                    corner_h[i] = best == 0.0f ? noise.get(float(x), float(y)) * 0.32f : best;
                }
            } else {
                continue; // every cell around is a bank: filled below
            }
            state[i] = FIXED;
        }
    }

    // 4. Open corners take the mean of their fixed or filled side neighbours, in place, six times.
    for (int pass = 0; pass < 6; ++pass) {
        for (int y = 0; y <= height; ++y) {
            for (int x = 0; x <= width; ++x) {
                size_t i = size_t(y) * size_t(cw) + size_t(x);
                if (state[i] == FIXED) continue;
                float sum = 0.0f;
                int count = 0;
                const Vec2i sides[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (Vec2i s : sides) {
                    if (s.x < 0 || s.y < 0 || s.x > width || s.y > height) continue;
                    size_t j = size_t(s.y) * size_t(cw) + size_t(s.x);
                    if (state[j] == OPEN) continue;
                    // Working in place lets a height travel several corners along the scan in one
                    // pass, and later passes even out the filled ones. Known neighbours at 1.8 and
                    // 0 give 0.9.
                    sum += corner_h[j];
                    ++count;
                }
                // No neighbour has a height yet, so the corner waits for a later pass; if none
                // reaches it, it keeps its former height.
                if (count == 0) continue;
                corner_h[i] = sum / float(count);
                state[i] = FILLED;
            }
        }
    }
}

// A team that the map does not use keeps an empty rectangle, so the answer is false for it too.
bool MapData::is_inside_castle(int team, Vec3 point) const {
    if (team < 0 || team >= Defs::MAX_TEAMS) return false;
    return castle_rect[size_t(team)].has_cell(to_cell(point));
}

float MapData::arena_sdf(Vec2 p) const {
    Vec2 c = arena_rect.center();
    Vec2 h = arena_rect.size * 0.5f;
    // Shrinks the rectangle by the radius, measures to that, and takes the radius off again. With
    // half size 10 and radius 2, the centre gives -8 - 2 = -10 and the middle of a side 2 - 2 = 0.
    Vec2 q = glm::abs(p - c) - h + Vec2(arena_r, arena_r);
    Vec2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
    return glm::length(outside) + std::min(std::max(q.x, q.y), 0.0f) - arena_r;
}

namespace {

// Sample count of a line test; non-finite or absurd lengths give none.
int samples(float distance, float spacing) {
    if (!std::isfinite(distance) || distance > 1.0e5f) return -1;
    // At least 1, because callers divide by it. Rounding down makes steps no shorter than the
    // spacing: 3.5 at 0.6 gives 5 steps of 0.7.
    return std::max(1, int(std::floor(distance / spacing)));
}

} // namespace

bool MapData::shot_clear(Vec3 a, Vec3 b) const {
    int n = samples(plat::flat_dist(a, b), 0.6f);
    if (n < 0) return false;
    // With n = 1 there is no inner sample, so two points closer than 1.2 m are clear whatever lies
    // between them.
    for (int i = 1; i < n; ++i) {
        Vec3 p = a + (b - a) * (float(i) / float(n));
        if (is_shot_blocked_at(p)) return false;
    }
    return true;
}

int MapData::walk_steps(Vec3 a, Vec3 b) {
    return samples(plat::flat_dist(a, b), 0.5f);
}

bool MapData::walk_clear(Vec3 a, Vec3 b, float radius) const {
    int n = walk_steps(a, b);
    return n >= 0 && walk_samples_clear(a, b, radius, 0, n);
}

bool MapData::walk_samples_clear(Vec3 a, Vec3 b, float radius, int first, int last) const {
    // Derived from a and b again, so testing a line in several ranges visits the same points as
    // one full walk_clear.
    int n = walk_steps(a, b);
    if (n < 0) return false;
    float d = plat::flat_dist(a, b);
    Vec3 side(0.0f);
    // Without a length there is no direction to turn sideways; side stays 0 and the three tests
    // fall on the same cell.
    if (d > 0.0f) {
        Vec3 dir = plat::flat(b - a) / d;
        side = Vec3(-dir.z, 0.0f, dir.x) * radius;
    }
    // Neighbouring samples mostly fall into the cells just tested; each cell is looked up once in a row.
    Vec2i last_cells[3] = {Vec2i(INT_MIN), Vec2i(INT_MIN), Vec2i(INT_MIN)};
    for (int i = std::max(first, 0); i <= std::min(last, n); ++i) {
        Vec3 p = a + (b - a) * (float(i) / float(n));
        const Vec2i cells[3] = {to_cell(p), to_cell(p + side), to_cell(p - side)};
        for (int k = 0; k < 3; ++k) {
            // The INT_MIN start is a value that to_cell cannot return, so the first sample is
            // looked up in each of the three lines.
            if (cells[k] == last_cells[k]) continue;
            if (is_walk_blocked(cells[k])) return false;
            last_cells[k] = cells[k];
        }
    }
    return true;
}

Vec2i MapData::nearest_walkable(Vec2i cell) const {
    if (in_bounds(cell) && !is_walk_blocked(cell)) return cell;
    for (int r = 1; r <= 5; ++r) {
        bool found = false;
        int best_d = 0;
        Vec2i best = cell;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                Vec2i c(cell.x + dx, cell.y + dy);
                if (!in_bounds(c) || is_walk_blocked(c)) continue;
                // The true distance decides only within a ring, and the first cell found wins a
                // tie. A nearer ring wins outright: offset (3, 3) is taken before (4, 0), although
                // 18 is more than 16.
                int d = dx * dx + dy * dy;
                if (!found || d < best_d) {
                    found = true;
                    best_d = d;
                    best = c;
                }
            }
        }
        if (found) return best;
    }
    return cell;
}
