/*
 * Builds a nest's fixed parts once and then animates just the glowing ring. Set-up stores the team
 * first, since both the twig seed and the ring colour come from it. It adds parts without removing
 * earlier ones, so it is meant to run once per nest.
 */
#include "world/nest.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "platform/core/rng.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Nest::setup(int team_id, Vec3 position) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(position);
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("9c958c"), true), Vec3(0.0f, 0.12f, 0.0f),
                 Vec3(2.0f, 0.24f, 2.0f));
    Meshes::part(this, Meshes::torus(12, 6, 0.55f), Mats::solid(Color::hex("d2a85a"), true),
                 Vec3(0.0f, 0.32f, 0.0f), Vec3(1.5f, 0.9f, 1.5f));
    // Two draws per twig, in this order; another draw in between would change the slant of the
    // twigs after it.
    plat::Rng rng(TWIG_SEED + uint64_t(team));
    const std::shared_ptr<const plat::StandardMaterial> twig = Mats::solid(Color::hex("a77c3e"), true);
    for (int i = 0; i < TWIGS; ++i) {
        // Nine twigs 40 degrees apart close the full circle.
        const float a = plat::deg_to_rad(40.0f * float(i));
        const float tilt_x = rng.randf_range(-1.0f, 1.0f);
        const float tilt_z = rng.randf_range(-0.4f, 0.4f);
        // Laid along the circle, nearly flat, each at its own slant.
        _twigs.push_back(Meshes::part(
            this, Meshes::cylinder(4), twig, Vec3(0.62f * std::cos(a), 0.38f, 0.62f * std::sin(a)),
            Vec3(0.05f, 0.7f, 0.05f), Vec3(plat::deg_to_rad(90.0f) + 0.2f * tilt_x, -a, tilt_z)));
    }
    _ring_mat = Mats::glow(Defs::team_light(team), 1.0f, 0.35f)->duplicate_standard();
    _ring = Meshes::part(this, Meshes::ring(1.31f / 1.6f), _ring_mat, Vec3(0.0f, 0.27f, 0.0f),
                         Vec3(3.2f, 1.0f, 3.2f));
    _ring->set_cast_shadow(false);
}

Vec3 Nest::egg_position() const {
    return global_position() + Vec3(0.0f, 0.5f, 0.0f);
}

float Nest::ring_opacity() const {
    return _ring_mat ? _ring_mat->albedo.a : 0.0f;
}

void Nest::on_frame(double delta) {
    _t += float(delta);
    // Before setup there is no ring; _ring_mat is made before _ring, so this check covers both.
    if (!_ring) return;
    _ring->set_rotation(Vec3(0.0f, 0.3f * _t, 0.0f));
    // The opacity swings between 0.20 and 0.50.
    _ring_mat->albedo.a = 0.35f + 0.15f * std::sin(2.0f * _t);
}
