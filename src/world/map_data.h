#pragma once

#include "core/defs.h"
#include "platform/core/value.h"
#include "platform/math/math.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A rectangle of whole cells: its left column and top row are inside, its right and bottom edges outside.
struct CellRect {
    plat::Vec2i position{0};
    plat::Vec2i size{0};

    bool has_cell(plat::Vec2i cell) const {
        return cell.x >= position.x && cell.y >= position.y && cell.x < position.x + size.x &&
               cell.y < position.y + size.y;
    }
    bool operator==(const CellRect&) const = default;
};

// The world of a match as a grid of square cells of Defs::TILE metres: per cell a tile kind, a decoration
// and an elevation level, per grid corner a ground height, per team its castle's special cells, and the
// map's shrines, outposts and landmarks. Cell (x, y) covers world x in [x, x + 1) * TILE and world z in
// [y, y + 1) * TILE; cells outside the grid read as CLIFF. Written only by the generator.
class MapData {
public:
    using Tile = Defs::Tile;
    using Vec2i = plat::Vec2i;
    using Vec3 = plat::Vec3;

    static constexpr float LEVEL_H = 1.8f;
    static constexpr float FORD_Y = -0.5f;

    struct Rack {
        Defs::Cls cls;
        Vec2i cell;
        bool operator==(const Rack&) const = default;
    };
    struct Landmark {
        std::string type; // "ruin", "camp", "menhir" or "pond"
        plat::Vec2 c;     // in cell units
        bool operator==(const Landmark&) const = default;
    };

    explicit MapData(int w = 1, int h = 1);

    std::string id;
    int width = 1;
    int height = 1;
    std::vector<uint8_t> tiles; // Tile per cell, row-major
    std::vector<uint8_t>
        deco; // decoration code per cell: 0 none, 1 tufts, 2 flowers, 3 bush, 4 pebbles, 5 mushroom
    std::vector<uint8_t> elev;   // elevation level per cell
    std::vector<float> corner_h; // ground height per corner, (width + 1) x (height + 1), row-major
    plat::Dict theme;            // "grass", "grass2", "dirt", "water", "floor"
    int teams = 2;

    std::array<Vec2i, Defs::MAX_TEAMS> spawn{};
    std::array<Vec2i, Defs::MAX_TEAMS> nest{};
    std::array<Vec2i, Defs::MAX_TEAMS> altar{};
    std::array<Vec2i, Defs::MAX_TEAMS> forge{};
    std::array<Vec2i, Defs::MAX_TEAMS> stockpile{};
    // Per team, in the castle template's order TINKER, KNIGHT, SCOUT, MAGE, ROGUE, PRIEST.
    std::array<std::vector<Rack>, Defs::MAX_TEAMS> racks;
    // Per team, the gate's cells, upper (smaller y) first.
    std::array<std::vector<Vec2i>, Defs::MAX_TEAMS> gate_cells;
    std::array<CellRect, Defs::MAX_TEAMS> castle_rect{};
    // +1 when the team's gate opens toward +x, -1 toward -x.
    std::array<int, Defs::MAX_TEAMS> gate_dir{1, -1, 1};
    std::vector<Vec2i> shrines;  // index = the shrine's index
    std::vector<Vec2i> outposts; // tower cells; index = the outpost's index
    std::vector<Landmark> landmarks;
    bool arena = false;
    plat::Rect2 arena_rect; // in cell units
    float arena_r = 0.0f;
    bool open_gates = false;

    // Inline: path and line tests ask for millions of cells a match.
    static Vec2i to_cell(Vec3 point) { return Vec2i(cell_coord(point.x), cell_coord(point.z)); }
    // Cell coordinate of a world coordinate; non-finite and far-off values land far outside every map.
    static int cell_coord(float world) {
        constexpr float LIMIT = 1.0e6f;
        if (!(world == world)) return -int(LIMIT);
        // Rounded down by hand once clamped into int range: std::floor is a library call on the base
        // instruction set.
        float c = std::clamp(world / Defs::TILE, -LIMIT, LIMIT);
        int i = int(c);
        return float(i) > c ? i - 1 : i;
    }
    // The cell's centre at height 0.
    static Vec3 cell_centre(Vec2i cell) {
        return Vec3((float(cell.x) + 0.5f) * Defs::TILE, 0.0f, (float(cell.y) + 0.5f) * Defs::TILE);
    }
    // The cell's centre on this map's ground.
    Vec3 to_world(Vec2i cell) const;
    Vec3 on_ground(Vec3 point) const { return Vec3(point.x, ground_y(point), point.z); }

    static bool blocks_walk(Tile tile);
    static bool blocks_shot(Tile tile);

    bool in_bounds(Vec2i cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < height;
    }
    Tile get_tile(Vec2i cell) const;
    void set_tile(Vec2i cell, Tile tile);
    int get_deco(Vec2i cell) const;
    void set_deco(Vec2i cell, int code);
    int get_elev(Vec2i cell) const;
    void set_elev(Vec2i cell, int level);

    bool is_walk_blocked(Vec2i cell) const { return blocks_walk(get_tile(cell)); }
    bool is_shot_blocked_at(Vec3 point) const { return blocks_shot(get_tile(to_cell(point))); }

    // Corner height with x clamped to 0..width and y to 0..height.
    float corner(int x, int y) const;
    // Bilinear ground height; points off the map take the height at the nearest point of the edge cells.
    float ground_y(Vec3 point) const;
    int level_at(Vec3 point) const { return get_elev(to_cell(point)); }
    // Turns the rims of raised ground into ledges and ramps and computes the corner heights.
    void bake_heights(uint64_t noise_seed);

    plat::Vec2 world_size() const {
        return plat::Vec2(float(width) * Defs::TILE, float(height) * Defs::TILE);
    }
    bool is_inside_castle(int team, Vec3 point) const;
    // Signed distance (cell units, negative inside) from p to the arena's rounded rectangle.
    float arena_sdf(plat::Vec2 p) const;

    // No shot-blocking cell on the samples 0.6 m to 1.2 m apart between a and b (ends not tested).
    bool shot_clear(Vec3 a, Vec3 b) const;
    // No walk-blocking cell under the line from a to b or its two side lines `radius` away, tested at
    // walk_steps(a, b) + 1 evenly spaced samples from a to b.
    bool walk_clear(Vec3 a, Vec3 b, float radius = 0.5f) const;
    // The steps between walk_clear's samples (about one per 0.5 m); negative for a non-finite or absurdly
    // long line, which is never clear.
    static int walk_steps(Vec3 a, Vec3 b);
    // walk_clear's samples `first` to `last` (0 is at a, walk_steps(a, b) at b) are clear.
    bool walk_samples_clear(Vec3 a, Vec3 b, float radius, int first, int last) const;
    // The cell itself when walkable, else the closest walkable cell within Chebyshev distance 5, else the
    // cell unchanged.
    Vec2i nearest_walkable(Vec2i cell) const;

    int index(Vec2i cell) const { return cell.y * width + cell.x; }
};
