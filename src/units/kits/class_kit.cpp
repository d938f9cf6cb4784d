/*
 * Builds the kit for a class and runs the attack input, sweeps and shots that kits share. tick
 * lowers the cooldowns and then runs the charge step, which turns button input into quick() or
 * charged(); overrides of these can call melee and shoot, which act on the owner's match. Because
 * an attack may replace the owner's kit, _current() is checked before the old kit does further
 * work. Without a match, attacks and searches return an empty result.
 */
#include "units/kits/class_kit.h"

#include "core/arena.h"
#include "game/game_services.h"
#include "platform/core/node_snapshot.h"
#include "units/kits/knight_kit.h"
#include "units/kits/mage_kit.h"
#include "units/kits/priest_kit.h"
#include "units/kits/rogue_kit.h"
#include "units/kits/scout_kit.h"
#include "units/kits/squire_kit.h"
#include "units/kits/tinker_kit.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

constexpr float REAPER_REACH = 0.4f;
constexpr float REAPER_ARC = 1.3f;
constexpr float REAPER_MAX_ARC = 200.0f;
constexpr float STEP_ARC = 90.0f;
constexpr float STEP_TIME = 0.09f;
constexpr float POINT_BLANK = 0.3f; // hit whatever the angle this close
constexpr float HEAVY = 30.0f;      // a blow this strong shakes and stops the game harder
constexpr float WINDUP_POSE = 0.15f;
// The charge sums the ticks' float deltas, which falls a hair short of the exact hold time (60 ticks of
// 1/60 s add up to 0.9999995 s); this much slack lets a hold of whole ticks reach HOLD and full power.
constexpr float CHARGE_SLACK = 1e-4f;

float angle_deg(Vec3 a, Vec3 b) {
    return plat::rad_to_deg(plat::angle_between(a, b));
}

} // namespace

std::shared_ptr<ClassKit> ClassKit::create(Defs::Cls cls, Unit* owner) {
    std::shared_ptr<ClassKit> kit;
    switch (cls) {
    case Defs::Cls::TINKER:
        kit = std::make_shared<TinkerKit>();
        break;
    case Defs::Cls::KNIGHT:
        kit = std::make_shared<KnightKit>();
        break;
    case Defs::Cls::SCOUT:
        kit = std::make_shared<ScoutKit>();
        break;
    case Defs::Cls::MAGE:
        kit = std::make_shared<MageKit>();
        break;
    case Defs::Cls::PRIEST:
        kit = std::make_shared<PriestKit>();
        break;
    case Defs::Cls::ROGUE:
        kit = std::make_shared<RogueKit>();
        break;
    // A class without a case of its own gets the squire's kit, so the result is never null.
    default:
        kit = std::make_shared<SquireKit>();
        break;
    }
    // The owner is set first so that _init_kit can read it. That call stands here because a
    // virtual call in the base constructor would not reach the subclass. Storing the kit in the
    // owner is left to the caller, and until then _current() is false.
    kit->unit = owner;
    kit->_init_kit();
    return kit;
}

void ClassKit::tick(float delta) {
    // Whatever this tick's attacks do (even replace this kit), the kit lives until the call returns.
    std::shared_ptr<ClassKit> keep = weak_from_this().lock();
    cd = std::max(0.0f, cd - delta);
    special_cd = std::max(0.0f, special_cd - delta);
    if (charges()) _tick_charge(delta);
    if (_current()) _update(delta);
}

void ClassKit::idle(float delta) {
    cd = std::max(0.0f, cd - delta);
    special_cd = std::max(0.0f, special_cd - delta);
    // Dropping the hold and the waiting press keeps an old input from firing once the fighter can
    // attack again; only the cooldowns carry on.
    charging = false;
    _buffered = false;
}

void ClassKit::_tick_charge(float delta) {
    Unit& u = *unit;
    if (u.primary_pressed) {
        // The hold is counted from the press: the press tick already adds its delta below.
        charging = true;
        charge = 0.0f;
        _full_fx = false;
        // Every press queues a quick attack. With cd at 0 it fires in this same tick, and holding
        // on still builds a charge.
        _buffered = true;
    }
    if (charging) {
        if (u.primary_held) {
            charge += delta;
            float r = charge_ratio();
            if (r > 0.0f && cd <= 0.0f) {
                u.set_pose(Unit::Pose::WINDUP, WINDUP_POSE);
                u.pose_amount = r;
            }
            if (r >= 1.0f && !_full_fx) {
                _full_fx = true;
                GameServices::get().fx_magic(u.center() + Vec3(0.0f, 0.6f, 0.0f),
                                             Color{1.0f, 0.92f, 0.5f, 1.0f});
                _sound("charge_ready", -4.0f);
            }
        } else {
            charging = false;
            // A release before HOLD does nothing here, as its quick attack is the queued one. A
            // longer hold cancels a quick attack still waiting for the cooldown, so it cannot
            // follow the charged one.
            if (charge + CHARGE_SLACK >= HOLD) {
                _buffered = false;
                charged(_power());
                // charged() may have given the fighter a new kit, in which case this one must not
                // attack again.
                if (!_current()) return;
            }
        }
    }
    if (_buffered && cd <= 0.0f) {
        _buffered = false;
        quick();
    }
}

// The inverse of _power(): ratio 0.5 with a charge_max of 0.9 gives 0.28 + 0.5 * 0.62 = 0.59 s,
// which charge_ratio() reads back as about 0.5. Zero or a non-finite ratio ends the charge.
void ClassKit::net_charge(float ratio) {
    if (!std::isfinite(ratio)) ratio = 0.0f;
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    charging = ratio > 0.0f;
    charge = charging ? HOLD + ratio * (charge_max() - HOLD) : 0.0f;
}

bool ClassKit::up() const {
    return unit && unit->upgraded;
}

float ClassKit::charge_ratio() const {
    if (!charging || charge + CHARGE_SLACK < HOLD) return 0.0f;
    return _power();
}

float ClassKit::_power() const {
    float span = charge_max() - HOLD;
    // A charge_max not above HOLD leaves no span to divide by, so the charge counts as full.
    if (span <= 0.0f) return 1.0f;
    return std::clamp((charge + CHARGE_SLACK - HOLD) / span, 0.0f, 1.0f);
}

float ClassKit::special_ready() const {
    if (!has_special) return 0.0f;
    if (special_max <= 0.0f) return 1.0f;
    // With 2 s left of an 8 s cooldown this gives 0.75; 1 means ready.
    return 1.0f - special_cd / special_max;
}

int ClassKit::melee(float reach, float arc_deg, float damage, float knock, Rune element, float stun) {
    Arena* m = unit->arena;
    if (!m) return 0;
    Unit& u = *unit;
    if (m->is_reaper()) {
        reach += REAPER_REACH;
        // An arc of 90 degrees widens to 117, while 160 would reach 208 and is held at 200.
        arc_deg = std::min(arc_deg * REAPER_ARC, REAPER_MAX_ARC);
    }
    Vec3 origin = u.global_position();
    Vec3 fwd = u.facing;
    last_hits.clear();
    m->kick_ball(&u, fwd, reach, damage);
    if ((u.is_player || u.human) && u.dash_t <= 0.0f) {
        float step = _step_in(origin, fwd, reach, std::min(arc_deg, STEP_ARC));
        if (step > 0.0f) {
            u.lunge(fwd * step, STEP_TIME);
            // origin was read before the lunge, so the reach grows by the step to cover the ground
            // gained.
            reach += step;
        }
    }
    // Damage can kill a whelp, which leaves the list: walk the list as it stood, re-checking each entry.
    int hits = 0;
    plat::NodeSnapshot list(m->combatants());
    for (size_t i = 0; i < list.size(); ++i) {
        auto* c = static_cast<Combatant*>(list.live(i));
        if (!c || !c->alive || c->team == u.team) continue;
        Vec3 to = plat::flat(c->global_position() - origin);
        float d = glm::length(to);
        // The target's radius extends the reach: a sweep of 1.6 touches a target of radius 0.5
        // from 2.1 away, measured flat.
        if (d > reach + c->hit_radius) continue;
        if (!c->is_flying() && std::abs(c->global_position().y - origin.y) > MELEE_HEIGHT) continue;
        // arc_deg is the full width, so half of it lies on either side of fwd. Very close in, the
        // direction between centres says little and is not tested.
        if (d > POINT_BLANK && angle_deg(fwd, to) > arc_deg * 0.5f) continue;
        // Nearly coinciding centres would mean dividing by about zero, so the blow then goes along
        // fwd.
        Vec3 dir = d > 0.01f ? to / d : fwd;
        c->take_damage(damage * hit_mult(c, dir), &u, dir, knock, element);
        if (stun > 0.0f)
            if (auto* victim = dynamic_cast<Unit*>(c)) victim->stun(stun);
        last_hits.emplace_back(c);
        ++hits;
    }
    if (hits > 0) {
        if (u.is_player) {
            bool heavy = damage >= HEAVY;
            // Two victims of a heavy blow give 0.04 + 0.04 + 0.03 = 0.11; victims past the third
            // add nothing.
            m->hitstop(0.04f + 0.02f * float(std::min(hits, 3)) + (heavy ? 0.03f : 0.0f));
            m->shake(0.15f + (heavy ? 0.15f : 0.0f));
            GameServices::get().buzz(heavy ? 45 : 22);
        }
        return hits;
    }
    // Structures are tried only when no combatant was hit, around a point 60% of the reach ahead,
    // with any step-in and reaper bonus included.
    return m->strike_structures(&u, origin + fwd * reach * 0.6f, reach, damage * structure_mult()) ? 1 : 0;
}

float ClassKit::_step_in(Vec3 origin, Vec3 fwd, float reach, float arc_deg) const {
    Arena* m = unit->arena;
    if (!m) return 0.0f;
    float best = -1.0f;
    for (Combatant* c : m->combatants()) {
        if (!c || !c->alive || c->team == unit->team || c->is_flying()) continue;
        Vec3 pos = c->global_position();
        if (std::abs(pos.y - origin.y) > MELEE_HEIGHT) continue;
        Vec3 to = plat::flat(pos - origin);
        if (angle_deg(fwd, to) > arc_deg * 0.5f) continue;
        float e = glm::length(to) - c->hit_radius;
        // e is the flat gap to the target's edge. Targets within reach need no step, and those
        // more than MAX_STEP beyond it could not be reached by one.
        if (e > reach && e <= reach + MAX_STEP && (best < 0.0f || e < best)) best = e;
    }
    if (best < 0.0f) return 0.0f;
    // The step aims to leave the edge at 75% of the reach: reach 1.6 and an edge at 2.0 give 2.0 -
    // 1.2 = 0.8. An edge at 2.9 would need 1.7 and is capped at 1.3, which still brings it to
    // exactly 1.6.
    return std::clamp(best - 0.75f * reach, 0.0f, MAX_STEP);
}

Projectile* ClassKit::shoot(Projectile::Kind kind, Vec3 dir, float speed, float damage, float life,
                            Rune element, int pierce, float knock, float size) {
    Arena* m = unit->arena;
    if (!m) return nullptr;
    Unit& u = *unit;
    Vec3 flat_dir = plat::safe_normalized(plat::flat(dir));
    // A dir without a flat part, such as straight up, falls back to the facing.
    if (glm::length(flat_dir) < 0.5f) flat_dir = u.facing;
    auto p = std::make_unique<Projectile>();
    p->arena = m; // the shot starts on the match's ground
    p->size = size;
    Vec3 pos = u.global_position();
    const MapData* md = m->map.get();
    if (md && md->level_at(pos) > 0) life *= HIGH_GROUND_RANGE;
    p->setup(kind, &u, pos + Vec3(0.0f, 0.9f, 0.0f) + flat_dir * 0.5f, flat_dir * speed, damage, life);
    p->element = element;
    p->pierce = pierce;
    p->knock = knock;
    // The match takes ownership; the returned pointer is only for further adjustment by the
    // caller.
    return m->add_actor(std::move(p));
}

// The result holds plain pointers, so a caller whose blows can kill should walk it with
// _each_alive.
std::vector<Combatant*> ClassKit::enemies_near(Vec3 center, float radius) const {
    std::vector<Combatant*> out;
    if (!unit->arena) return out;
    for (Combatant* c : unit->arena->combatants())
        if (c && c->alive && c->team != unit->team &&
            plat::flat_dist(c->global_position(), center) <= radius + c->hit_radius)
            out.push_back(c);
    return out;
}

std::vector<Unit*> ClassKit::allies_near(Vec3 center, float radius) const {
    std::vector<Unit*> out;
    if (!unit->arena) return out;
    for (Unit* f : unit->arena->units)
        if (f && f->alive && f->team == unit->team && plat::flat_dist(f->global_position(), center) < radius)
            out.push_back(f);
    return out;
}

bool ClassKit::_current() const {
    return unit && unit->kit.get() == this;
}

Vec3 ClassKit::_pos() const {
    return unit->global_position();
}

void ClassKit::_sound(const std::string& name, float db) const {
    GameServices::get().play_at(name, _pos(), db);
}

void ClassKit::_shake(float amount) const {
    if (unit->is_player && unit->arena) unit->arena->shake(amount);
}
