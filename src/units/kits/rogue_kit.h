#pragma once

#include "units/kits/class_kit.h"

// The rogue: quick stabs, a leaping charged stab, more damage into an enemy's back, and a vanish on the
// special button that a hit on a combatant ends.
class RogueKit : public ClassKit {
public:
    static constexpr float VANISH_TIME = 3.5f;
    static constexpr float VANISH_TIME_UP = 5.0f;
    static constexpr float SPECIAL_CD = 13.0f;
    static constexpr float BACKSTAB_ANGLE = 70.0f;

    float charge_max() const override { return 0.8f; }
    void quick() override;
    void charged(float power) override;
    float attack_range() const override { return 1.5f; }
    float keep_distance() const override { return 1.0f; }
    float ai_charge_chance(float dist) const override { return dist > 2.5f ? 0.6f : 0.3f; }
    bool ai_wants_special(Combatant* target, float dist) const override;
    float aim_reach(float power) const override;
    float speed_mult() const override;
    float hit_mult(Combatant* c, Vec3 dir) const override;

protected:
    void _init_kit() override;
    void _update(float delta) override;

private:
    float _mult() const { return up() ? 1.3f : 1.0f; }
    void _strike_ends_vanish();
};
