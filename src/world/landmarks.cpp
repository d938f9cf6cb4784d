/*
 * Turns the map's list of landmarks into coloured primitives collected in one surface builder,
 * which becomes a single fixed mesh under the level. build works out each foot point, draw picks
 * the shape by its type name, and the shape functions add their parts through piece. Shapes hold
 * no state: the foot point, and for the camp also the side, decide the result.
 */
#include "world/landmarks.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "platform/scene/mesh_instance_3d.h"
#include "world/castle_props.h"
#include "world/level.h"
#include "world/map_data.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

using plat::TAU;

// Takes the rotation last so that it can default to none; CastleProps::piece wants it before the
// colour.
void piece(plat::SurfaceBuilder& s, const std::shared_ptr<const plat::Mesh>& mesh, Vec3 center, Vec3 scale,
           Color color, Vec3 rotation = Vec3(0.0f)) {
    CastleProps::piece(s, mesh, center, scale, rotation, color);
}

} // namespace

void Landmarks::build(Level& level) {
    if (!level.map) return;
    const MapData& map = *level.map;
    plat::SurfaceBuilder s;
    for (const MapData::Landmark& mark : map.landmarks) {
        std::vector<std::pair<float, int>> columns = {{mark.c.x, 0}};
        // Mirrors the column across the map's middle: with a width of 67, column 24 also stands at
        // 66 - 24 = 42.
        if (map.teams == 2) columns.push_back({float(map.width - 1) - mark.c.x, 1});
        for (auto [x, side] : columns) {
            // The added half makes whole numbers mean cell centres: 19 lands in the middle of cell
            // 19, 19.5 on the border between cells 19 and 20.
            const Vec3 p = map.on_ground(Vec3((x + 0.5f) * Defs::TILE, 0.0f, (mark.c.y + 0.5f) * Defs::TILE));
            draw(s, mark.type, p, side);
        }
    }
    // draw's result is ignored above, so unknown types are skipped silently and a list of nothing
    // else ends here.
    if (s.empty()) return;
    auto mesh = std::make_unique<plat::MeshInstance3D>("Landmarks");
    mesh->set_mesh(s.commit());
    mesh->set_material_override(Mats::vertex(false));
    mesh->set_fixed(true);
    level.add_child(std::move(mesh));
}

bool Landmarks::draw(plat::SurfaceBuilder& s, std::string_view type, Vec3 p, int side) {
    if (type == "ruin")
        ruin(s, p);
    else if (type == "camp")
        camp(s, p, side);
    else if (type == "menhir")
        menhir(s, p);
    else if (type == "pond")
        pond(s, p);
    else
        return false;
    return true;
}

void Landmarks::ruin(plat::SurfaceBuilder& s, Vec3 p) {
    const Color stone = Color::hex("b5ada0");
    const std::shared_ptr<const plat::Mesh> cyl = Meshes::cylinder(8);
    for (int i = 0; i < 5; ++i) {
        const float a = TAU * float(i) / 5.0f + 0.3f;
        const Vec3 q = p + Vec3(2.1f * std::cos(a), 0.0f, 2.1f * std::sin(a));
        // Heights run from 1.2 to just under 2.8. The hash takes the column's index and the whole
        // part of the foot's x, so a ruin looks the same on every build, while its mirrored twin
        // gets heights of its own.
        const float hc = 1.2f + 1.6f * Level::_h(3 * i, int(std::floor(p.x)));
        piece(s, cyl, q + Vec3(0.0f, 0.09f, 0.0f), Vec3(0.7f, 0.18f, 0.7f), stone.darkened(0.1f));
        piece(s, cyl, q + Vec3(0.0f, hc * 0.5f + 0.18f, 0.0f), Vec3(0.5f, hc, 0.5f),
              stone.darkened(0.12f * Level::_h(i, 5)));
        // Columns 0, 2 and 4 carry a cap. Its underside at hc + 0.18 meets the shaft's top, as the
        // shaft itself starts on the 0.18 thick base.
        if (i % 2 == 0)
            piece(s, cyl, q + Vec3(0.0f, hc + 0.25f, 0.0f), Vec3(0.66f, 0.14f, 0.66f), stone.lightened(0.1f));
    }
    piece(s, cyl, p + Vec3(0.0f, 0.06f, 0.0f), Vec3(2.2f, 0.12f, 2.2f), stone.darkened(0.22f));
    piece(s, Meshes::sphere(6, 4), p + Vec3(0.4f, 0.2f, 0.3f), Vec3(0.6f, 0.3f, 0.5f), stone);
}

void Landmarks::camp(plat::SurfaceBuilder& s, Vec3 p, int side) {
    // The listed camp has its tent west of the fire, its mirror east of it.
    const float d = side == 0 ? 1.0f : -1.0f;
    const Color tent = Color::hex(side == 0 ? "c9a46a" : "b8683c");
    const Color wood = Color::hex("6a4a2c");
    const Vec3 quarter(0.0f, TAU / 8.0f, 0.0f);
    const Vec3 fire = p + Vec3(0.7f * d, 0.0f, 0.0f);
    piece(s, Meshes::cone(4), p + Vec3(-1.4f * d, 0.95f, 0.0f), Vec3(2.6f, 1.9f, 2.6f), tent, quarter);
    piece(s, Meshes::cone(4), p + Vec3(-0.9f * d, 0.2f, 0.2f), Vec3(0.9f, 0.5f, 0.9f), tent.darkened(0.4f),
          quarter);
    piece(s, Meshes::cylinder(8), fire + Vec3(0.0f, 0.06f, 0.0f), Vec3(1.0f, 0.12f, 1.0f),
          Color::hex("77716a"));
    // Three beams turned by 0, 120 and 240 degrees cross in the middle of the fire.
    for (int i = 0; i < 3; ++i)
        piece(s, Meshes::box(), fire + Vec3(0.0f, 0.2f, 0.0f), Vec3(0.9f, 0.14f, 0.14f), wood,
              Vec3(0.0f, TAU * float(i) / 3.0f, 0.0f));
    piece(s, Meshes::cone(5), fire + Vec3(0.0f, 0.55f, 0.0f), Vec3(0.45f, 0.8f, 0.45f), Color::hex("ffb347"));
    // The quarter turn about z lays the cylinders down along x, so 1.1 becomes their length.
    for (float z : {-1.15f, 1.15f})
        piece(s, Meshes::cylinder(7), fire + Vec3(0.0f, 0.18f, z), Vec3(0.3f, 1.1f, 0.3f),
              wood.lightened(0.1f), Vec3(0.0f, 0.0f, TAU / 4.0f));
}

void Landmarks::menhir(plat::SurfaceBuilder& s, Vec3 p) {
    const Color stone = Color::hex("a9a396");
    // Each stone's centre lies a little lower than half its height, which sinks the foot into the
    // ground: 1.3 - 1.4 = -0.1 for this one.
    piece(s, Meshes::sphere(7, 4), p + Vec3(0.0f, 1.3f, 0.0f), Vec3(1.0f, 2.8f, 0.8f), stone,
          Vec3(0.0f, 0.7f, 0.0f));
    piece(s, Meshes::sphere(6, 4), p + Vec3(0.9f, 0.7f, 0.3f), Vec3(0.5f, 1.5f, 0.45f),
          stone.darkened(0.12f));
    piece(s, Meshes::sphere(6, 4), p + Vec3(-0.8f, 0.45f, -0.4f), Vec3(0.5f, 1.0f, 0.4f),
          stone.lightened(0.08f));
    piece(s, Meshes::cone(4), p + Vec3(0.05f, 2.6f, 0.2f), Vec3(0.18f, 0.3f, 0.18f), Color::hex("8ff7ff"));
}

void Landmarks::pond(plat::SurfaceBuilder& s, Vec3 p) {
    const std::shared_ptr<const plat::Mesh> cyl = Meshes::cylinder(12);
    piece(s, cyl, p + Vec3(0.0f, 0.05f, 0.0f), Vec3(4.2f, 0.1f, 3.4f), Color::hex("8a8072"));
    // The water's top at 0.13 lies above the bank's at 0.10, so it isn't hidden, and its smaller
    // outline leaves the bank showing as a rim.
    piece(s, cyl, p + Vec3(0.0f, 0.07f, 0.0f), Vec3(3.6f, 0.12f, 2.9f), Color::hex("3a8fb5"));
    for (int i = 0; i < 3; ++i) {
        // Steps of 2.1 are about a third of a turn, which spreads the three discs evenly over an
        // ellipse inside the water.
        const float a = 2.1f * float(i) + 0.5f;
        piece(s, Meshes::cylinder(8), p + Vec3(0.9f * std::cos(a), 0.14f, 0.7f * std::sin(a)),
              Vec3(0.6f, 0.03f, 0.6f), Color::hex("5fb85a"));
    }
}
