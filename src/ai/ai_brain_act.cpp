/*
 * Turns the bot's current goal and target into one tick of unit input: movement, aim and the
 * attack, special, interact and drop controls. drive clears the held inputs, lets _think renew the
 * plan when think_t runs out, and then _act settles the tick in a fixed order: a pass, priest
 * support, combat, the goal. Walking goes through _move_along and strikes through _attack, which
 * stretches one press over several ticks. Both keep timers between ticks, so neither should run
 * twice in one tick. A step that finds its goal stale zeroes think_t, which brings a new plan on
 * the next tick.
 */
#include "ai/ai_brain.h"

#include "ai/bot_world.h"
#include "core/arena.h"
#include "game/interaction.h"
#include "units/kits/class_kit.h"
#include "units/kits/tinker_kit.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/gate.h"
#include "world/ladder.h"
#include "world/level.h"
#include "world/resource_field.h"

#include <algorithm>
#include <cmath>

using plat::Vec3;
using Cls = Defs::Cls;
using Carry = Defs::Carry;

namespace {

float fdist(Vec3 a, Vec3 b) {
    return plat::flat_dist(a, b);
}

float flat_angle(Vec3 a, Vec3 b) {
    return plat::angle_between(plat::safe_normalized(plat::flat(a)), plat::safe_normalized(plat::flat(b)));
}

} // namespace

// Inputs are cleared before the state check, so outside of play a bot stands still instead of
// repeating its last command. Nothing here resets interact_pressed or drop_pressed.
void AIBrain::drive(Unit& unit, float delta) {
    u = &unit;
    unit.move_input = plat::Vec2(0.0f);
    unit.primary_held = false;
    unit.special_held = false;
    unit.lock_aim = false;
    Arena* mm = m();
    if (!mm || mm->state != Arena::State::PLAYING || !mm->level) return;
    think_t -= delta;
    reaction_t = std::max(0.0f, reaction_t - delta);
    if (think_t <= 0.0f) {
        // The random extra lets bots that started together drift apart, so their plans do not all
        // fall on the same tick.
        think_t = skill.think + _rng.randf() * 0.1f;
        _think();
    }
    // _attack raises this flag. On a tick without it the press is already let go, so hold_t is
    // dropped too; a leftover would make _combat resume the old strike on a later target.
    attack_used = false;
    _act(delta);
    if (!attack_used) hold_t = 0.0f;
}

void AIBrain::_act(float delta) {
    // _consider_pass turned aim_dir toward the team-mate during planning, so this must come before
    // any step that turns the aim. Clearing the flag makes it a single drop.
    if (pass) {
        pass = false;
        u->drop_pressed = true;
        return;
    }
    if (u->cls == Cls::PRIEST && u->carry == Carry::NONE && _priest_support(delta)) return;
    Combatant* t = target.get();
    // With the target on the other side of a closed gate, the tick falls through to the goal,
    // which may breach that gate.
    if (t && t->alive && _unreachable(t)) {
        target.reset();
        t = nullptr;
    }
    // During a raid, distant enemies must not draw the bot off. At the closed enemy gate the limit
    // is 4, so an enemy 5 away is let go and the bot goes on with the egg goal; 1e9 means no
    // limit.
    if (t && goal_kind == Goal::EGG) {
        float focus = _at_enemy_gate() ? 4.0f : (_inside_enemy_castle() || role == Role::THIEF) ? RAID_FOCUS : 1e9f;
        if (fdist(t->global_position(), u->global_position()) > focus) {
            target.reset();
            t = nullptr;
        }
    }
    if (t && t->alive && u->can_attack()) {
        _combat(t, delta);
        return;
    }
    _goal_behaviour(delta);
}

// Fights one live target for a tick: walk by path while a wall or height is in the way, otherwise
// close in, back off or circle, then strike once range, reaction time and facing all agree.
void AIBrain::_combat(Combatant* t, float delta) {
    Arena* mm = m();
    ClassKit* kit = u->kit.get();
    if (!kit) return;
    Vec3 pos = u->global_position();
    Vec3 tp = t->global_position();
    Vec3 to = plat::flat(tp - pos);
    float d = glm::length(to);
    float reach = kit->attack_range() + t->hit_radius;
    if (d > 3.0f && mm->map && !mm->map->shot_clear(u->center(), t->center())) {
        _move_along(tp, delta);
        return;
    }
    // Height, not flat distance, keeps a short-range fighter from this target, so it takes the
    // path toward it. Flyers are left out, as walking would not close that gap.
    if (std::abs(tp.y - pos.y) > ClassKit::MELEE_HEIGHT && kit->attack_range() < 3.0f && !t->is_flying()) {
        _move_along(tp, delta);
        return;
    }
    // Leads by the target's motion: at distance 11 by 11 / 22 = 0.5 s, and from 13.2 on by the cap
    // of 0.6 s.
    float lead_t = std::clamp(d / 22.0f, 0.0f, 0.6f);
    Vec3 aim = plat::safe_normalized(plat::flat(tp + t->velocity() * lead_t - pos));
    // aim_error is drawn in _pick_target, not here, so the miss stays steady between plans instead
    // of shaking every tick.
    u->aim_dir = plat::rotated(aim, Vec3(0.0f, 1.0f, 0.0f), aim_error);
    u->aim_point = tp;
    u->lock_aim = d < reach + 4.0f;

    bool ranged = kit->attack_range() > 3.0f;
    Vec3 dir = d > 1e-4f ? to / d : Vec3(0.0f, 0.0f, 1.0f);
    Vec3 move(0.0f);
    // Closing in stops at 90% of reach, 1.8 for a reach of 2, so a small step by the target does
    // not at once put it out of range.
    if (d > reach * 0.9f) {
        move = dir;
    } else if (ranged && d < kit->keep_distance() * 0.6f) {
        move = -dir;
    } else {
        strafe_t -= delta;
        if (strafe_t <= 0.0f) {
            strafe_t = _rng.randf_range(0.6f, 1.4f);
            strafe_sign = -strafe_sign;
        }
        move = Vec3(-dir.z, 0.0f, dir.x) * strafe_sign * (ranged ? 0.6f : 0.25f);
    }
    if (glm::length(move) > 0.0f) {
        // The probe grows with move: 1.2 ahead when closing in, 0.72 for a ranged strafe. If that
        // ground is blocked, the path finder leads the way instead of the bot pressing against a
        // wall.
        if (mm->map && !mm->level->walk_clearance.walk_clear(pos, pos + move * 1.2f, 0.4f))
            _move_along(tp, delta);
        else
            u->move_input = plat::Vec2(move.x, move.z);
    }

    bool facing_ok = flat_angle(u->facing, u->aim_dir) < plat::deg_to_rad(40.0f);
    bool lunger = u->cls == Cls::KNIGHT || u->cls == Cls::SQUIRE;
    float max_reach = lunger ? reach + 3.5f : reach;
    // The hold_t test keeps a strike going after the target leaves range or the facing slips.
    // Without it _attack would not be called and drive would cancel the hold.
    if ((d <= max_reach && reaction_t <= 0.0f && facing_ok) || hold_t > 0.0f) {
        // Out of normal reach the lunge must cover the gap, so a charge is asked for and its power
        // grows with distance: 0.5 at d = 3.3, full from 4.8.
        if (lunger && d > reach)
            _attack(delta, 1.0f, std::clamp((d - 1.8f) / 3.0f, 0.2f, 1.0f));
        else
            _attack(delta, kit->ai_charge_chance(d));
    }

    // special_t above zero carries a begun bomb through to its release, even if the kit no longer
    // wants one.
    if (u->cls == Cls::TINKER && u->upgraded) {
        if (special_t > 0.0f || kit->ai_wants_special(t, d)) _bomb(delta, d);
    } else if (u->cls == Cls::KNIGHT) {
        auto* tu = dynamic_cast<Unit*>(t);
        // A target that is not a Unit casts to null and leaves the special off.
        u->special_held = u->hp_ratio() < 0.5f && tu && tu->kit && tu->kit->attack_range() > 3.0f && d > 3.0f;
    } else if (kit->ai_wants_special(t, d)) {
        u->special_held = true;
    }
}

// One press runs over many ticks: hold_t counts while the button is down, gap_t then spaces the
// next press, and only after both is a new one chosen. A negative wanted_power draws a random
// charge from 0.5 to 1.
void AIBrain::_attack(float delta, float charge_chance, float wanted_power) {
    attack_used = true;
    ClassKit* kit = u->kit.get();
    if (hold_t > 0.0f) {
        hold_t -= delta;
        // The tick on which hold_t runs out is the release, as primary_held turns false here.
        u->primary_held = hold_t > 0.0f;
        if (hold_t <= 0.0f) gap_t = _rng.randf_range(0.08f, 0.25f);
        return;
    }
    if (gap_t > 0.0f) {
        gap_t -= delta;
        return;
    }
    if (!kit || kit->cd > 0.0f) return;
    if (kit->charges() && _rng.randf() < charge_chance) {
        float power = wanted_power >= 0.0f ? wanted_power : _rng.randf_range(0.5f, 1.0f);
        // Power 0 holds just past HOLD, and power 0.5 adds half the span from HOLD to charge_max.
        hold_t = ClassKit::HOLD + CHARGE_MARGIN + power * (kit->charge_max() - ClassKit::HOLD);
    } else {
        hold_t = TAP_TIME;
    }
    u->primary_held = true;
}

void AIBrain::_bomb(float delta, float distance) {
    if (special_t <= 0.0f) {
        // Distance sets the length of the hold: halfway between BOMB_MIN and BOMB_MAX gives k =
        // 0.5. It is read once at the start, so later movement of the target changes nothing.
        float k = std::clamp((distance - TinkerKit::BOMB_MIN) / (TinkerKit::BOMB_MAX - TinkerKit::BOMB_MIN),
                             0.0f, 1.0f);
        special_t = 0.04f + k * TinkerKit::BOMB_WINDUP;
    }
    special_t -= delta;
    u->special_held = special_t > 0.0f;
}

void AIBrain::_face(Vec3 point) {
    Vec3 off = plat::flat(point - u->global_position());
    if (glm::length(off) <= 0.05f) return;
    u->aim_dir = glm::normalize(off);
    u->facing = Defs::turn(u->facing, u->aim_dir, 0.5f);
}

bool AIBrain::_at_enemy_gate() const {
    Arena* mm = m();
    int enemy = mm->other(u->team);
    Gate* g = _gate(enemy);
    Vec3 pos = u->global_position();
    return g && g->is_blocking() && fdist(pos, g->center) < 10.0f &&
           !(mm->map && mm->map->is_inside_castle(enemy, pos));
}

// Returns true when it has used the tick on the closed enemy gate. False means the caller should
// walk on: the gate is open, the bot is already inside, or the goal is not.
bool AIBrain::_breach(float delta) {
    Arena* mm = m();
    int enemy = mm->other(u->team);
    Gate* g = _gate(enemy);
    if (!g || !g->is_blocking() || !mm->map) return false;
    Vec3 pos = u->global_position();
    if (mm->map->is_inside_castle(enemy, pos) || !mm->map->is_inside_castle(enemy, goal)) return false;
    ClassKit* kit = u->kit.get();
    bool melee = !kit || kit->attack_range() < 3.0f;
    // Spreads attackers across the gate by seed: 8 % 5 = 3 gives 0.45, and the lanes run from -0.9
    // to 0.9.
    float lane = float(int(u->seed_value % 5u) - 2) * 0.45f;
    Vec3 front = g->center - _gate_inward(enemy) * (melee ? 1.6f : 6.0f) + Vec3(0.0f, 0.0f, lane);
    if (fdist(pos, front) > (melee ? 0.7f : 3.0f)) {
        _move_along(front, delta);
        return true;
    }
    _face(g->center);
    u->aim_point = g->center;
    _attack(delta, 0.5f);
    return true;
}

void AIBrain::_goal_behaviour(float delta) {
    Arena* mm = m();
    // A fighter that carries something cannot strike: it walks on and its stuck recovery takes it around
    // a barricade in the way.
    if (goal_kind != Goal::CAPTURE && u->carry == Carry::NONE) {
        if (Barricade* b = mm->barricade_ahead(u)) {
            _face(b->global_position());
            u->aim_point = b->global_position();
            _attack(delta, 0.0f);
            return;
        }
    }
    switch (goal_kind) {
    case Goal::RACK:
    case Goal::PICKUP:
    case Goal::SHRINE:
        _use_object(delta);
        break;
    case Goal::EGG:
        _raid_egg(delta);
        break;
    case Goal::LADDER:
        // Any own ladder the fighter stands at takes it over the wall.
        if (goal_obj && _offered(Interaction::Kind::LADDER))
            u->interact_pressed = true;
        else
            _move_along(goal, delta);
        break;
    case Goal::BALL_KICK:
        _ball_kick(delta);
        break;
    case Goal::CATAPULT:
        _fire_catapult(delta);
        break;
    case Goal::FORGE:
        _forge_rune(delta);
        break;
    case Goal::INVEST:
    case Goal::REPAIR:
        _strike_work(delta);
        break;
    case Goal::GATHER:
        _gather_node(delta);
        break;
    case Goal::ESCORT:
    case Goal::FOLLOW:
    case Goal::PATROL:
    case Goal::RALLY:
    case Goal::HOLD:
        // Within 1.5 the bot stands still, so small shifts of the goal do not keep it shuffling.
        if (fdist(u->global_position(), goal) >= 1.5f) _move_along(goal, delta);
        break;
    case Goal::PUSH:
        if (!_breach(delta)) _move_along(goal, delta);
        break;
    case Goal::CAPTURE:
    case Goal::PILE:
    case Goal::SOUL_HOME:
    case Goal::NEST:
    case Goal::INTERCEPT:
    case Goal::RECOVER:
    case Goal::SOUL:
    case Goal::EGG_GROUND:
    case Goal::GUARD:
    case Goal::BALL_SUPPORT:
    case Goal::BALL_BEHIND:
    case Goal::BALL:
        _move_along(goal, delta);
        break;
    case Goal::NONE:
        break;
    }
}

bool AIBrain::_offered(Interaction::Kind kind, const plat::Node3D* obj) const {
    return m()->offers(u, kind, obj);
}

void AIBrain::_use_object(float delta) {
    // Full hands make the next plan a delivery, so it is called for at once.
    if (u->carry != Carry::NONE && goal_kind != Goal::RACK) {
        think_t = 0.0f;
        return;
    }
    Vec3 pos = u->global_position();
    plat::Node3D* obj = goal_obj.get();
    Vec3 op = obj ? obj->global_position() : goal;
    const Interaction::Kind kind = goal_kind == Goal::RACK     ? Interaction::Kind::RACK
                                   : goal_kind == Goal::SHRINE ? Interaction::Kind::SHRINE
                                                               : Interaction::Kind::PICKUP;
    if (obj && _offered(kind, obj)) {
        u->interact_pressed = true;
    } else if (fdist(pos, goal) < 0.5f) {
        // The goal may be a spot beside the object, as _goto_rack sets it. Once there without an
        // offer, the bot closes in on the object itself.
        _move_along(op, delta);
    } else {
        _move_along(goal, delta);
    }
}

void AIBrain::_raid_egg(float delta) {
    BotWorld::EggView egg = BotWorld::egg(*m(), m()->other(u->team));
    plat::Node3D* obj = goal_obj.get();
    if (obj && u->carry == Carry::NONE) {
        // The real egg's shell must be struck down before the egg can be taken. A decoy is never
        // egg.node, so it goes straight to the interaction test.
        if (obj == egg.node && egg.shell_hp > 0.0f && fdist(u->global_position(), goal) < 1.7f) {
            _face(goal);
            _attack(delta, 0.6f);
            return;
        }
        // The egg itself or any of its decoys within reach: taking the real egg instead of a picked decoy
        // is only better.
        Interaction it = m()->find_interaction(u);
        if (it.kind == Interaction::Kind::EGG || it.kind == Interaction::Kind::DECOY) {
            u->interact_pressed = true;
            return;
        }
    }
    if (!_breach(delta)) _move_along(goal, delta);
}

void AIBrain::_fire_catapult(float delta) {
    Arena* mm = m();
    auto* cat = dynamic_cast<Catapult*>(goal_obj.get());
    if (cat && _offered(Interaction::Kind::CATAPULT, cat)) {
        Vec3 enemy_spawn = mm->level->spawn_point(mm->other(u->team));
        u->aim_dir = plat::safe_normalized(plat::flat(enemy_spawn - cat->global_position()));
        u->interact_pressed = true;
    } else {
        _move_along(goal, delta);
    }
}

void AIBrain::_forge_rune(float delta) {
    Arena* mm = m();
    if (fdist(u->global_position(), goal) >= 2.4f) {
        _move_along(goal, delta);
        return;
    }
    TeamDirector* dir = _director();
    // The request is shared by the team, so it is cleared as soon as the own egg bears the rune,
    // whoever put it there. A failed attempt leaves it standing for the next tick.
    if (dir && dir->wanted_rune != Defs::Rune::NONE &&
        (mm->inscribe_rune(u->team, dir->wanted_rune, u) || BotWorld::egg(*mm, u->team).rune == dir->wanted_rune))
        dir->wanted_rune = Defs::Rune::NONE;
}

void AIBrain::_strike_work(float delta) {
    if (fdist(u->global_position(), goal) >= 2.2f) {
        _move_along(goal, delta);
        return;
    }
    plat::Node3D* obj = goal_obj.get();
    Vec3 at = obj ? obj->global_position() : goal;
    if (goal_kind == Goal::REPAIR && obj)
        if (auto* g = dynamic_cast<Gate*>(obj)) at = g->center;
    _face(at);
    _attack(delta, 0.0f);
}

void AIBrain::_gather_node(float delta) {
    Arena* mm = m();
    const ResourceField::Node_* node =
        has_node && mm->level->resources ? mm->level->resources->at_cell(node_cell) : nullptr;
    if (node && fdist(u->global_position(), node->pos) < 2.5f) {
        _face(node->pos);
        _attack(delta, 0.3f);
    } else {
        _move_along(goal, delta);
    }
}

// Steers one tick toward the destination while the route search advances in slices. Until a search
// ends the bot follows its old path, or heads straight for the destination if that is used up.
void AIBrain::_move_along(Vec3 destination, float delta) {
    Arena* mm = m();
    destination.y = 0.0f;
    repath_t -= delta;
    Vec3 pos = u->global_position();
    // A used-up path (near the destination, or none found) is renewed only when the timer runs out, so a
    // bot does not ask the path finder on every tick. A search under way runs to its end first, even when
    // the destination moves on meanwhile: restarted, a long search would never end.
    bool renew = !has_path_dest || fdist(destination, path_dest) > 1.5f || repath_t <= 0.0f;
    if (renew && !route_pending) {
        route_used_up = path_index >= path.size();
        mm->level->start_route(route, u->team, pos, destination);
        route_pending = true;
        path_dest = destination;
        has_path_dest = true;
        repath_t = REPATH_TIME;
    }
    if (route_pending && mm->level->advance_route(route)) {
        route_pending = false;
        path.swap(route.route);
        path_index = 0;
        repath_t = route_used_up && path.empty() ? 0.4f : REPATH_TIME;
        // Gathering works within 2.5 of a node, so a path ending over 3.2 away cannot serve it.
        // The cell joins bad_cells, which _nearest_resource skips, and a new plan is called for.
        if (goal_kind == Goal::GATHER && has_node && !path.empty() && fdist(path.back(), path_dest) > 3.2f) {
            bad_cells.push_back(node_cell);
            has_node = false;
            think_t = 0.0f;
        }
    }
    const WalkClearance& clearance = mm->level->walk_clearance;
    while (path_index < path.size()) {
        Vec3 p = path[path_index];
        if (fdist(pos, p) < 0.7f) {
            ++path_index;
            continue;
        }
        // Cuts corners: a waypoint is dropped when the one after it can be walked to directly, and
        // several may go in one tick.
        if (path_index + 1 < path.size() && clearance.walk_clear(pos, path[path_index + 1], 0.45f)) {
            ++path_index;
            continue;
        }
        break;
    }
    Vec3 next = path_index < path.size() ? path[path_index] : destination;
    Vec3 dir = plat::flat(next - pos);
    float len = glm::length(dir);
    if (len < 0.05f) return;
    dir /= len;

    stuck_t += delta;
    if (stuck_t > STUCK_CHECK) {
        if (glm::distance(pos, stuck_pos) < STUCK_MOVE) {
            sidestep = Vec3(-dir.z, 0.0f, dir.x);
            // Held up by an enemy barricade (a carrier cannot strike it): step toward its nearer end;
            // anywhere else to a random side.
            Barricade* b = mm->barricade_ahead(u);
            float side = _rng.randf() < 0.5f ? -1.0f : 1.0f;
            // Example: walking along +z, sidestep is -x. A bot 0.5 to the +x side of the barricade
            // gets a negative dot product, so the step flips to +x, its nearer end.
            if (b) side = glm::dot(sidestep, plat::flat(pos - b->global_position())) >= 0.0f ? 1.0f : -1.0f;
            sidestep *= side;
            sidestep_t = SIDESTEP_TIME;
            repath_t = 0.0f;
        }
        stuck_pos = pos;
        stuck_t = 0.0f;
    }
    if (sidestep_t > 0.0f) {
        sidestep_t -= delta;
        dir = plat::safe_normalized(dir + sidestep);
    }
    u->move_input = plat::Vec2(dir.x, dir.z);
    // The bot looks where it walks, unless a press was set earlier in this same tick.
    if (!u->primary_held && !u->special_held) u->aim_dir = dir;
}
