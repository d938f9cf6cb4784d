/*
 * Moves a ball over the tile grid and reports goals. On the host each playing tick runs in a fixed
 * order: get out of a blocked cell, take pushes from units, cap and damp the speed, move with
 * bounces, then test for a goal at the final position. On a client the tick only glides towards
 * the last received position. net_state() and net_apply() carry position, velocity and pause
 * between the two. setup() comes first, since it sets `home` and makes the visible mesh.
 */
#include "objective/ball.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/surface_builder.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec2i;
using plat::Vec3;

namespace {

constexpr Vec3 UP{0.0f, 1.0f, 0.0f};

} // namespace


void Ball::_stand(Vec3 p) {
    set_global_position(Vec3(p.x, ground_y(arena, p) + RADIUS, p.z));
}

void Ball::setup(Vec3 centre) {
    home = centre;
    _stand(centre);
    // Starts the client's target at the ball itself, or it would glide towards the origin before
    // the first row arrives.
    _net_pos = global_position();
    plat::SurfaceBuilder sb;
    const float d = 2.0f * RADIUS;
    Meshes::append(sb, *Meshes::sphere(14, 9),
                   plat::Transform3D{plat::Basis::from_scale(Vec3(d)), Vec3(0.0f)}, Color::hex("c99a5b"));
    const auto seam = Meshes::torus(18, 5, 0.46f);
    const plat::Basis s = plat::Basis::from_scale(Vec3(2.04f * RADIUS));
    const plat::Basis turns[3] = {plat::Basis(), plat::Basis::from_axis_angle(Vec3(1, 0, 0), plat::PI * 0.5f),
                                  plat::Basis::from_axis_angle(Vec3(0, 0, 1), plat::PI * 0.5f)};
    for (const plat::Basis& b : turns)
        Meshes::append(sb, *seam, plat::Transform3D{b * s, Vec3(0.0f)}, Color::hex("2f1d10"));
    auto look = std::make_unique<plat::MeshInstance3D>("Look");
    look->set_mesh(sb.commit());
    look->set_material_override(Mats::vertex(true));
    _look = add_child(std::move(look));
}

// Replaces the velocity rather than adding to it; a power above MAX_SPEED is cut, a negative one
// becomes 0. Refused during the kickoff pause.
void Ball::kick(Vec3 dir, float power) {
    if (pause_t > 0.0f || !plat::is_finite(dir) || !std::isfinite(power)) return;
    vel = plat::safe_normalized(plat::flat(dir)) * std::min(std::max(power, 0.0f), MAX_SPEED);
    GameServices& sv = GameServices::get();
    sv.play_at("hit", global_position(), -2.0f);
    sv.fx_puff(global_position(), Color{0.9f, 0.85f, 0.7f, 0.6f});
}

void Ball::kickoff() {
    vel = Vec3(0.0f);
    _stand(home);
    pause_t = KICKOFF_PAUSE;
}

// A diagonal step is refused if either cell beside it is closed. The two inner calls change one
// axis each, so the recursion ends after one level.
bool Ball::way_blocked(Vec2i a, Vec2i b) const {
    Arena* m = arena;
    if (!m || !m->map) return false;
    const MapData& md = *m->map;
    if (md.is_walk_blocked(b)) return true;
    // A push can move the ball a cell along both axes at once: like a fighter, it cannot squeeze between
    // two blocked cells that meet at a corner, or it ends in pockets no one can reach.
    if (a.x != b.x && a.y != b.y && (way_blocked(a, Vec2i{b.x, a.y}) || way_blocked(a, Vec2i{a.x, b.y})))
        return true;
    if (a != b && md.get_elev(a) != md.get_elev(b))
        return md.get_tile(a) != Defs::Tile::RAMP && md.get_tile(b) != Defs::Tile::RAMP;
    return false;
}

void Ball::on_tick(double delta) {
    Arena* m = arena;
    if (!m) return;
    const float dt = float(delta);
    if (m->net_client) {
        const Vec3 at = global_position();
        // Closes a share of the gap that depends on elapsed time, not on the number of ticks: at
        // 60 ticks a second about 21% per tick.
        set_global_position(glm::mix(at, _net_pos, 1.0f - std::exp(-14.0f * dt)));
        _roll(plat::flat(_net_pos - at) * 8.0f, dt);
        return;
    }
    if (m->state != Arena::State::PLAYING) return;
    pause_t.run(dt);
    _sound_t.run(dt);
    if (pause_t > 0.0f) return;

    if (m->map) {
        const Vec2i cell = MapData::to_cell(global_position());
        // In a blocked cell way_blocked() is true even for moves inside that cell, so the ball
        // would stay stuck without this.
        if (m->map->is_walk_blocked(cell)) {
            _stand(m->map->to_world(m->map->nearest_walkable(cell)));
            vel = Vec3(0.0f);
        }
    }
    _touches();
    const float speed = glm::length(vel);
    if (speed > MAX_SPEED) vel *= MAX_SPEED / speed;
    // Exponential damping: after one second about 22% of the speed is left, so 24 becomes roughly
    // 5.4. Below 0.15 the ball is stopped outright, as damping alone never reaches zero.
    vel *= std::exp(-FRICTION * dt);
    if (glm::length(vel) < 0.15f) vel = Vec3(0.0f);
    _move(dt);
    _goal_test();
}

void Ball::_touches() {
    Arena* m = arena;
    GameServices& sv = GameServices::get();
    const float reach = RADIUS + Unit::RADIUS + 0.05f;
    for (size_t i = 0; i < m->units.size(); ++i) {
        Unit* u = m->units[i];
        if (!u->alive || u->transit_t > 0.0f) continue;
        const Vec3 up = u->global_position();
        const Vec3 bp = global_position();
        const Vec3 off = plat::flat(bp - up);
        const float d = glm::length(off);
        if (d >= reach || d < 0.001f) continue;
        if (std::abs(up.y - (bp.y - RADIUS)) > 1.2f) continue;
        const Vec3 dir = off / d;
        const float along = std::max(0.0f, glm::dot(plat::flat(u->velocity()), dir));
        // Keeps 30% of the old motion and adds a push that grows with the unit's speed towards the
        // ball: at 6 units per second straight at a resting ball, 5 + 1.5 * 6 = 14.
        vel = 0.3f * plat::flat(vel) + dir * (5.0f + 1.5f * along);
        const Vec3 out = Vec3(up.x, bp.y, up.z) + dir * reach;
        // Pushed against a wall, it stays where it is but keeps the push, and the roll bounces it off the
        // wall: stopped dead, a ball lying against a wall could only ever be freed by a melee swing.
        if (!way_blocked(MapData::to_cell(bp), MapData::to_cell(out))) _stand(out);
        if (_sound_t <= 0.0f) {
            sv.play_at("hit", global_position(), -9.0f);
            _sound_t = 0.25f;
        }
    }
}

void Ball::_move(float dt) {
    Vec3 p = plat::flat(global_position());
    const Vec3 step = vel * dt;
    // Each axis is tried alone, so a ball meeting a wall at a slant keeps sliding along it; z
    // starts from the x already accepted.
    for (int axis : {0, 2}) {
        Vec3 cand = p;
        cand[axis] += step[axis];
        if (way_blocked(MapData::to_cell(p), MapData::to_cell(cand))) {
            const float part = vel[axis];
            // Comes to -0.6 of the old value: 10 turns into -6.
            vel[axis] = part - 1.6f * part;
            if (std::abs(vel[axis]) > 4.0f && _sound_t <= 0.0f) {
                GameServices::get().play_at("hit", global_position(), -8.0f);
                _sound_t = 0.2f;
            }
        } else {
            p = cand;
        }
    }
    _stand(p);
    _roll(vel, dt);
}

void Ball::_roll(Vec3 v, float dt) {
    v = plat::flat(v);
    const float s = glm::length(v);
    if (s >= 0.05f) {
        // Turning by distance / RADIUS about the axis across the motion looks like rolling without
        // slipping; orthonormalizing keeps rounding errors from distorting the basis.
        const Vec3 axis = glm::normalize(glm::cross(UP, v));
        _spin = (plat::Basis::from_axis_angle(axis, s * dt / RADIUS) * _spin).orthonormalized();
    }
    if (_look) _look->set_basis(_spin);
}

bool Ball::_goal_test() {
    Arena* m = arena;
    if (!m->map) return false;
    const Vec3 p = global_position();
    const Vec2i cell = MapData::to_cell(p);
    for (int t = 0; t < 2; ++t) {
        bool in = m->map->castle_rect[size_t(t)].has_cell(cell);
        if (!in && m->level && t < int(m->level->gates.size()) && m->level->gates[size_t(t)])
            in = plat::flat_dist(p, m->level->gates[size_t(t)]->center) < GOAL_MOUTH;
        if (in) {
            // The castle's owner is t, so the other team scores. Returning at once limits a tick
            // to one goal.
            goal.emit(m->other(t));
            return true;
        }
    }
    return false;
}

plat::Array Ball::net_state() const {
    return plat::Array{plat::Value(global_position()), plat::Value(vel), plat::Value(pause_t.seconds())};
}

void Ball::net_apply(const plat::Array& row) {
    // From the network: a row with a field of the wrong kind or not finite changes nothing.
    if (row.size() < size_t(ROW_SIZE)) return;
    bool ok = true;
    const Vec3 p = row[0].as_vec3(Vec3(0.0f), &ok);
    if (!ok || !plat::is_finite(p)) return;
    const Vec3 v = row[1].as_vec3(Vec3(0.0f), &ok);
    if (!ok || !plat::is_finite(v)) return;
    const double pt = row[2].as_float(0.0, &ok);
    if (!ok || !std::isfinite(pt)) return;
    // Reached only when all three fields passed, so a row is taken whole or not at all. The
    // position becomes a target for on_tick(), not a jump.
    _net_pos = p;
    vel = plat::flat(v);
    const float sp = glm::length(vel);
    if (sp > MAX_SPEED) vel *= MAX_SPEED / sp;
    pause_t = std::clamp(float(pt), 0.0f, KICKOFF_PAUSE);
}
