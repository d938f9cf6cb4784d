/*
 * Stands a ladder at its outside point and sends units over it. setup stores both ends and builds
 * the mesh, uses tells whether a unit may climb, and climb starts that unit's transit to the
 * inside point. climb doesn't ask uses, so that test is up to its caller. Once removal has queued
 * the node for deletion, uses refuses every unit.
 */
#include "world/ladder.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Ladder::setup(int team_id, Vec3 outside, Vec3 inside) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    out_pos = outside;
    in_pos = inside;
    set_position(outside);
    Vec3 f = plat::flat(inside - outside);
    // Ends that coincide, or differ in height only, give no direction to face, so the rotation
    // stays as it was. An inside point due +x gives atan2(1, 0), a quarter turn.
    if (glm::length(f) > 1e-4f) set_rotation(Vec3(0.0f, std::atan2(f.x, f.z), 0.0f));
    _build();
}

bool Ladder::uses(const Unit* u) const {
    return u && !removed() && u->team == team && u->alive &&
           plat::flat_dist(u->global_position(), out_pos) < USE_RADIUS;
}

void Ladder::climb(Unit* u) {
    if (!u) return;
    u->start_transit(in_pos, CLIMB_TIME, CLIMB_ARC, false, false);
    GameServices::get().play_at("chop", out_pos, -6.0f);
}

void Ladder::remove() {
    if (removed()) return;
    GameServices::get().fx_puff(global_position() + Vec3(0.0f, 1.0f, 0.0f));
    queue_free();
}

void Ladder::on_tick(double delta) {
    const float dt = float(delta);
    _anim_t += dt;
    if (arena && arena->net_client) return;
    life.run(delta);
    if (!life.running()) remove();
}

void Ladder::_build() {
    const Color wood = Color::hex("9a6a3c");
    plat::SurfaceBuilder s;
    for (float x : {-0.38f, 0.38f}) {
        plat::Transform3D t;
        t.basis = plat::Basis::from_euler(Vec3(0.28f, 0.0f, 0.0f)).scaled(Vec3(0.12f, 4.2f, 0.12f));
        t.origin = Vec3(x, 2.0f, 0.55f);
        Meshes::append(s, *Meshes::box(), t, wood.darkened(0.3f));
    }
    for (int r = 0; r < 9; ++r) {
        const float h = 0.45f + 0.42f * float(r);
        plat::Transform3D t;
        t.basis = plat::Basis().scaled(Vec3(0.85f, 0.09f, 0.12f));
        // z grows by 0.28 per unit of height, close to tan(0.28) = 0.29, so the rungs follow the
        // lean of the rails from 0.45 up to 3.81.
        t.origin = Vec3(0.0f, h, 0.2f + 0.28f * h);
        Meshes::append(s, *Meshes::box(), t, wood);
    }
    auto* mesh = add_child(std::make_unique<plat::MeshInstance3D>("Rails"));
    mesh->set_mesh(s.commit());
    mesh->set_material_override(Mats::vertex(false));
}
