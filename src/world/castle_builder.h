#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/surface_builder.h"

#include <array>
#include <memory>

class Level;
class MapData;

// Builds the castles of a level: per team the baked castle (walls with stone courses, merlons and
// banners, gate towers, carpets) with its four corner towers, and the castle's structures (gate, weapon
// racks, rune forge, stockpile, nest, altar), registered in the level's lists in team order. Nothing here
// collides: fighters, paths and shots see only the tiles, the gate's own body aside.
struct CastleBuilder {
    // Castle stone per team.
    static constexpr std::array<const char*, 3> STONE = {"8e877f", "917f73", "86907a"};
    // The castle is baked in square pieces this many cells a side, so the renderer draws only those in view.
    static constexpr int PIECE_CELLS = 4;

    // The castle "Castle<team>" (its baked pieces, each a fixed mesh of a few wall cells with its shadow's
    // stand-in, and its carpets) and its corner towers, attached to the level; nothing for a team whose
    // castle has no interior.
    static void build_castle(Level& level, int team);
    // The team's gate, racks (castle template order; the southern row turned by half a turn), forge,
    // stockpile, nest and altar, each set up, attached and registered. Called for each team in team order.
    static void build_structures(Level& level, int team);
    // A corner tower scaled to Level::TOWER_WIDTH, its foot on the ground at the position's x and z.
    static plat::Node3D* castle_tower(Level& level, int team, plat::Vec3 position);

    static void _wall_stones(plat::SurfaceBuilder& s, const MapData& map, int team, plat::Vec2i cell,
                             plat::Color col);
    static void _banner(plat::SurfaceBuilder& s, plat::Vec3 p, int team, int dir);
};
