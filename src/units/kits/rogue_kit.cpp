/*
 * Delivers the rogue's stabs and its vanish, which is a timer on the unit, cloak_t. _update starts
 * that timer, both attacks may cut it short after their blow, and speed_mult and the AI's decision
 * read it. Backstabs are settled separately in hit_mult, per victim.
 */
#include "units/kits/rogue_kit.h"

#include "game/game_services.h"
#include "units/unit.h"

using plat::Color;
using plat::Vec3;

void RogueKit::_init_kit() {
    has_special = true;
    special_max = SPECIAL_CD;
}

void RogueKit::quick() {
    cd = 0.3f;
    unit->set_pose(Unit::Pose::SWING, 0.2f);
    _sound("swing", -5.0f);
    melee(1.5f, 100.0f, 9.0f * _mult(), 2.0f);
    // Has to follow melee(), because it reads the last_hits of the blow just struck; the blow
    // itself still lands with the cloak running.
    _strike_ends_vanish();
}

void RogueKit::charged(float power) {
    cd = 0.6f;
    float dist = 2.2f + 2.8f * power;
    unit->lunge(unit->facing * dist, 0.17f);
    unit->set_pose(Unit::Pose::LUNGE, 0.3f);
    _sound("swing_heavy", -2.0f);
    unit->bark("vo_attack");
    // Reach grows with the lunge: at full power dist is 5.0 and the reach 1.5 + 3.5 = 5.0.
    // aim_reach repeats the formula.
    melee(1.5f + dist * 0.7f, 70.0f, plat::lerp(15.0f, 30.0f, power) * _mult(),
          plat::lerp(3.0f, 7.0f, power));
    _strike_ends_vanish();
}

void RogueKit::_strike_ends_vanish() {
    // Only a hit on a fighter or whelp gives the rogue away; a blow on a structure does not.
    if (unit->cloak_t > 0.0f && !last_hits.empty()) unit->cloak_t = 0.0f;
}

void RogueKit::_update(float delta) {
    (void)delta;
    if (!unit->special_pressed || special_cd > 0.0f) return;
    special_cd = SPECIAL_CD;
    unit->cloak_t = up() ? VANISH_TIME_UP : VANISH_TIME;
    unit->set_pose(Unit::Pose::CAST, 0.35f);
    auto& gs = GameServices::get();
    gs.fx_puff(unit->center(), Color{0.28f, 0.28f, 0.36f, 0.9f});
    gs.fx_puff(_pos(), Color{0.28f, 0.28f, 0.36f, 0.7f});
    _sound("spin", -6.0f);
}

bool RogueKit::ai_wants_special(Combatant* target, float dist) const {
    return target && special_cd <= 0.0f && unit->cloak_t <= 0.0f && dist > 3.5f && dist < 11.0f;
}

float RogueKit::aim_reach(float power) const {
    return charge_ratio() > 0.0f ? 1.5f + (2.2f + 2.8f * power) * 0.7f : 1.5f;
}

float RogueKit::speed_mult() const {
    // The two factors multiply, so charging while vanished gives 1.18 * 0.7 = 0.826.
    return (unit->cloak_t > 0.0f ? 1.18f : 1.0f) * (charge_ratio() > 0.0f ? 0.7f : 1.0f);
}

float RogueKit::hit_mult(Combatant* c, Vec3 dir) const {
    auto* victim = dynamic_cast<Unit*>(c);
    // Compares where the victim looks with where the blow travels. From straight behind both agree
    // and the angle is 0; from the front it is 180. Under 70 degrees counts as a backstab. Each
    // such call also shows the text, so this is not a free query.
    if (!victim || plat::rad_to_deg(plat::angle_between(victim->facing, plat::flat(dir))) >= BACKSTAB_ANGLE)
        return 1.0f;
    GameServices::get().fx_text(victim->center() + Vec3(0.0f, 1.1f, 0.0f), Defs::t("Meuchelstoß!"),
                                Color::hex("ff9a6a"), 1.1f);
    return up() ? 2.2f : 2.0f;
}
