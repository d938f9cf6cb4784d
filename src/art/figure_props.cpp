/*
 * Assembles the polymorph chicken and the carried items from simple primitives under a new root
 * node that the caller owns. Shapes and materials come from the shared mesh and material helpers,
 * so each call creates just the nodes.
 */
#include "art/figure_props.h"

#include "art/mats.h"
#include "art/meshes.h"

using plat::Color;
using plat::Vec3;

std::unique_ptr<plat::Node3D> FigureProps::chicken(int team) {
    auto root = std::make_unique<plat::Node3D>("Chicken");
    auto white = Mats::solid(Color::hex("fbf6ec"), true), orange = Mats::solid(Color::hex("f29a2e"), true);
    auto red = Mats::solid(Color::hex("e8352a"), true), eye = Mats::solid(Color::hex("1d1022"));
    // Added before any body part so that it stays the root's first child, which callers may rely
    // on to move the head. Parts hung on it are placed relative to it: the eyes at 0.06 stand 0.95
    // + 0.06 = 1.01 above the root.
    auto* head = root->add_child(std::make_unique<plat::Node3D>("Head"));
    head->set_position(Vec3(0, 0.95f, 0.28f));
    plat::Node3D* r = root.get();
    Meshes::part(r, Meshes::sphere(10, 7), white, Vec3(0, 0.55f, 0), Vec3(0.75f, 0.65f, 0.9f));
    Meshes::part(r, Meshes::cone(6), white, Vec3(0, 0.75f, -0.42f), Vec3(0.35f, 0.45f, 0.25f),
                 Vec3(-0.9f, 0, 0));
    // One pass per side: s mirrors the x offsets and the tilt of the wing, while the legs and feet
    // need no turn.
    for (float s : {-1.0f, 1.0f}) {
        Meshes::part(r, Meshes::sphere(8, 5), white, Vec3(0.36f * s, 0.58f, -0.05f),
                     Vec3(0.14f, 0.38f, 0.55f), Vec3(0, 0, 0.2f * s));
        Meshes::part(r, Meshes::cylinder(5), orange, Vec3(0.14f * s, 0.13f, 0.02f),
                     Vec3(0.06f, 0.28f, 0.06f));
        Meshes::part(r, Meshes::box(), orange, Vec3(0.14f * s, 0.01f, 0.08f), Vec3(0.16f, 0.03f, 0.2f));
    }
    // The collar is the one part whose colour depends on the team.
    Meshes::part(r, Meshes::cylinder(10), Mats::solid(Defs::team_color(team), true), Vec3(0, 0.82f, 0.12f),
                 Vec3(0.5f, 0.12f, 0.5f));
    Meshes::part(head, Meshes::sphere(9, 6), white, Vec3(0), Vec3(0.42f));
    // A quarter turn about x brings the cone's y axis round to +z, the way the chicken faces.
    Meshes::part(head, Meshes::cone(5), orange, Vec3(0, -0.02f, 0.24f), Vec3(0.12f, 0.2f, 0.12f),
                 Vec3(plat::PI / 2, 0, 0));
    Meshes::part(head, Meshes::sphere(6, 4), red, Vec3(0, 0.22f, 0.02f), Vec3(0.1f, 0.18f, 0.24f));
    Meshes::part(head, Meshes::sphere(6, 4), red, Vec3(0, -0.14f, 0.18f), Vec3(0.08f, 0.12f, 0.06f));
    for (float s : {-1.0f, 1.0f})
        Meshes::part(head, Meshes::sphere(5, 3), eye, Vec3(0.13f * s, 0.06f, 0.16f), Vec3(0.07f));
    return root;
}

std::unique_ptr<plat::Node3D> FigureProps::carried(Defs::Carry kind) {
    // Rejecting other kinds first avoids building an empty holder and leaves SHARD as the only
    // kind to reach the default case. A new kind needs an entry here as well as a case below.
    if (kind != Defs::Carry::LOG && kind != Defs::Carry::ORE && kind != Defs::Carry::SHARD) return nullptr;
    auto root = std::make_unique<plat::Node3D>("CarryProp");
    plat::Node3D* r = root.get();
    switch (kind) {
    case Defs::Carry::LOG:
        // The quarter turn about z lays the cylinder's long y axis along x, so the log is carried
        // crosswise.
        Meshes::part(r, Meshes::cylinder(7), Mats::solid(Color::hex("8a5a32"), true), Vec3(0),
                     Vec3(0.28f, 0.9f, 0.28f), Vec3(0, 0, plat::PI / 2));
        break;
    case Defs::Carry::ORE:
        Meshes::part(r, Meshes::sphere(6, 4), Mats::solid(Color::hex("7d7a8a"), true), Vec3(0),
                     Vec3(0.45f, 0.35f, 0.4f));
        Meshes::part(r, Meshes::cone(4), Mats::glow(Color::hex("b58cff"), 1.6f), Vec3(0.05f, 0.2f, 0),
                     Vec3(0.15f, 0.3f, 0.15f));
        break;
    default:
        Meshes::part(r, Meshes::sphere(4, 2), Mats::glow(Color::hex("8ff7ff"), 1.8f), Vec3(0, 0.15f, 0),
                     Vec3(0.32f, 0.5f, 0.32f));
        break;
    }
    return root;
}
