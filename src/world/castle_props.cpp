/*
 * Decorates single map cells with small props by appending coloured primitives to the surface the
 * caller passes in. The two cell tests look at the neighbouring tiles and a hash of the cell's
 * coordinates, then hand over to the shape builders, which all bake through one transform helper.
 * No state is kept and no running random generator is used, so the result depends on the map and
 * the cell alone. Shape builders take a point on the ground and stack their parts upward from it.
 */
#include "world/castle_props.h"

#include "art/meshes.h"
#include "core/defs.h"
#include "world/level.h"
#include "world/map_data.h"

#include <cmath>

using plat::Color;
using plat::Vec2i;
using plat::Vec3;
using Tile = Defs::Tile;

namespace {

using plat::TAU;

// Counts the matching tiles around the cell, never the cell itself: four sides, or all eight
// neighbours with `diagonal`.
int neighbours_of(const MapData& map, Vec2i cell, Tile tile, bool diagonal) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && (diagonal || dx == 0 || dy == 0))
                n += map.get_tile(cell + Vec2i(dx, dy)) == tile;
    return n;
}

} // namespace

void CastleProps::piece(plat::SurfaceBuilder& s, const std::shared_ptr<const plat::Mesh>& mesh, Vec3 center,
                        Vec3 scale, Vec3 rotation, Color color) {
    plat::Transform3D t;
    t.basis = plat::Basis::from_euler(rotation).scaled(scale);
    t.origin = center;
    Meshes::append(s, *mesh, t, color);
}

bool CastleProps::castle_prop(plat::SurfaceBuilder& props, const MapData& map, Vec2i cell) {
    // Only side neighbours count here; a wall touching at a corner does not qualify the cell.
    if (neighbours_of(map, cell, Tile::WALL, false) == 0) return false;
    // Diagonals count as well, so the full ring around a gate or machine stays free.
    if (neighbours_of(map, cell, Tile::MACHINE, true) + neighbours_of(map, cell, Tile::GATE, true) > 0)
        return false;
    for (int t = 0; t < std::min(map.teams, Defs::MAX_TEAMS); ++t) {
        const size_t i = size_t(t);
        if (cell == map.nest[i] || cell == map.altar[i] || cell == map.spawn[i] || cell == map.stockpile[i])
            return false;
    }
    if (Level::_h(cell.x + 31, cell.y + 17) > 0.12f) return false;
    supplies(props, map.to_world(cell), cell);
    return true;
}

bool CastleProps::outdoor_prop(plat::SurfaceBuilder& props, const MapData& map, Vec2i cell) {
    // One roll serves all three tests. With 0.2, a cell beside both wall and bridge misses the
    // 0.14 limit for supplies but gets the lantern.
    const float roll = Level::_h(cell.x + 7, cell.y + 91);
    const Vec3 p = map.to_world(cell);
    if (neighbours_of(map, cell, Tile::WALL, true) > 0 && roll < 0.14f) {
        supplies(props, p, cell);
        return true;
    }
    if (neighbours_of(map, cell, Tile::BRIDGE, false) > 0 && roll < 0.35f) {
        lantern(props, p);
        return true;
    }
    if (map.get_deco(cell) == 0 && roll > 0.993f) {
        hay(props, p + Vec3(0.0f, 0.0f, 0.3f), TAU * Level::_h(cell.y, cell.x));
        return true;
    }
    return false;
}

void CastleProps::supplies(plat::SurfaceBuilder& s, Vec3 p, Vec2i cell) {
    // The offsets differ from those of the placement tests, so the kind of pile is not drawn from
    // the same hash as the decision to place one.
    const float k = Level::_h(cell.x + 3, cell.y + 5);
    if (k < 0.4f) {
        barrel(s, p + Vec3(-0.3f, 0.0f, 0.1f));
        barrel(s, p + Vec3(0.35f, 0.0f, -0.2f));
    } else if (k < 0.75f) {
        crate(s, p, 0.9f, 3.0f * k);
        // The upper crate starts at 0.9, the lower one's height. At k = 0.5 the two are turned by
        // 1.5 and 3.5 radians, so their edges do not line up.
        crate(s, p + Vec3(0.1f, 0.9f, 0.05f), 0.65f, 7.0f * k);
    } else {
        crate(s, p + Vec3(-0.35f, 0.0f, 0.0f), 0.8f, k);
        barrel(s, p + Vec3(0.45f, 0.0f, 0.3f));
    }
}

void CastleProps::barrel(plat::SurfaceBuilder& s, Vec3 p) {
    const Color wood = Color::hex("8a5a32");
    const std::shared_ptr<const plat::Mesh> cyl = Meshes::cylinder(9);
    piece(s, cyl, p + Vec3(0.0f, 0.5f, 0.0f), Vec3(0.6f, 1.0f, 0.6f), Vec3(0.0f), wood);
    for (float y : {0.18f, 0.82f})
        piece(s, cyl, p + Vec3(0.0f, y, 0.0f), Vec3(0.6552f, 0.08f, 0.6552f), Vec3(0.0f),
              Color::hex("3e3a3a"));
    // The lid spans 0.99 to 1.01 in height, just above the body's top, so the two faces do not
    // coincide.
    piece(s, cyl, p + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.54f, 0.02f, 0.54f), Vec3(0.0f), wood.lightened(0.15f));
}

void CastleProps::crate(plat::SurfaceBuilder& s, Vec3 p, float size, float turn) {
    const Color wood = Color::hex("a87a48");
    const Color dark = wood.darkened(0.35f);
    const std::shared_ptr<const plat::Mesh> box = Meshes::box();
    const Vec3 rot(0.0f, turn, 0.0f);
    piece(s, box, p + Vec3(0.0f, size * 0.5f, 0.0f), Vec3(size), rot, wood);
    for (float y : {0.5f - 0.43f, 0.5f + 0.43f})
        piece(s, box, p + Vec3(0.0f, size * y, 0.0f), Vec3(1.02f * size, 0.14f * size, 1.02f * size), rot,
              dark);
    // The corner offsets need the same turn as the box; otherwise the edge posts would leave the
    // corners of a turned crate.
    const plat::Basis turned = plat::Basis::from_euler(rot);
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f})
            piece(s, box, p + turned.xform(Vec3(sx * size, 0.5f * size, sz * size)),
                  Vec3(0.12f * size, 1.02f * size, 0.12f * size), rot, dark);
}

void CastleProps::hay(plat::SurfaceBuilder& s, Vec3 p, float turn) {
    // Lying on its side: the cylinder's axis turned into x, then the whole turned about the vertical.
    const Vec3 rot(0.0f, turn, TAU * 0.25f);
    const std::shared_ptr<const plat::Mesh> cyl = Meshes::cylinder(10);
    piece(s, cyl, p + Vec3(0.0f, 0.55f, 0.0f), Vec3(1.1f, 1.4f, 1.1f), rot, Color::hex("e3c15a"));
    // Only the yaw applies to these offsets, as they already lie along x. The discs span 0.70 to
    // 0.72, right outside the bale's half length of 0.7.
    const plat::Basis turned = plat::Basis::from_euler(Vec3(0.0f, turn, 0.0f));
    for (float side : {-0.71f, 0.71f})
        piece(s, cyl, p + turned.xform(Vec3(side, 0.55f, 0.0f)), Vec3(1.0f, 0.02f, 1.0f), rot,
              Color::hex("f4dc8a"));
}

void CastleProps::lantern(plat::SurfaceBuilder& s, Vec3 p) {
    const Color post = Color::hex("4a3424");
    // The post stands off the cell's middle, and its arm points toward +x whichever side the
    // bridge is on.
    const Vec3 a = p + Vec3(0.6f, 0.0f, -0.6f);
    piece(s, Meshes::cylinder(6), a + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.14f, 2.0f, 0.14f), Vec3(0.0f), post);
    piece(s, Meshes::box(), a + Vec3(0.2f, 1.95f, 0.0f), Vec3(0.5f, 0.08f, 0.08f), Vec3(0.0f), post);
    piece(s, Meshes::box(), a + Vec3(0.4f, 1.68f, 0.0f), Vec3(0.28f, 0.36f, 0.28f), Vec3(0.0f),
          Color::hex("ffe08a"));
    piece(s, Meshes::cone(4), a + Vec3(0.4f, 1.94f, 0.0f), Vec3(0.4f, 0.18f, 0.4f), Vec3(0.0f), post);
}
