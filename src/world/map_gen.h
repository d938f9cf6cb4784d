#pragma once

#include "platform/core/rng.h"
#include "platform/core/value.h"
#include "world/map_data.h"

#include <array>
#include <memory>
#include <vector>

// Turns a map definition into a finished map. Generation is deterministic: one random generator seeded
// with the definition's seed is drawn in a fixed order (clusters, border, decorations), so every peer
// makes the same map from the same definition and no map data is sent.
struct MapGen {
    // The castle template: row 0 is the north wall, column 0 the west wall (unmirrored).
    // '#' wall, 'f' floor, 'G' gate, 'N' nest, 'A' altar, 'S' spawn, '$' stockpile, 'R' rune forge, '1'..'6'
    // the weapon rack of that class value.
    // clang-format off
    static constexpr std::array<const char*, 16> CASTLE = {
        "##############",
        "#ffff#fffffff#",
        "#ffff#f1f2f3f#",
        "#ffff#fffffff#",
        "#fNff#fffffff#",
        "#ffff#fffffff#",
        "#ffffffffffff#",
        "#ffffffffffffG",
        "#ffffffffffffG",
        "#ffffffffffff#",
        "#ffff#fffffff#",
        "#fAff#fffRf$f#",
        "#ffff#fffffff#",
        "#fffS#f4f6f5f#",
        "#ffff#fffffff#",
        "##############",
    };
    // clang-format on
    static constexpr plat::Vec2i CASTLE_ORIGIN{2, 10};

    // A new map from the definition.
    static std::shared_ptr<MapData> generate(const plat::Dict& def);

    // Cells reachable on foot from `start` by side steps (1 = reachable, row-major); the start is
    // included even when it is blocked.
    static std::vector<uint8_t> flood(const MapData& map, plat::Vec2i start);

private:
    struct Ctx {
        const plat::Dict& def;
        MapData& map;
        plat::Rng rng;
        int limit; // the last column the half-map steps may touch
    };

    static void _generate_two(Ctx& ctx);
    static void _generate_three(Ctx& ctx);
    static void _water_and_land(Ctx& ctx, bool two_teams);
    static void _disc(Ctx& ctx, plat::Vec2 c, double r, Defs::Tile tile);
    static void _ford(Ctx& ctx, plat::Vec2 c, double r);
    static void _hill(Ctx& ctx, const plat::Dict& hill);
    static void _cluster(Ctx& ctx, const plat::Dict& entry, Defs::Tile tile);
    static void _border(Ctx& ctx, int limit);
    static void _arena_ring(Ctx& ctx, const plat::Dict& arena);
    static void _stamp_castle_at(MapData& map, int team, plat::Vec2i o, bool mirror);
    static void _path(Ctx& ctx, const plat::Array& points, double radius);
    static void _stamp_outpost(MapData& map, plat::Vec2i c);
    static void _landmarks(Ctx& ctx);
    static void _outposts_and_shrines(Ctx& ctx);
    static void _decorate(Ctx& ctx, int limit);
    static void _mirror(MapData& map, int mid);
    static void _ensure_reachable(MapData& map);
    static void _carve(MapData& map, plat::Vec2i a, plat::Vec2i b);
};
