/*
 * Moves and turns a fighter and decides whether its figure is seen. Walking joins input, dash,
 * knockback and the push from neighbours into one slide, then sets the fighter on the ground and
 * checks for a ford. A scripted hop has its own path: start_transit stores it and drops
 * collisions, _transit_step places the fighter along it, and _land ends it with a puff or a slam.
 * Turns change facing at once but wait in _figure_facing for the model. _update_ghost sets
 * _ghost_hidden, which _update_blink reads, so it has to run first.
 */
#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/node_snapshot.h"
#include "platform/core/rng.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/map_data.h"

#include <cmath>
#include <cstring>

using plat::Color;
using plat::Vec3;

void Unit::_move(float d, Vec3 dir) {
    Vec3 target = dir * move_speed();
    // Speed changes by at most accel * d: over a 0.05 s tick that is 2 m/s with a direction given
    // and 2.75 m/s without one.
    float accel = glm::length(dir) > 0.0f ? ACCEL : BRAKE;
    Vec3 vel = plat::move_toward(plat::flat(_vel), target, accel * d);
    if (dash_t > 0.0f) {
        dash_t.run(d);
        // A dash overrides the eased velocity; a fighter that cannot act stands still while the
        // dash time runs on.
        vel = can_act() ? dash_vel : Vec3(0.0f);
        if (!dash_t.running()) {
            // The last tick of a dash moves at up to 2 m/s, even when the fighter was stopped meanwhile.
            float len = glm::length(dash_vel);
            vel = len > 2.0f ? dash_vel * (2.0f / len) : dash_vel;
        }
    }
    _vel = vel;

    // Knockback and separation act through the slide alone: the velocity is then set back to the
    // walking or dash part, and _vel does not hold them.
    set_velocity(vel + knockback + _separation());
    move_and_slide(d);
    set_velocity(vel);

    Vec3 p = global_position();
    p.y = ground_y(arena, p);
    set_global_position(p);
    _update_wading(d);
    // Exponential decay does not depend on how time is cut into ticks: after 0.1 s about 41% is
    // left.
    knockback *= _knock_decay(-9.0f * d);
}

void Unit::_face(float d, Vec3 dir) {
    bool dashing = dash_t > 0.0f;
    bool able = can_attack();
    // A fresh press turns the fighter to the aim in one step, without the easing used below.
    if ((primary_pressed || special_pressed) && able && !dashing && glm::length(aim_dir) > 0.1f)
        facing = plat::safe_normalized(plat::flat(aim_dir));
    bool aiming = primary_held || special_held || shield_up || (kit && kit->charging) || lock_aim;
    Vec3 look(0.0f);
    if (aiming && able && !dashing)
        look = plat::flat(aim_dir);
    else if (glm::length(dir) > 0.1f)
        look = dir;
    // The share of the turn made is 1 - exp(-16 * d), about 0.55 for a 0.05 s tick. A look near
    // zero leaves the facing as it is, since it has no direction to normalize.
    if (glm::length(look) > 0.1f)
        facing = Defs::turn(facing, glm::normalize(look), 1.0f - _turn_ease(-16.0f * d));
    _turn_figure_later(facing);
}

void Unit::_turn_figure_later(Vec3 to) {
    _figure_facing = to;
    _figure_turn_waits = true;
}

float Unit::_figure_yaw() const {
    if (!model) return std::atan2(facing.x, facing.z);
    // A waiting turn wins over the model's own rotation, which is out of date until the figure is
    // caught up; net_state relies on this for the yaw it sends.
    return _figure_turn_waits ? std::atan2(_figure_facing.x, _figure_facing.z) : model->rotation().y;
}

float Unit::_yaw_of(Vec3 f) {
    // A fighter walking straight keeps the very same facing tick after tick.
    if (!_yaw_known || std::memcmp(&f, &_yaw_facing, sizeof(Vec3)) != 0) {
        _yaw = std::atan2(f.x, f.z);
        _yaw_facing = f;
        _yaw_known = true;
    }
    return _yaw;
}

Vec3 Unit::_separation() const {
    Vec3 push(0.0f);
    const Arena* m = arena;
    if (!m) return push;
    Vec3 me = global_position();
    for (const Unit* o : m->units) {
        if (o == this || !o->alive) continue;
        Vec3 off = plat::flat(me - o->global_position());
        // A fighter a whole SEPARATION away along either axis is out of reach: no root to take.
        if (std::abs(off.x) >= SEPARATION || std::abs(off.z) >= SEPARATION) continue;
        float l = glm::length(off);
        // The push grows as fighters overlap more: at 0.5 apart it is (0.85 - 0.5) * 6 = 2.1 m/s.
        // Two on the same spot get none, because the offset gives no direction and would divide by
        // zero.
        if (l < SEPARATION && l > 0.001f) push += off / l * (SEPARATION - l) * SEPARATION_PUSH;
    }
    return push;
}

void Unit::_update_wading(float d) {
    bool was = wading;
    Vec3 p = global_position();
    const MapData* map = arena ? arena->map.get() : nullptr;
    wading = map && map->get_tile(MapData::to_cell(p)) == Defs::Tile::FORD;
    if (!wading) return;
    GameServices& sv = GameServices::get();
    _splash_t -= d;
    bool entering = !was;
    // Entering the ford splashes at once, whatever is left on the timer; after that it takes
    // movement and 0.28 s between splashes.
    if (entering || (horizontal_speed() > 1.0f && _splash_t <= 0.0f)) {
        _splash_t = 0.28f;
        sv.fx_splash(Vec3(p.x, Level::WATER_Y + 0.05f, p.z));
        if (entering || plat::Rng::global().chance(0.3f)) sv.play_at("splash", p, -10.0f, 0.15f);
    }
    if (burn_t > 0.0f) {
        burn_t = 0.0f;
        sv.fx_puff(center(), Color{0.92f, 0.95f, 1.0f, 0.7f});
        sv.play_at("freeze", p, -12.0f, 0.1f, 1.6f);
    }
}

void Unit::start_transit(Vec3 to, float duration, float arc, bool spin, bool slam) {
    if (!std::isfinite(to.x) || !std::isfinite(to.z)) return;
    if (!std::isfinite(duration) || duration < 0.01f) duration = 0.01f;
    transit_from = global_position();
    // The height asked for is not used as the landing height; the end point is put on the ground.
    transit_to = Vec3(to.x, ground_y(arena, to), to.z);
    transit_dur = transit_t = duration;
    transit_arc = std::isfinite(arc) ? arc : 0.0f;
    transit_spin = spin;
    transit_slam = slam;
    set_collision_mask(0);
    dash_t = 0.0f;
    knockback = Vec3(0.0f);
    _vel = Vec3(0.0f);
    set_velocity(Vec3(0.0f));
    // The local shared_ptr keeps the kit alive until idle returns, even if kit is replaced
    // meanwhile.
    if (std::shared_ptr<ClassKit> k = kit) k->idle(0.0f);
    shield_up = false;
    Vec3 off = plat::flat(transit_to - transit_from);
    if (glm::length(off) > 0.1f) {
        facing = glm::normalize(off);
        _turn_figure_later(facing);
    }
}

void Unit::_transit_step(float d) {
    transit_t.run(d);
    invuln.at_least(0.15f);
    // Runs from 0 to 1 over the hop. With 0.5 s in all and 0.125 s left it is 0.75, and an arc of
    // 2 lifts the fighter sin(0.75 * pi) * 2, about 1.41, above the straight line.
    float k = 1.0f - transit_t / std::max(transit_dur, 0.01f);
    Vec3 p = transit_from + (transit_to - transit_from) * k;
    p.y += std::sin(k * plat::PI) * transit_arc;
    set_global_position(p);
    shown_pose = transit_spin ? Pose::ROLL : Pose::IDLE;
    _figure_drive = FigureDrive{0.0f, shown_pose, k, freeze_t > 0.0f, 0.0f, transit_dur};
    // The exact end point and the mask are restored before _land, which centres its slam on the
    // current position.
    if (transit_t <= 0.0f) {
        set_global_position(transit_to);
        set_collision_mask(walk_mask());
        _land();
    }
}

void Unit::_land() {
    GameServices& sv = GameServices::get();
    Vec3 p = global_position();
    if (!transit_slam) {
        sv.fx_puff(p);
        return;
    }
    sv.fx_ring(p, SLAM_RADIUS, Defs::team_light(team), 0.35f);
    sv.fx_puff(p);
    sv.play_at("hit_heavy", p);
    Arena* m = arena;
    if (m) {
        if (is_player) m->shake(0.3f);
        // Damage can kill a whelp and change the list: walk it as it stood.
        plat::for_each_alive(m->combatants(), [&](Combatant* c) {
            if (c == this || !c->alive || c->team == team) return;
            Vec3 off = plat::flat(c->global_position() - p);
            if (glm::length(off) < SLAM_RADIUS)
                c->take_damage(SLAM_DAMAGE, this, plat::safe_normalized(off), SLAM_KNOCK);
        });
    }
    if (model) model->squash(-0.3f);
}

void Unit::_update_ghost() {
    float fade = 0.0f;
    _ghost_hidden = false;
    const Arena* m = arena;
    if (cloak_t > 0.0f && alive && m) {
        if (team == m->player_team) {
            fade = 0.6f;
        } else if (m->player &&
                   plat::flat_dist(m->player->global_position(), global_position()) < GHOST_NEAR) {
            fade = 0.5f;
        } else {
            // Cloaked fighters of other teams vanish unless the local player is within GHOST_NEAR;
            // with no local player they are hidden too.
            _ghost_hidden = true;
        }
    }
    if (model) model->set_ghost(fade);
}

void Unit::_update_blink(float d) {
    if (!model) return;
    if (_blink_t > 0.0f) {
        _blink_t.run(d);
        // Each 0.2 s cycle shows the figure for 0.12 s and hides it for 0.08 s: 1.15 s left leaves
        // 0.15 and shows it, 1.05 s leaves 0.05 and hides it. At zero it is shown, so blinking
        // cannot end on a hidden figure.
        model->set_visible(!_ghost_hidden && (_blink_t <= 0.0f || plat::fposmod(_blink_t, 0.2f) > 0.08f));
    } else {
        model->set_visible(!_ghost_hidden);
    }
}
