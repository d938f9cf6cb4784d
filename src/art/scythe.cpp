/*
 * Assembles the scythe from scaled primitives under one node. The blade is a chain of boxes laid
 * between successive points of a curve, with a thin glowing strip below each.
 */
#include "art/scythe.h"

#include <algorithm>
#include <cmath>

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"

using plat::Color;
using plat::Vec3;

std::unique_ptr<plat::Node3D> Scythe::build(int team) {
    auto root = std::make_unique<plat::Node3D>("Scythe");
    auto wood = Mats::solid(Color::hex("5a3b26"), true);
    auto steel = Mats::solid(Color::hex("c5ccd8"), true);
    auto edge = Mats::glow(Defs::team_light(team), 1.5f);
    // Height 1 scaled by 1.8 around y = 0.62 spans −0.28 to 1.52, so the shaft also reaches below
    // the grip.
    Meshes::part(root.get(), Meshes::cylinder(6), wood, Vec3(0, 0.62f, 0), Vec3(0.07f, 1.8f, 0.07f));
    Meshes::part(root.get(), Meshes::sphere(6, 4), Mats::solid(Color::hex("3b3a44"), true), Vec3(0, 1.5f, 0),
                 Vec3(0.14f));
    auto p = [](float t) {
        return Vec3(0.0f, 1.55f - 0.7f * (1.0f - std::cos(1.25f * t)) + 0.12f * t,
                    0.05f + std::sin(1.25f * t));
    };
    Vec3 prev = p(0.0f);
    for (int i = 1; i <= BLADE_STEPS; ++i) {
        float t = float(i) / float(BLADE_STEPS);
        Vec3 next = p(t), d = next - prev, m = (prev + next) * 0.5f;
        // The width tapers toward 0.05 at the tip, and the angle about X turns the box's +z along
        // d.
        float w = 0.2f * (1.0f - 0.75f * t), len = glm::length(d), a = std::atan2(-d.y, d.z);
        Meshes::part(root.get(), Meshes::box(), steel, m, Vec3(0.05f, w, 1.08f * len), Vec3(a, 0, 0));
        Meshes::part(root.get(), Meshes::box(), edge, m + Vec3(0, -w / 2, 0), Vec3(0.03f, 0.03f, 1.05f * len),
                     Vec3(a, 0, 0));
        prev = next;
    }
    return root;
}
