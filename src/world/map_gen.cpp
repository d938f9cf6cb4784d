/*
 * Builds a map from a definition by laying features onto a grid of grass, where later steps
 * overwrite or spare what earlier ones left. A two-team map is made in its left half up to the
 * middle column and then mirrored; a three-team map is filled across its whole width. One random
 * generator runs through the steps, so changing their order or the number of draws changes
 * everything drawn afterwards. At the end the heights are baked, blocked targets are connected to
 * the first team's spawn by carving, and the heights are baked again.
 */
#include "world/map_gen.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <string>

using plat::Array;
using plat::Dict;
using plat::Value;
using plat::Vec2;
using plat::Vec2i;
using Tile = Defs::Tile;

namespace {

// The lookups below return references, so an absent list or dictionary needs an object that
// outlives the call.
const Array EMPTY_ARRAY;
const Dict EMPTY_DICT;

// A missing key or a value of another type reads as an empty list, so a loop over an optional
// feature simply does nothing.
const Array& list_of(const Dict& d, const char* key) {
    const Value* v = d.find(key);
    return v && v->type() == Value::Type::ARRAY ? v->as_array() : EMPTY_ARRAY;
}

const Dict* dict_of(const Dict& d, const char* key) {
    const Value* v = d.find(key);
    return v && v->type() == Value::Type::DICT ? &v->as_dict() : nullptr;
}

double number_of(const Dict& d, const char* key, double def) {
    const Value* v = d.find(key);
    return v ? v->as_float(def) : def;
}

int int_of(const Dict& d, const char* key, int def) {
    const Value* v = d.find(key);
    return v ? int(v->as_int(def)) : def;
}

Vec2 point_of(const Dict& d, const char* key, Vec2 def = Vec2(0.0f)) {
    const Value* v = d.find(key);
    return v ? v->as_vec2(def) : def;
}

Vec2i cell_of(const Value& v) {
    Vec2 p = v.as_vec2();
    // Floors instead of casting, so that -0.5 lands in cell -1 and not in cell 0.
    return Vec2i(int(std::floor(p.x)), int(std::floor(p.y)));
}

std::string cell_text(Vec2i c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

} // namespace

std::shared_ptr<MapData> MapGen::generate(const Dict& def) {
    // Any value other than 3 gives a two-team map.
    bool three = int_of(def, "teams", 2) == 3;
    int w = std::clamp(int_of(def, "w", three ? 66 : 67), 8, 512);
    int h = std::clamp(int_of(def, "h", three ? 60 : 36), 8, 512);
    auto map = std::make_shared<MapData>(w, h);
    if (const Value* id = def.find("id")) map->id = id->as_string();
    if (const Dict* theme = dict_of(def, "theme")) map->theme = *theme;

    // The limit is the last column that the drawing steps fill. For two teams it is the middle
    // one, such as 33 at width 67; for three it is the last column of the grid.
    Ctx ctx{def, *map, plat::Rng(uint64_t(int64_t(int_of(def, "seed", 1)))), three ? w - 1 : (w - 1) / 2};
    if (three) {
        _generate_three(ctx);
    } else {
        _generate_two(ctx);
    }
    return map;
}

void MapGen::_generate_two(Ctx& ctx) {
    MapData& map = ctx.map;
    const Dict& def = ctx.def;
    const int mid = ctx.limit;
    const uint64_t seed = uint64_t(int64_t(int_of(def, "seed", 1)));

    if (const Dict* river = dict_of(def, "river")) {
        double width = number_of(*river, "width", 0.0);
        double amp = number_of(*river, "amp", 0.0);
        double freq = number_of(*river, "freq", 0.0);
        double phase = number_of(*river, "phase", 0.0);
        for (int y = 0; y < map.height; ++y) {
            double hw = width + amp * std::sin(double(y) * freq + phase);
            for (int x = 0; x <= mid; ++x) {
                // The river is measured from the middle column, so hw is a half width: 2 wets
                // columns mid - 2 to mid, and the mirror completes it to 5 at an odd map width.
                // The sine varies it from row to row.
                if (double(mid - x) <= hw) map.set_tile(Vec2i(x, y), Tile::WATER);
            }
        }
    }
    // Runs after the river so that islands, fords and hills can be cut into its water.
    _water_and_land(ctx, true);
    for (const Value& rect : list_of(def, "cliffs")) {
        const Array& r = rect.as_array();
        if (r.size() < 4) continue;
        int rx = int(r[0].as_int()), ry = int(r[1].as_int()), rw = int(r[2].as_int()),
            rh = int(r[3].as_int());
        for (int y = ry; y < ry + rh; ++y) {
            for (int x = rx; x < rx + rw && x <= mid; ++x) map.set_tile(Vec2i(x, y), Tile::CLIFF);
        }
    }
    // Clusters take only grass, so where two overlap, the cell goes to the one placed first.
    for (const Value& e : list_of(def, "forests")) _cluster(ctx, e.as_dict(), Tile::TREE);
    for (const Value& e : list_of(def, "ores")) _cluster(ctx, e.as_dict(), Tile::ROCK);
    for (const Value& e : list_of(def, "boulders")) _cluster(ctx, e.as_dict(), Tile::CLIFF);
    for (const Value& p : list_of(def, "pillars")) map.set_tile(cell_of(p), Tile::CLIFF);

    const Dict* arena = dict_of(def, "arena");
    if (arena) {
        _arena_ring(ctx, *arena);
    } else {
        _border(ctx, mid);
    }
    Vec2i origin = CASTLE_ORIGIN;
    if (const Value* o = def.find("castle_o")) origin = cell_of(*o);
    // Placed after the border or ring, so the castle clears its site of them, and before the
    // paths, which leave castle tiles as they are.
    _stamp_castle_at(map, 0, origin, false);
    if (const Value* open = def.find("open_gates")) map.open_gates = open->as_bool();

    double path_width = number_of(def, "path_width", 1.25);
    for (const Value& path : list_of(def, "paths")) _path(ctx, path.as_array(), path_width);
    _landmarks(ctx);
    _outposts_and_shrines(ctx);
    if (!arena) _decorate(ctx, mid);
    // Everything drawn so far has to be in place by now, because the right half is only a copy.
    // Baking comes later, since rims and corners at the middle depend on both sides.
    _mirror(map, mid);

    // The first bake makes the ledges that block walking, so the reachability test sees them. The
    // second turns carved ledges into ramps and fits the corner heights to the new tiles.
    map.bake_heights(seed);
    _ensure_reachable(map);
    map.bake_heights(seed);
}

void MapGen::_generate_three(Ctx& ctx) {
    MapData& map = ctx.map;
    const Dict& def = ctx.def;
    const uint64_t seed = uint64_t(int64_t(int_of(def, "seed", 1)));
    map.teams = 3;

    _water_and_land(ctx, false);
    for (const Value& e : list_of(def, "forests")) _cluster(ctx, e.as_dict(), Tile::TREE);
    for (const Value& e : list_of(def, "ores")) _cluster(ctx, e.as_dict(), Tile::ROCK);
    for (const Value& e : list_of(def, "boulders")) _cluster(ctx, e.as_dict(), Tile::CLIFF);

    // The limit is one past the last column; there the tile reads as CLIFF and writes are dropped,
    // so it costs no random draw.
    _border(ctx, map.width);
    // _border closes the left side only, as a mirrored map needs no more. Here the right side gets
    // its own cliff column and a loose row of trees inside it.
    for (int y = 0; y < map.height; ++y) {
        map.set_tile(Vec2i(map.width - 1, y), Tile::CLIFF);
        if (map.get_tile(Vec2i(map.width - 2, y)) == Tile::GRASS && ctx.rng.randf() < 0.5f) {
            map.set_tile(Vec2i(map.width - 2, y), Tile::TREE);
        }
    }
    const Array& castles = list_of(def, "castles");
    for (int t = 0; t < Defs::MAX_TEAMS; ++t) {
        // A castle missing from the list is still stamped, at the default origin and not mirrored.
        const Dict& castle = size_t(t) < castles.size() ? castles[size_t(t)].as_dict() : EMPTY_DICT;
        bool mirror = castle.get("mirror", false).as_bool();
        const Value* o = castle.find("o");
        _stamp_castle_at(map, t, o ? cell_of(*o) : CASTLE_ORIGIN, mirror);
        map.gate_dir[size_t(t)] = mirror ? -1 : 1;
    }
    double path_width = number_of(def, "path_width", 1.25);
    for (const Value& path : list_of(def, "paths")) _path(ctx, path.as_array(), path_width);
    _landmarks(ctx);
    _outposts_and_shrines(ctx);
    _decorate(ctx, map.width - 1);

    map.bake_heights(seed);
    _ensure_reachable(map);
    map.bake_heights(seed);
}

// Lakes, islands (two teams only), fords and hills.
void MapGen::_water_and_land(Ctx& ctx, bool two_teams) {
    // Each step relies on the ones before it: islands replace lake water, fords change only cells
    // that are still water, and hills turn water or fords beneath them into grass.
    for (const Value& e : list_of(ctx.def, "lakes")) {
        _disc(ctx, point_of(e.as_dict(), "c"), number_of(e.as_dict(), "r", 0.0), Tile::WATER);
    }
    if (two_teams) {
        for (const Value& e : list_of(ctx.def, "islands")) {
            _disc(ctx, point_of(e.as_dict(), "c"), number_of(e.as_dict(), "r", 0.0), Tile::GRASS);
        }
    }
    for (const Value& e : list_of(ctx.def, "fords")) {
        _ford(ctx, point_of(e.as_dict(), "c"), number_of(e.as_dict(), "r", 0.0));
    }
    for (const Value& e : list_of(ctx.def, "hills")) _hill(ctx, e.as_dict());
}

namespace {

// Calls fn(cell, distance) for the disc's cells that lie in the grid and at most `limit` in x, row by row.
template <class Fn> void for_disc(const MapData& map, Vec2 c, double r, int limit, Fn fn) {
    // Written as a negation so that a NaN radius is rejected as well; the upper bound keeps the
    // casts to int below in range.
    if (!(r >= 0.0) || r > 1.0e4) return;
    int y0 = std::max(0, int(std::floor(double(c.y) - r)));
    int y1 = std::min(map.height - 1, int(std::ceil(double(c.y) + r)));
    int x0 = std::max(0, int(std::floor(double(c.x) - r)));
    int x1 = std::min(std::min(map.width - 1, limit), int(std::ceil(double(c.x) + r)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Distances run to the cell's whole coordinates, not its centre, and the edge counts
            // as inside. A radius of 1.5 around (10, 10) takes the full 3 x 3 block, as its
            // diagonals are 1.41 away.
            double dx = double(x) - double(c.x);
            double dy = double(y) - double(c.y);
            double d = std::sqrt(dx * dx + dy * dy);
            if (d <= r) fn(Vec2i(x, y), d);
        }
    }
}

} // namespace

void MapGen::_disc(Ctx& ctx, Vec2 c, double r, Tile tile) {
    for_disc(ctx.map, c, r, ctx.limit, [&](Vec2i cell, double) { ctx.map.set_tile(cell, tile); });
}

void MapGen::_ford(Ctx& ctx, Vec2 c, double r) {
    for_disc(ctx.map, c, r, ctx.limit, [&](Vec2i cell, double) {
        if (ctx.map.get_tile(cell) == Tile::WATER) ctx.map.set_tile(cell, Tile::FORD);
    });
}

void MapGen::_hill(Ctx& ctx, const Dict& hill) {
    MapData& map = ctx.map;
    int level = int_of(hill, "level", 1);
    auto raise = [&](Vec2i cell) {
        // Leaves the left column and the top and bottom rows at their level, so a hill does not
        // lift the border there.
        if (!map.in_bounds(cell) || cell.x == 0 || cell.y == 0 || cell.y == map.height - 1) return;
        // Overlapping hills keep the higher level and do not add up: 1 over 2 stays 2.
        map.set_elev(cell, std::max(map.get_elev(cell), level));
        Tile t = map.get_tile(cell);
        if (t == Tile::WATER || t == Tile::FORD) map.set_tile(cell, Tile::GRASS);
    };
    const Value* rect = hill.find("rect");
    // A rectangle with four numbers takes precedence; the hill's disc is then ignored.
    if (rect && rect->as_array().size() >= 4) {
        const Array& r = rect->as_array();
        int rx = int(r[0].as_int()), ry = int(r[1].as_int()), rw = int(r[2].as_int()),
            rh = int(r[3].as_int());
        for (int y = std::max(ry, 0); y < std::min(ry + rh, map.height); ++y) {
            for (int x = std::max(rx, 0); x < std::min(rx + rw, map.width) && x <= ctx.limit; ++x) {
                raise(Vec2i(x, y));
            }
        }
        return;
    }
    for_disc(map, point_of(hill, "c"), number_of(hill, "r", 0.0), ctx.limit,
             [&](Vec2i cell, double) { raise(cell); });
}

void MapGen::_cluster(Ctx& ctx, const Dict& entry, Tile tile) {
    double r = number_of(entry, "r", 0.0);
    double density = number_of(entry, "d", 0.8);
    for_disc(ctx.map, point_of(entry, "c"), r, ctx.limit, [&](Vec2i cell, double dist) {
        if (ctx.map.get_tile(cell) != Tile::GRASS) return; // no draw for cells that are not grass
        double k = r > 0.0 ? dist / r : 0.0;
        // The chance falls with the square of the distance. At the default density of 0.8 it is
        // 0.8 in the centre, 0.69 halfway out and 0.36 at the edge, which thins the cluster
        // outwards.
        if (double(ctx.rng.randf()) < density * (1.0 - 0.55 * k * k)) ctx.map.set_tile(cell, tile);
    });
}

void MapGen::_border(Ctx& ctx, int limit) {
    MapData& map = ctx.map;
    for (int x = 0; x <= limit; ++x) {
        map.set_tile(Vec2i(x, 0), Tile::CLIFF);
        map.set_tile(Vec2i(x, map.height - 1), Tile::CLIFF);
        for (int y : {1, map.height - 2}) {
            Vec2i c(x, y);
            if (map.get_tile(c) != Tile::GRASS) continue;
            // The second draw happens only if the first succeeds. Together they give about 38%
            // trees, 17% cliffs and 45% untouched grass.
            if (ctx.rng.randf() < 0.55f) map.set_tile(c, ctx.rng.randf() < 0.7f ? Tile::TREE : Tile::CLIFF);
        }
    }
    for (int y = 0; y < map.height; ++y) {
        map.set_tile(Vec2i(0, y), Tile::CLIFF);
        // The tile is tested first, so cells already taken use up no draw.
        if (map.get_tile(Vec2i(1, y)) == Tile::GRASS && ctx.rng.randf() < 0.5f) {
            map.set_tile(Vec2i(1, y), Tile::TREE);
        }
    }
}

void MapGen::_arena_ring(Ctx& ctx, const Dict& arena) {
    MapData& map = ctx.map;
    int inset = int_of(arena, "inset", 2);
    map.arena = true;
    map.arena_rect = plat::Rect2{Vec2(float(inset), float(inset)),
                                 Vec2(float(map.width - 2 * inset), float(map.height - 2 * inset))};
    map.arena_r = float(number_of(arena, "r", 8.0));
    Vec2 centre = map.arena_rect.center();
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x <= ctx.limit && x < map.width; ++x) {
            Vec2i cell(x, y);
            Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            if (map.arena_sdf(p) > 0.0f) {
                // The elevation is cleared too, because a hill laid earlier may reach past the
                // arena's edge and would otherwise leave raised ground and rims there.
                map.set_tile(cell, Tile::CLIFF);
                map.set_elev(cell, 0);
                continue;
            }
            if (map.get_tile(cell) != Tile::GRASS) continue;
            // A dirt ring one and a half cells wide, from 7.75 to 9.25 cells around the arena's
            // centre.
            bool ring = std::abs(double(glm::length(p - centre)) - 8.5) < 0.75;
            // Dirt patches come from fixed sine waves, so they are the same for every seed and
            // leave the random sequence alone.
            bool blotch =
                std::sin(0.55 * x + 1.3) * std::sin(0.47 * y - 0.4) + std::sin(0.21 * x + 0.33 * y) > 1.25;
            if (ring || blotch) map.set_tile(cell, Tile::DIRT);
        }
    }
}

void MapGen::_stamp_castle_at(MapData& map, int team, Vec2i o, bool mirror) {
    for (int y = o.y - 1; y <= o.y + 16; ++y) {
        for (int x = o.x - 1; x <= o.x + 14; ++x) {
            // Clears 16 x 18 cells, the castle plus a margin of one cell, but spares the outermost
            // columns so that the map stays closed at its sides.
            if (x != 0 && x != map.width - 1) map.set_tile(Vec2i(x, y), Tile::GRASS);
        }
    }
    size_t t = size_t(team);
    map.racks[t].clear();
    map.gate_cells[t].clear();
    for (int y = 0; y < int(CASTLE.size()); ++y) {
        for (int x = 0; CASTLE[size_t(y)][x] != '\0'; ++x) {
            char ch = CASTLE[size_t(y)][x];
            // Mirroring swaps columns 0 and 13 and so on inward, while the template is still read
            // in its own order. Racks therefore keep their order and gate cells still run from top
            // to bottom.
            Vec2i cell = o + Vec2i(mirror ? 13 - x : x, y);
            // Spawn, nest, altar and stockpile cells stay floor and can be walked on; only the
            // forge and the racks become machines.
            Tile tile = Tile::FLOOR;
            switch (ch) {
            case '#':
                tile = Tile::WALL;
                break;
            case 'G':
                tile = Tile::GATE;
                map.gate_cells[t].push_back(cell);
                break;
            case 'N':
                map.nest[t] = cell;
                break;
            case 'A':
                map.altar[t] = cell;
                break;
            case 'S':
                map.spawn[t] = cell;
                break;
            case '$':
                map.stockpile[t] = cell;
                break;
            case 'R':
                tile = Tile::MACHINE;
                map.forge[t] = cell;
                break;
            default:
                if (ch >= '1' && ch <= '6') {
                    tile = Tile::MACHINE;
                    map.racks[t].push_back({Defs::Cls(ch - '0'), cell});
                }
                break;
            }
            map.set_tile(cell, tile);
        }
    }
    // Leaves out the outermost ring of the 14 x 16 castle. With the origin at (3, 10) it covers
    // columns 4 to 15 and rows 11 to 24.
    map.castle_rect[t] = CellRect{o + Vec2i(1, 1), Vec2i(12, 14)};
}

void MapGen::_path(Ctx& ctx, const Array& points, double radius) {
    MapData& map = ctx.map;
    if (!(radius >= 0.0) || radius > 100.0) return;
    const double r2 = radius * radius;
    // Comparing k + 1 avoids subtracting from an unsigned size, so a list with no point or a
    // single one draws nothing.
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        Vec2 a = points[k].as_vec2();
        Vec2 b = points[k + 1].as_vec2();
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        double len = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        if (!(len < 1.0e4)) continue;
        // Steps of about 0.3 cells keep the stamped discs overlapping, so the path has no gaps. At
        // least one step also covers two equal points.
        int n = std::max(1, int(std::floor(len / 0.3)));
        for (int s = 0; s <= n; ++s) {
            double px = ax + (bx - ax) * double(s) / double(n);
            double py = ay + (by - ay) * double(s) / double(n);
            // The bounds keep paths off the top and bottom rows and the left column, so no path
            // opens the border there. The extra 0.5 allows for cell centres lying half a cell past
            // their coordinates.
            int y0 = std::max(1, int(std::floor(py - radius - 0.5)));
            int y1 = std::min(map.height - 2, int(std::ceil(py + radius)));
            int x0 = std::max(1, int(std::floor(px - radius - 0.5)));
            int x1 = std::min(std::min(map.width - 1, ctx.limit), int(std::ceil(px + radius)));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    double dx = double(x) + 0.5 - px;
                    double dy = double(y) + 0.5 - py;
                    if (dx * dx + dy * dy >= r2) continue;
                    Vec2i c(x, y);
                    Tile t = map.get_tile(c);
                    // Other kinds stay as they are: a path running into a castle leaves its walls,
                    // gates and floor intact, and a ford remains a ford.
                    if (t == Tile::GRASS || t == Tile::TREE || t == Tile::ROCK || t == Tile::CLIFF) {
                        map.set_tile(c, Tile::DIRT);
                    } else if (t == Tile::WATER) {
                        map.set_tile(c, Tile::BRIDGE);
                    }
                }
            }
        }
    }
}

void MapGen::_stamp_outpost(MapData& map, Vec2i c) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            double d = std::sqrt(double(dx * dx + dy * dy));
            // Drops only the four corners of the 5 x 5 block, which are 2.83 away, and leaves 21
            // cells. The inner 3 x 3, up to 1.41 away, becomes dirt and the rest grass; water is
            // not filled in.
            if (d >= 2.3) continue;
            Vec2i cell = c + Vec2i(dx, dy);
            Tile t = map.get_tile(cell);
            if (t == Tile::TREE || t == Tile::ROCK || t == Tile::CLIFF || t == Tile::GRASS) {
                map.set_tile(cell, d < 1.5 ? Tile::DIRT : Tile::GRASS);
            }
            map.set_deco(cell, 0);
        }
    }
    // Set after the loop, which would otherwise have turned the tower's cell to dirt. The entry in
    // outposts also tells bake_heights not to level the ground around this machine.
    map.set_tile(c, Tile::MACHINE);
    map.outposts.push_back(c);
}

// Only records the entries, without touching any tile; _mirror does not copy them, so the list
// stays as defined.
void MapGen::_landmarks(Ctx& ctx) {
    for (const Value& l : list_of(ctx.def, "landmarks")) {
        const Dict& d = l.as_dict();
        ctx.map.landmarks.push_back({d.get("t", "").as_string(), point_of(d, "c")});
    }
}

void MapGen::_outposts_and_shrines(Ctx& ctx) {
    MapData& map = ctx.map;
    for (const Value& o : list_of(ctx.def, "outposts")) _stamp_outpost(map, cell_of(o));
    for (const Value& s : list_of(ctx.def, "shrines")) {
        Vec2i c = cell_of(s);
        // A shrine must stand on a walkable cell, since _ensure_reachable later uses that very
        // cell as a target.
        if (map.is_walk_blocked(c))
            map.set_tile(c, map.get_tile(c) == Tile::WATER ? Tile::BRIDGE : Tile::DIRT);
        map.shrines.push_back(c);
    }
}

void MapGen::_decorate(Ctx& ctx, int limit) {
    MapData& map = ctx.map;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x <= limit; ++x) {
            Vec2i c(x, y);
            float r = ctx.rng.randf(); // one draw per cell, whatever its tile
            Tile t = map.get_tile(c);
            if (t == Tile::GRASS) {
                // The thresholds are cumulative: 24% code 1, 4% code 2, 1.5% code 3, 2% code 4,
                // 0.7% code 5 and the rest none. A draw of 0.29 gives code 3.
                int code = r < 0.24f    ? 1
                           : r < 0.28f  ? 2
                           : r < 0.295f ? 3
                           : r < 0.315f ? 4
                           : r < 0.322f ? 5
                                        : 0;
                map.set_deco(c, code);
            } else if (t == Tile::DIRT && r < 0.06f) {
                map.set_deco(c, 4);
            }
        }
    }
}

void MapGen::_mirror(MapData& map, int mid) {
    const int w = map.width;
    for (int y = 0; y < map.height; ++y) {
        for (int x = mid + 1; x < w; ++x) {
            // At width 67, column 34 copies column 32 and column 66 copies column 0; the middle
            // column 33 is its own image.
            Vec2i from(w - 1 - x, y);
            Vec2i to(x, y);
            map.set_tile(to, map.get_tile(from));
            map.set_deco(to, map.get_deco(from));
            map.set_elev(to, map.get_elev(from));
        }
    }
    auto flip = [w](Vec2i c) { return Vec2i(w - 1 - c.x, c.y); };
    map.spawn[1] = flip(map.spawn[0]);
    map.nest[1] = flip(map.nest[0]);
    map.altar[1] = flip(map.altar[0]);
    map.forge[1] = flip(map.forge[0]);
    map.stockpile[1] = flip(map.stockpile[0]);
    map.racks[1].clear();
    for (const MapData::Rack& r : map.racks[0]) map.racks[1].push_back({r.cls, flip(r.cell)});
    map.gate_cells[1].clear();
    for (Vec2i g : map.gate_cells[0]) map.gate_cells[1].push_back(flip(g));
    const CellRect& r0 = map.castle_rect[0];
    // The left edge of the copy is the image of the right edge, where 12 is the rectangle's width.
    // At width 67, columns 4 to 15 become 51 to 62.
    map.castle_rect[1] = CellRect{Vec2i(w - (r0.position.x + 12), r0.position.y), r0.size};

    for (std::vector<Vec2i>* list : {&map.shrines, &map.outposts}) {
        // The count is taken before anything is appended, so copies are not mirrored again.
        // Originals keep their indices and the copies follow in the same order.
        size_t count = list->size();
        for (size_t i = 0; i < count; ++i) {
            // Copied by value, because push_back may move the list's storage.
            Vec2i c = (*list)[i];
            // A cell in the middle column is left single, as its image would be the same place at
            // an odd width.
            if (c.x != mid) list->push_back(flip(c));
        }
    }
}

// Marks the cells that can be reached from start by side steps, using a stack instead of
// recursion. The start is marked even if its own tile blocks walking; outside the grid it yields
// no marks.
std::vector<uint8_t> MapGen::flood(const MapData& map, Vec2i start) {
    std::vector<uint8_t> seen(size_t(map.width) * size_t(map.height), 0);
    if (!map.in_bounds(start)) return seen;
    std::vector<Vec2i> stack{start};
    seen[size_t(map.index(start))] = 1;
    while (!stack.empty()) {
        Vec2i c = stack.back();
        stack.pop_back();
        for (Vec2i step : {Vec2i(-1, 0), Vec2i(1, 0), Vec2i(0, -1), Vec2i(0, 1)}) {
            Vec2i n = c + step;
            if (!map.in_bounds(n) || map.is_walk_blocked(n)) continue;
            uint8_t& s = seen[size_t(map.index(n))];
            if (s) continue;
            // Marked when pushed, not when taken off, so a cell enters the stack at most once.
            s = 1;
            stack.push_back(n);
        }
    }
    return seen;
}

void MapGen::_ensure_reachable(MapData& map) {
    std::vector<Vec2i> targets;
    for (int t = 1; t < map.teams && t < Defs::MAX_TEAMS; ++t) {
        targets.push_back(map.nest[size_t(t)]);
        targets.push_back(map.altar[size_t(t)]);
        targets.push_back(map.spawn[size_t(t)]);
    }
    for (Vec2i s : map.shrines) targets.push_back(s);
    // The tower itself is a machine and cannot be entered, so the cell just below it stands for
    // the outpost.
    for (Vec2i o : map.outposts) targets.push_back(o + Vec2i(0, 1));

    const Vec2i start = map.spawn[0];
    // One flood serves a whole round, so targets are carved without regard to what earlier carving
    // in that round has opened. The next round checks the result, and a round without failures
    // ends the loop.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<uint8_t> reached = flood(map, start);
        bool all = true;
        for (Vec2i target : targets) {
            if (map.in_bounds(target) && reached[size_t(map.index(target))]) continue;
            all = false;
            plat::log_warning("Map " + map.id + ": " + cell_text(target) + " unreachable, carving path");
            _carve(map, start, target);
        }
        if (all) break;
    }
}

void MapGen::_carve(MapData& map, Vec2i a, Vec2i b) {
    // Opens only natural obstacles and ledges. Walls and machines stay, so a line that crosses a
    // castle does not break it up. Water becomes a bridge and the rest dirt, which the next bake
    // turns into a ramp on a rim.
    auto open = [&map](Vec2i c) {
        Tile t = map.get_tile(c);
        if (t == Tile::WATER) {
            map.set_tile(c, Tile::BRIDGE);
        } else if (t == Tile::TREE || t == Tile::ROCK || t == Tile::CLIFF || t == Tile::LEDGE) {
            map.set_tile(c, Tile::DIRT);
        }
    };
    int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    // Keeps the division defined when both ends are the same cell; that one cell is then still
    // opened.
    int div = std::max(n, 1);
    Vec2i prev = a;
    for (int i = 0; i <= n; ++i) {
        // Walks one cell at a time along the longer axis. From (0, 0) to (4, 2) it visits (1, 1),
        // (2, 1), (3, 2) and (4, 2), and also opens (1, 0) and (3, 1) beside the diagonal steps.
        Vec2i c(int(std::round(double(a.x) + double(b.x - a.x) * double(i) / double(div))),
                int(std::round(double(a.y) + double(b.y - a.y) * double(i) / double(div))));
        // A diagonal step also opens the side cell, so the carved way can be walked by side steps.
        if (c.x != prev.x && c.y != prev.y) open(Vec2i(c.x, prev.y));
        open(c);
        prev = c;
    }
}
