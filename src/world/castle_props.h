#pragma once

#include "platform/math/math.h"
#include "platform/scene/mesh.h"
#include "platform/scene/surface_builder.h"

#include <memory>

class MapData;

// The small props of castle yards and open ground (supplies of barrels and crates, lanterns by bridges,
// hay bales), baked into the props surface of the chunk being built. They never collide.
struct CastleProps {
    // A FLOOR cell against a wall, away from gates, racks, the forge and the team's special cells, and
    // picked by the cell hash, gets supplies. True when something was placed.
    static bool castle_prop(plat::SurfaceBuilder& props, const MapData& map, plat::Vec2i cell);
    // A GRASS cell of an outdoor map: supplies by walls, a lantern by a bridge, now and then a hay bale.
    static bool outdoor_prop(plat::SurfaceBuilder& props, const MapData& map, plat::Vec2i cell);

    static void supplies(plat::SurfaceBuilder& s, plat::Vec3 p, plat::Vec2i cell);
    static void barrel(plat::SurfaceBuilder& s, plat::Vec3 p);
    static void crate(plat::SurfaceBuilder& s, plat::Vec3 p, float size, float turn);
    static void hay(plat::SurfaceBuilder& s, plat::Vec3 p, float turn);
    static void lantern(plat::SurfaceBuilder& s, plat::Vec3 p);

    // Bakes a unit primitive scaled, then turned by the Euler angles, then moved to `center`.
    static void piece(plat::SurfaceBuilder& s, const std::shared_ptr<const plat::Mesh>& mesh,
                      plat::Vec3 center, plat::Vec3 scale, plat::Vec3 rotation, plat::Color color);
};
