#pragma once

#include "units/kits/class_kit.h"

// The scout: arrows (crossbow bolts when upgraded), a drawn power shot or a three-bolt volley, and a dodge
// roll on the special button.
class ScoutKit : public ClassKit {
public:
    static constexpr float ROLL_DIST = 4.5f;
    static constexpr float SPECIAL_CD = 4.0f;
    static constexpr float JITTER_DEG = 3.0f;

    float charge_max() const override { return 1.1f; }
    void quick() override;
    void charged(float power) override;
    float attack_range() const override { return 13.0f; }
    float keep_distance() const override { return 8.0f; }
    float ai_charge_chance(float dist) const override { return dist > 6.0f ? 0.75f : 0.25f; }
    bool ai_wants_special(Combatant* target, float dist) const override;
    AimShape aim_shape() const override { return AimShape::LINE; }
    float aim_reach(float power) const override;
    float speed_mult() const override { return charge_ratio() > 0.0f ? 0.65f : 1.0f; }

protected:
    void _init_kit() override;
    void _update(float delta) override;
};
