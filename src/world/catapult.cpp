/*
 * Turns a fighter's aim into a steered throw and animates the arm and the ring on the ground. A
 * launch starts the cooldown, shows the throw, then resolves direction and landing cell and hands
 * the fighter over to its own transit. The tick derives the arm's pose and the ring's brightness
 * from the throw timer and the cooldown. Setup has to come first, since it fixes the team whose
 * colours go into the meshes.
 */
#include "world/catapult.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "core/defs.h"
#include "game/game_services.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Catapult::setup(int team_id, int at_index, Vec3 pos, Vec3 facing) {
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    index = at_index;
    cooldown = 0.0f;
    set_position(pos);
    Vec3 f = plat::flat(facing);
    // A facing with no flat part keeps the present rotation. Facing +x gives atan2(1, 0), a
    // quarter turn from +z to +x.
    if (glm::length(f) > 1e-4f) set_rotation(Vec3(0.0f, std::atan2(f.x, f.z), 0.0f));
    _build();
}

// The line to the other team's spawn point replaces the catapult's own forward axis whenever a
// level is there. Aim only bends that line: with forward +z and aim +x the angle is 90°, clamped
// to 60°, giving about (0.87, 0, 0.5).
Vec3 Catapult::shot_dir(Vec3 aim) const {
    const Vec3 me = global_position();
    Vec3 fwd = global_transform().basis.xform(Vec3(0.0f, 0.0f, 1.0f));
    Arena* m = arena;
    if (m && m->level) {
        Vec3 to = plat::flat(m->level->spawn_point(m->other(team)) - me);
        if (glm::length(to) > 1e-4f) fwd = to;
    }
    fwd = plat::safe_normalized(plat::flat(fwd));
    Vec3 flat_aim = plat::flat(aim);
    // An aim that is not finite or nearly zero has no usable direction, so the throw goes straight
    // ahead.
    if (!plat::is_finite(flat_aim) || glm::length(flat_aim) < 0.1f) return fwd;
    flat_aim = glm::normalize(flat_aim);
    // Signed angle about the up axis; a positive yaw turns +z toward +x.
    float angle = std::atan2(fwd.z * flat_aim.x - fwd.x * flat_aim.z, glm::dot(fwd, flat_aim));
    angle = std::clamp(angle, -MAX_STEER, MAX_STEER);
    return plat::rotated(fwd, Vec3(0.0f, 1.0f, 0.0f), angle);
}

// The range is measured from the catapult, not the fighter. Snapping to a walkable cell can move
// the landing point off the exact distance and angle.
Vec3 Catapult::landing(Vec3 aim) const {
    const Vec3 aimed = global_position() + shot_dir(aim) * RANGE;
    plat::Vec2i cell = MapData::to_cell(aimed);
    Arena* m = arena;
    if (!m || !m->map) return on_ground(m, MapData::cell_centre(cell));
    return m->map->to_world(m->map->nearest_walkable(cell));
}

bool Catapult::launch(Unit* u, Vec3 aim) {
    if (!u || !u->alive || u->is_queued_for_deletion() || !ready_to_fire()) return false;
    // Set before anything else happens, so a second launch in the same tick is refused.
    cooldown = COOLDOWN;
    // The clients hear the throw and see its dust from the sound and effect events; "cat" swings the arm.
    fire_visual();
    GameServices& sv = GameServices::get();
    sv.play_at("bomb_throw", global_position(), 2.0f);
    sv.fx_puff(global_position() + Vec3(0.0f, 1.2f, 0.0f), Color{0.85f, 0.8f, 0.7f, 0.7f});
    // The index tells the receiver which catapult to swing.
    sv.net_capture(plat::Array{plat::Value("cat"), plat::Value(int64_t(index))});
    const Vec3 land = landing(aim);
    u->set_global_position(global_position() + Vec3(0.0f, LAUNCH_HEIGHT, 0.0f));
    u->start_transit(land, FLIGHT, ARC, true, true);
    u->bark("vo_attack", true);
    return true;
}

void Catapult::fire_visual() {
    _fire_t = FIRE_TIME;
}

void Catapult::on_tick(double delta) {
    const float dt = float(delta);
    _anim_t += dt;
    Arena* m = arena;
    if (m && !m->net_client) cooldown.run(delta);
    _fire_t = std::max(0.0f, _fire_t - dt);
    float target = ARM_READY;
    // The throw pose wins for the first half second, then the arm winds back as the cooldown
    // falls. At 5.5 s left the target is midway between 0.35 and -1.1, that is -0.375.
    if (_fire_t > 0.0f)
        target = ARM_THROW;
    else if (!ready_to_fire())
        target = plat::lerp(ARM_FIRED, ARM_READY, 1.0f - std::clamp(cooldown / COOLDOWN, 0.0f, 1.0f));
    // The exponential step closes the same share of the gap per second at any tick length; a tick
    // of 0.05 s covers about half of it.
    _arm_angle += (target - _arm_angle) * (1.0f - std::exp(-14.0f * dt));
    if (_arm) _arm->set_rotation(Vec3(_arm_angle, 0.0f, 0.0f));
    if (_ring_mat) {
        Color c = Defs::team_light(team);
        // Alpha pulses between 0.3 and 0.8 while ready; 0 hides the ring during the reload.
        c.a = ready_to_fire() ? 0.55f + 0.25f * std::sin(5.0f * _anim_t) : 0.0f;
        _ring_mat->albedo = c;
    }
}

void Catapult::_build() {
    const Color wood = Color::hex("8a5c34");
    const Color dark = wood.darkened(0.3f);
    plat::SurfaceBuilder s;
    for (float x : {-0.85f, 0.85f})
        Meshes::add_box(s, Vec3(x - 0.1f, 0.35f, -1.2f), Vec3(0.2f, 0.25f, 2.4f), wood);
    for (float x : {-0.45f, 0.45f})
        Meshes::add_box(s, Vec3(x - 0.1f, 0.35f, 0.0f), Vec3(0.2f, 1.3f, 0.2f), dark);
    Meshes::add_box(s, Vec3(-0.85f, 0.4f, -1.1f), Vec3(1.7f, 0.2f, 0.2f), dark, wood);
    Meshes::add_box(s, Vec3(-0.85f, 0.4f, 0.9f), Vec3(1.7f, 0.2f, 0.2f), dark, wood);
    Meshes::add_box(s, Vec3(-0.5f, 1.5f, -0.1f), Vec3(1.0f, 0.18f, 0.2f), dark, wood);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-0.9f, 0.9f}) {
            plat::Transform3D t;
            // A quarter turn about z lays the wheel's axis along x. With a diameter of 0.7 and its
            // centre at 0.35, it touches the ground.
            t.basis =
                plat::Basis::from_euler(Vec3(0.0f, 0.0f, plat::PI / 2.0f)).scaled(Vec3(0.7f, 0.14f, 0.7f));
            t.origin = Vec3(x, 0.35f, z);
            Meshes::append(s, *Meshes::cylinder(8), t, Color::hex("5a3b26"));
        }
    auto* frame = add_child(std::make_unique<plat::MeshInstance3D>("Frame"));
    frame->set_mesh(s.commit());
    frame->set_material_override(Mats::vertex(false));

    _arm = add_child(std::make_unique<plat::Node3D>("Arm"));
    // The node sits at the crossbar, so rotating it swings the beam about that point instead of
    // about the ground.
    _arm->set_position(Vec3(0.0f, 1.5f, -0.1f));
    plat::SurfaceBuilder a;
    const Color paint = Defs::team_color(team);
    Meshes::add_box(a, Vec3(-0.1f, -0.1f, -0.2f), Vec3(0.2f, 0.2f, 2.6f), dark);
    Meshes::add_box(a, Vec3(-0.5f, -0.4f, 1.9f), Vec3(1.0f, 0.45f, 0.7f), paint, paint.lightened(0.2f));
    auto* beam = _arm->add_child(std::make_unique<plat::MeshInstance3D>("Beam"));
    beam->set_mesh(a.commit());
    beam->set_material_override(Mats::vertex(false));
    _arm->set_rotation(Vec3(_arm_angle, 0.0f, 0.0f));

    // The tick rewrites this material's albedo, so the ring needs its own copy.
    _ring_mat = Mats::ghost(Defs::team_light(team), true)->duplicate_standard();
    Meshes::part(this, Meshes::ring(0.9f, 40), _ring_mat, Vec3(0.0f, 0.1f, 0.0f), Vec3(USE_RADIUS))
        ->set_cast_shadow(false);
}
