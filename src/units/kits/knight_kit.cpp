/*
 * Turns the knight's button state into sword blows, a forward thrust and a raised shield. A quick
 * blow plays one row of the COMBO table, picked by a counter that _update lets lapse, while a
 * charged blow resets that counter and lunges. The shield state lives on the unit: _update copies
 * the special button into it, and speed_mult and damage_taken_mult read it.
 */
#include "units/kits/knight_kit.h"

#include "game/game_services.h"
#include "units/unit.h"

#include <algorithm>

using plat::Color;
using plat::Vec3;

namespace {

struct ComboStep {
    float cooldown;
    Unit::Pose pose;
    float pose_time;
    const char* sound;
    float db;
    float reach;
    float arc;
    float damage;
    float knock;
};

constexpr ComboStep COMBO[3] = {
    {0.4f, Unit::Pose::SWING, 0.24f, "swing", -3.0f, 1.8f, 120.0f, 15.0f, 4.0f},
    {0.4f, Unit::Pose::BACKSWING, 0.24f, "swing", -3.0f, 1.8f, 120.0f, 15.0f, 4.0f},
    {0.6f, Unit::Pose::SMASH, 0.32f, "swing_heavy", 0.0f, 2.0f, 140.0f, 24.0f, 8.0f},
};

} // namespace

void KnightKit::_init_kit() {
    has_special = true;
    special_max = 0.0f;
}

bool KnightKit::charges() const {
    return !unit->special_held;
}

void KnightKit::_update(float delta) {
    combo_t = std::max(0.0f, combo_t - delta);
    if (combo_t <= 0.0f) combo = 0;
    bool raise = unit->special_held;
    // Compared before shield_up is overwritten, so the sound and the dropped charge happen once
    // per raise and not on each held tick.
    if (raise && !unit->shield_up) {
        _sound("shield", -8.0f);
        charging = false;
    }
    unit->shield_up = raise;
}

void KnightKit::quick() {
    // Runs 1, 2, 3, 1: after step 3, 3 % 3 + 1 gives 1, so the index combo - 1 stays within 0 to
    // 2.
    combo = combo % 3 + 1;
    combo_t = COMBO_TIME;
    const ComboStep& s = COMBO[combo - 1];
    cd = s.cooldown;
    unit->set_pose(s.pose, s.pose_time);
    _sound(s.sound, s.db);
    melee(s.reach, s.arc, s.damage * _mult(), s.knock);
}

void KnightKit::charged(float power) {
    cd = 0.75f;
    combo = 0;
    // Taken before the lunge, so the whirlwind is centred where the thrust began.
    Vec3 origin = _pos();
    float dist = 2.0f + 3.0f * power;
    unit->lunge(unit->facing * dist, 0.2f);
    unit->set_pose(Unit::Pose::LUNGE, 0.35f);
    _sound("swing_heavy", 2.0f);
    unit->bark("vo_attack");
    // The reach grows with the lunge: power 0 gives 3.4, power 1 gives 1.8 + 5 * 0.8 = 5.8.
    // aim_reach repeats this formula and has to change with it.
    melee(1.8f + dist * 0.8f, 60.0f, plat::lerp(22.0f, 48.0f, power) * _mult(),
          plat::lerp(6.0f, 12.0f, power));
    if (up() && power >= 1.0f && _current()) _whirlwind(origin);
}

void KnightKit::_whirlwind(Vec3 origin) {
    unit->set_pose(Unit::Pose::SPIN, 0.45f);
    _sound("spin");
    GameServices::get().fx_ring(origin, WHIRL_RADIUS, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.3f);
    _each_alive(enemies_near(origin, WHIRL_RADIUS), [&](Combatant* c) {
        Vec3 dir = plat::safe_normalized(plat::flat(c->global_position() - origin));
        c->take_damage(24.0f * _mult(), unit, dir, 7.0f);
    });
}

float KnightKit::aim_reach(float power) const {
    return charge_ratio() > 0.0f ? 1.8f + (2.0f + 3.0f * power) * 0.8f : 1.8f;
}

float KnightKit::speed_mult() const {
    if (unit->shield_up) return 0.55f;
    return charge_ratio() > 0.0f ? 0.6f : 1.0f;
}

float KnightKit::damage_taken_mult(Vec3 dir) const {
    float armour = up() ? 0.85f : 1.0f;
    // The blow's direction is reversed to point back at its source. A source within 70 degrees of
    // the facing is blocked, leaving 0.25 of the damage, or 0.2125 when upgraded. A direction with
    // no horizontal part has no angle to test and is not blocked.
    Vec3 back = -plat::flat(dir);
    if (unit->shield_up && glm::length(back) > 0.0001f &&
        plat::rad_to_deg(plat::angle_between(unit->facing, back)) < BLOCK_ANGLE) {
        GameServices::get().fx_burst(unit->center() + unit->facing * 0.5f, Color{0.9f, 0.95f, 1.0f, 1.0f});
        _sound("shield", -4.0f);
        return 0.25f * armour;
    }
    return armour;
}
