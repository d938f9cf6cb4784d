/*
 * Runs a held beam and a special with its own cooldown. On each tick _update either fires the
 * special or picks a target anew and applies a slice of healing or damage scaled by delta.
 * beam_target publishes the choice, and _sfx_t spaces out the beam's sounds and effects.
 */
#include "units/kits/priest_kit.h"

#include "game/game_services.h"
#include "core/arena.h"
#include "units/unit.h"

#include <algorithm>

using plat::Color;
using plat::Vec3;

void PriestKit::_init_kit() {
    has_special = true;
    special_max = SPECIAL_CD;
}

void PriestKit::_update(float delta) {
    // Cleared first, so the ticks that return early below leave no old target behind.
    beam_target.reset();
    if (unit->special_pressed && special_cd <= 0.0f) {
        special_cd = special_max;
        unit->set_pose(Unit::Pose::CAST, 0.4f);
        if (up())
            _shadow_pulse();
        else
            _blessing();
        return;
    }
    if (!unit->primary_held) return;
    // Set again every tick: the channel pose lasts until the next pose is set.
    unit->set_pose(Unit::Pose::CHANNEL, 0.15f);
    Combatant* target = _pick_target();
    beam_target = target;
    // One timer serves healing and harming, so switching targets does not restart the effects. It
    // runs down only while the attack is held.
    _sfx_t -= delta;
    if (target) _beam(target, delta);
}

void PriestKit::_beam(Combatant* target, float delta) {
    auto& gs = GameServices::get();
    if (target->team == unit->team) {
        float gained = target->heal(HEAL_RATE * delta, unit);
        // A target that gained nothing triggers no sound or effect and leaves the timer alone.
        if (gained > 0.0f && _sfx_t <= 0.0f) {
            gs.fx_heal(target->center());
            gs.play_at("heal", target->center(), -10.0f);
            _sfx_t = 0.6f;
        }
        return;
    }
    float dps = up() ? 15.0f : 5.0f;
    target->take_damage(dps * delta, unit);
    // The drain is reckoned from the nominal rate, 15 * 0.7 = 10.5 health per second, and not from
    // the damage that got through.
    if (up()) unit->heal(dps * 0.7f * delta, unit);
    if (_sfx_t <= 0.0f) {
        gs.fx_magic(target->center(), Color::hex(up() ? "b77bff" : "fff2a8"));
        if (up()) gs.play_at("drain", target->center(), -8.0f);
        _sfx_t = 0.5f;
    }
}

Combatant* PriestKit::_pick_target() const {
    Arena* m = unit->arena;
    if (!m) return nullptr;
    Vec3 at = _pos();
    Vec3 aim = plat::flat(unit->aim_dir);
    Combatant* best = nullptr;
    float best_score = 0.0f;
    for (Combatant* c : m->combatants()) {
        if (!c || c == unit || !c->alive) continue;
        Vec3 to = plat::flat(c->global_position() - at);
        float d = glm::length(to);
        // A combatant almost on the same spot gives no usable direction for the angle test.
        if (d <= 0.01f || d >= BEAM_RANGE) continue;
        float angle = plat::rad_to_deg(plat::angle_between(aim, to));
        // BEAM_CONE is the full width, so 25 degrees are allowed on either side of the aim.
        if (angle >= BEAM_CONE * 0.5f) continue;
        bool ally = c->team == unit->team;
        if (ally && c->hp >= c->max_hp - 0.5f) continue;
        float score = angle + 2.0f * d;
        // The lowest score wins, and missing health pulls an ally forward. An enemy at 10 degrees
        // and 4 m scores 18; an ally at 20 degrees and 5 m with half its health scores 20 + 10 -
        // 20 = 10 and gets the beam.
        if (ally) score -= 40.0f * (1.0f - c->hp_ratio());
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best;
}

void PriestKit::_blessing() {
    Vec3 at = _pos();
    auto& gs = GameServices::get();
    _sound("heal");
    gs.fx_ring(at, BLESS_RADIUS, Color{1.0f, 0.95f, 0.6f, 0.8f});
    for (Unit* ally : allies_near(at, BLESS_RADIUS)) {
        ally->heal(BLESS_HEAL, unit);
        gs.fx_heal(ally->center());
    }
}

void PriestKit::_shadow_pulse() {
    Vec3 at = _pos();
    auto& gs = GameServices::get();
    _sound("drain");
    gs.fx_ring(at, PULSE_RADIUS, Color{0.7f, 0.45f, 1.0f, 0.85f});
    _each_alive(enemies_near(at, PULSE_RADIUS), [&](Combatant* c) {
        Vec3 dir = plat::safe_normalized(plat::flat(c->global_position() - at));
        c->take_damage(20.0f, unit, dir, 3.0f);
    });
    // Reaches farther than the pulse's damage: enemies between 5 and 9 m are revealed without
    // being hurt.
    for (Combatant* c : enemies_near(at, REVEAL_RADIUS)) c->revealed.at_least(REVEAL_TIME);
    if (Arena* m = unit->arena) m->dispel_illusions(unit->team, at, DISPEL_RADIUS);
}

bool PriestKit::ai_wants_special(Combatant* target, float dist) const {
    if (special_cd > 0.0f) return false;
    // The pulse needs an enemy within 4.5 m, inside its radius of 5. The blessing below ignores
    // the target and waits for two allies under 60 percent health.
    if (up()) return target && target->team != unit->team && dist < 4.5f;
    int hurt = 0;
    for (Unit* ally : allies_near(_pos(), BLESS_RADIUS))
        if (ally->hp_ratio() < 0.6f) ++hurt;
    return hurt >= 2;
}
