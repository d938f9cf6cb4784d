/*
 * Gives a unit without a weapon two melee blows, a punch and a lunging kick that grows with the
 * charge. No special is set up here.
 */
#include "units/kits/squire_kit.h"

#include "core/arena.h"
#include "units/unit.h"

void SquireKit::quick() {
    cd = 0.45f;
    unit->set_pose(Unit::Pose::SWING, 0.22f);
    _sound("swing", -6.0f);
    melee(1.3f, 100.0f, 7.0f, 3.0f, Rune::NONE, 0.18f);
    // Reads the hits of the punch just made; only struck units that carry something are passed to
    // the arena.
    for (const auto& hit : last_hits) {
        auto* victim = dynamic_cast<Unit*>(hit.get());
        if (victim && victim->carry != Defs::Carry::NONE && unit->arena)
            unit->arena->knock_loose(victim, unit->facing);
    }
}

void SquireKit::charged(float power) {
    cd = 0.7f;
    unit->lunge(unit->facing * (2.0f + 2.0f * power), 0.18f);
    unit->set_pose(Unit::Pose::LUNGE, 0.3f);
    _sound("swing_heavy", -4.0f);
    unit->bark("vo_attack");
    melee(1.6f + 2.0f * power, 55.0f, plat::lerp(10.0f, 18.0f, power), plat::lerp(5.0f, 9.0f, power),
          Rune::NONE, 0.3f * power);
}
