/*
 * Casts the mage's projectiles and the area burst on the special button. Each attack branches on
 * the upgrade: fire with splash without it, ice with frost with it. _update starts the burst and
 * its cooldown, and the two burst methods share one pattern of a ring effect, six smaller effects
 * around it and damage to the enemies in range.
 */
#include "units/kits/mage_kit.h"

#include "game/game_services.h"
#include "core/arena.h"
#include "units/unit.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

constexpr float FX_RING = 2.2f; // the six flame or frost bursts stand this far out

// Six points around the centre at 60-degree steps, `out` away and `up` above it.
template <class Fn> void six_around(Vec3 center, float out, float up, Fn&& fn) {
    for (int i = 0; i < 6; ++i) {
        // Point 0 lies straight along +Z, since sin 0 is 0 and cos 0 is 1; the next ones follow at
        // 60, 120 and so on up to 300 degrees.
        float a = float(i) * plat::PI / 3.0f;
        fn(center + Vec3(std::sin(a) * out, up, std::cos(a) * out));
    }
}

} // namespace

void MageKit::_init_kit() {
    has_special = true;
    // Read once per kit. Unit::set_class creates a new kit on an upgrade change, so the cooldown
    // is chosen afresh then.
    special_max = up() ? SPECIAL_CD_UP : SPECIAL_CD;
}

void MageKit::quick() {
    cd = 0.45f;
    unit->set_pose(Unit::Pose::CAST, 0.25f);
    if (up()) {
        shoot(Projectile::Kind::ICE, unit->aim_dir, 19.0f, 8.0f, 0.65f, Rune::FROST, 0, 1.0f, 0.7f);
        _sound("ice", -6.0f);
    } else {
        Projectile* p =
            shoot(Projectile::Kind::FIREBALL, unit->aim_dir, 17.0f, 8.0f, 0.65f, Rune::FIRE, 0, 1.5f, 0.55f);
        if (p) p->splash = 0.8f;
        _sound("fireball", -6.0f);
    }
}

void MageKit::charged(float power) {
    cd = 0.55f;
    unit->set_pose(Unit::Pose::CAST, 0.35f);
    // The extras hang on a completely full charge: at power 0.99 the interpolated values are
    // almost at their maximum, but there is no polymorph, extra chill or raised hit count
    // argument.
    bool full = power >= 1.0f;
    if (up()) {
        Projectile* p = shoot(Projectile::Kind::ICE, unit->aim_dir, plat::lerp(18.0f, 26.0f, power),
                              plat::lerp(12.0f, 34.0f, power), 0.85f, Rune::FROST, full ? 3 : 0, 2.0f,
                              plat::lerp(1.0f, 1.8f, power));
        if (p) p->extra_chill = full ? 2 : 0;
        _sound("ice", 2.0f * power);
    } else {
        Projectile* p =
            shoot(Projectile::Kind::FIREBALL, unit->aim_dir, 14.0f, plat::lerp(14.0f, 44.0f, power), 0.9f,
                  Rune::FIRE, 0, plat::lerp(2.5f, 7.0f, power), plat::lerp(0.9f, 1.8f, power));
        if (p) {
            p->splash = plat::lerp(1.2f, 3.0f, power);
            if (full) p->polymorph = 3.0f;
        }
        _sound("fireball", 2.0f * power);
    }
    if (power > 0.7f) _shake(0.1f);
}

void MageKit::_update(float delta) {
    (void)delta;
    // special_pressed holds for a single tick, so a press during the cooldown is not remembered
    // and the button has to be pressed again.
    if (!unit->special_pressed || special_cd > 0.0f) return;
    special_cd = special_max;
    charging = false;
    unit->set_pose(Unit::Pose::CAST, 0.4f);
    if (up())
        _frost_nova();
    else
        _flame_ring();
    _shake(0.2f);
}

void MageKit::_flame_ring() {
    Vec3 at = _pos();
    auto& gs = GameServices::get();
    _sound("fire_hit");
    gs.fx_ring(at, RING_RADIUS, Color{1.0f, 0.5f, 0.15f, 0.8f});
    six_around(at, FX_RING, 0.3f, [&](Vec3 p) { gs.fx_fire(p); });
    _each_alive(enemies_near(at, RING_RADIUS), [&](Combatant* c) {
        Vec3 dir = plat::safe_normalized(plat::flat(c->global_position() - at));
        c->take_damage(18.0f, unit, dir, 6.0f, Rune::FIRE);
    });
    // The same radius serves both sides: enemies burn, allies are thawed.
    for (Unit* ally : allies_near(at, RING_RADIUS)) ally->thaw(THAW_TIME);
}

void MageKit::_frost_nova() {
    Vec3 at = _pos();
    auto& gs = GameServices::get();
    _sound("freeze");
    gs.fx_ring(at, NOVA_RADIUS, Color{0.6f, 0.9f, 1.0f, 0.85f});
    six_around(at, FX_RING, 0.4f, [&](Vec3 p) { gs.fx_frost(p); });
    _each_alive(enemies_near(at, NOVA_RADIUS), [&](Combatant* c) {
        c->take_damage(14.0f, unit, Vec3(0.0f), 0.0f, Rune::FROST);
        // Checked after the damage, since the blow may have killed the target. Combatants that are
        // not units take the damage but no freeze.
        if (auto* u = dynamic_cast<Unit*>(c); u && u->alive) u->freeze(NOVA_FREEZE);
    });
    if (Arena* m = unit->arena) m->frost_area(unit->team, at, NOVA_RADIUS);
}

bool MageKit::ai_wants_special(Combatant* target, float dist) const {
    // The 3.0 limit lies inside both burst radii, 3.2 and 3.4, which leaves a small margin for a
    // target moving away.
    return target && special_cd <= 0.0f && dist < 3.0f;
}

float MageKit::aim_reach(float power) const {
    // Follows the charge from 9 to 13, so half power shows 11; without a charge it stays at 9.
    return charge_ratio() > 0.0f ? plat::lerp(9.0f, 13.0f, power) : 9.0f;
}
