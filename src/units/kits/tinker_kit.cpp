/*
 * Swings a hammer and, once upgraded, winds up and throws bombs. bomb_hold carries the wind-up
 * from tick to tick: _update fills it while the button is held, bomb_target turns it into a
 * distance, and _throw_bomb or idle sets it back to zero.
 */
#include "units/kits/tinker_kit.h"

#include "core/arena.h"
#include "game/game_services.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <algorithm>

using plat::Color;
using plat::Vec3;

void TinkerKit::_init_kit() {
    has_special = up();
    special_max = SPECIAL_CD;
}

void TinkerKit::idle(float delta) {
    ClassKit::idle(delta);
    // A wind-up cut short (stun, freeze, hop, something to carry) is lost without a throw or cooldown.
    bomb_hold = 0.0f;
}

void TinkerKit::quick() {
    cd = 0.5f;
    unit->set_pose(Unit::Pose::SWING, 0.26f);
    _sound("swing", -4.0f);
    melee(1.6f, 110.0f, 12.0f, 4.0f);
}

void TinkerKit::charged(float power) {
    cd = 0.75f;
    unit->set_pose(Unit::Pose::SMASH, 0.38f);
    _sound("swing_heavy");
    unit->bark("vo_attack");
    int struck = melee(1.9f, 170.0f, plat::lerp(16.0f, 34.0f, power), plat::lerp(5.0f, 10.0f, power),
                       Rune::NONE, power >= 1.0f ? 0.5f : 0.0f);
    Arena* m = unit->arena;
    if (!m) return;
    Vec3 at = _pos();
    Vec3 fwd = unit->facing;
    // A smash that hit something at more than half power strikes structures once more, with 8 *
    // 2.5 = 20.
    if (struck >= 1 && power > 0.5f)
        m->strike_structures(unit, at + fwd * 1.0f, 1.9f, 8.0f * structure_mult());
    Vec3 ring = at + fwd * 1.2f;
    auto& gs = GameServices::get();
    gs.fx_ring(ring, 1.4f + power, Color{0.85f, 0.75f, 0.6f, 0.7f}, 0.3f);
    gs.fx_puff(ring);
    _shake(0.15f + 0.2f * power);
}

void TinkerKit::_update(float delta) {
    if (!up()) return;
    // Tests the held state and not the press, so a button still down when the cooldown ends starts
    // a new wind-up. The hold is capped at 1 s, and the throw waits for the release.
    if (unit->special_held && special_cd <= 0.0f) {
        bomb_hold = std::min(BOMB_WINDUP, bomb_hold + delta);
        unit->set_pose(Unit::Pose::WINDUP, 0.15f);
        unit->pose_amount = bomb_hold / BOMB_WINDUP;
    } else if (bomb_hold > 0.0f) {
        _throw_bomb();
    }
}

Vec3 TinkerKit::bomb_target() const {
    Vec3 dir = plat::safe_normalized(plat::flat(unit->aim_dir));
    if (glm::length(dir) < 0.5f) dir = unit->facing;
    // The distance follows the wind-up: half of it gives 6.5 m.
    return on_ground(unit->arena, _pos() + dir * plat::lerp(BOMB_MIN, BOMB_MAX, bomb_hold / BOMB_WINDUP));
}

void TinkerKit::_throw_bomb() {
    // Worked out before bomb_hold is cleared, or each bomb would land at the minimum distance.
    Vec3 target = bomb_target();
    bomb_hold = 0.0f;
    special_cd = SPECIAL_CD;
    unit->set_pose(Unit::Pose::CAST, 0.3f);
    if (Arena* m = unit->arena) {
        auto bomb = std::make_unique<Projectile>();
        bomb->setup_bomb(unit, _pos() + Vec3(0.0f, 1.2f, 0.0f), target, BOMB_DAMAGE);
        // The arena takes over ownership of the bomb. Without an arena the cooldown and pose are
        // still spent.
        m->add_actor(std::move(bomb));
    }
    _sound("bomb_throw");
}

bool TinkerKit::ai_wants_special(Combatant* target, float dist) const {
    return up() && target && special_cd <= 0.0f && dist > 3.0f && dist < BOMB_MAX;
}

float TinkerKit::speed_mult() const {
    return charge_ratio() > 0.0f || bomb_hold > 0.0f ? 0.7f : 1.0f;
}
