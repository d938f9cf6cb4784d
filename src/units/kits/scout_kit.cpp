/*
 * Shoots arrows or bolts and rolls out of danger. The attacks turn the aim around the vertical
 * axis, for a small wobble on quick shots and a fan on upgraded charged ones. _update handles the
 * roll, which combines a lunge with a spell of invulnerability.
 */
#include "units/kits/scout_kit.h"

#include "game/game_services.h"
#include "core/arena.h"
#include "platform/core/rng.h"
#include "units/unit.h"

using plat::Vec3;

namespace {
const Vec3 UP(0.0f, 1.0f, 0.0f);
}

void ScoutKit::_init_kit() {
    has_special = true;
    special_max = SPECIAL_CD;
}

void ScoutKit::quick() {
    cd = 0.42f;
    unit->set_pose(Unit::Pose::SHOOT, 0.25f);
    Arena* m = unit->arena;
    plat::Rng& rng = m ? m->rng : plat::Rng::global();
    // Only the quick shot wobbles, by up to 3 degrees either way; charged shots keep the exact aim
    // or a fixed fan.
    float jitter = plat::deg_to_rad(rng.randf_range(-JITTER_DEG, JITTER_DEG));
    Projectile::Kind kind = up() ? Projectile::Kind::BOLT : Projectile::Kind::ARROW;
    shoot(kind, plat::rotated(unit->aim_dir, UP, jitter), 22.0f, 10.0f, 0.6f);
    _sound("arrow", -4.0f);
}

void ScoutKit::charged(float power) {
    cd = 0.5f;
    unit->set_pose(Unit::Pose::SHOOT, 0.3f);
    float speed = plat::lerp(24.0f, 34.0f, power);
    float life = plat::lerp(0.7f, 1.0f, power);
    bool full = power >= 1.0f;
    if (up()) {
        // The longer the crossbow is drawn, the tighter its fan.
        float spread = plat::deg_to_rad(plat::lerp(16.0f, 4.0f, power));
        // At half power the spread is 10 degrees, so the bolts leave at -10, 0 and 10 degrees from
        // the aim.
        for (float a : {-spread, 0.0f, spread})
            shoot(Projectile::Kind::BOLT, plat::rotated(unit->aim_dir, UP, a),
                  plat::lerp(26.0f, 34.0f, power), plat::lerp(9.0f, 24.0f, power), life, Rune::NONE,
                  full ? 1 : 0);
    } else {
        // The POWER look begins above 0.7, but the extra count of 2 in the shot below needs a full
        // charge.
        Projectile::Kind kind = power > 0.7f ? Projectile::Kind::POWER : Projectile::Kind::ARROW;
        shoot(kind, unit->aim_dir, speed, plat::lerp(14.0f, 42.0f, power), life, Rune::NONE, full ? 2 : 0,
              plat::lerp(2.0f, 7.0f, power));
    }
    _sound("arrow", 2.0f * power);
    if (power > 0.7f) _shake(0.12f);
}

void ScoutKit::_update(float delta) {
    (void)delta;
    if (!unit->special_pressed || special_cd > 0.0f) return;
    special_cd = special_max;
    Vec3 dir(unit->move_input.x, 0.0f, unit->move_input.y);
    if (glm::length(dir) < 0.2f) dir = -plat::flat(unit->aim_dir); // standing still rolls backwards
    dir = plat::safe_normalized(dir);
    // After normalising, the length is about 1 or, with no usable direction, near 0. The facing
    // then stands in, so the roll still has somewhere to go.
    if (glm::length(dir) < 0.5f) dir = -unit->facing;
    unit->lunge(dir * ROLL_DIST, 0.3f);
    // Matches the lunge's 0.3 s, so the protection is timed to the roll.
    unit->invuln.at_least(0.3f);
    unit->set_pose(Unit::Pose::ROLL, 0.3f);
    _sound("spin", -6.0f);
    GameServices::get().fx_puff(_pos());
}

bool ScoutKit::ai_wants_special(Combatant* target, float dist) const {
    // The AI saves the roll for a target closer than 2.5 m while its own health is below 70
    // percent.
    return target && special_cd <= 0.0f && dist < 2.5f && unit->hp_ratio() < 0.7f;
}

float ScoutKit::aim_reach(float power) const {
    return charge_ratio() > 0.0f ? plat::lerp(10.0f, 22.0f, power) : 10.0f;
}
