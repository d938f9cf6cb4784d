#pragma once

#include "units/kits/class_kit.h"

// The tinker: a hammer whose blows on structures gather wood and ore, repair the own gate and invest in
// the own racks; an overhead smash; and, when upgraded, bombs wound up on the special button and thrown
// farther the longer the wind-up ran.
class TinkerKit : public ClassKit {
public:
    static constexpr float BOMB_MIN = 3.0f;
    static constexpr float BOMB_MAX = 10.0f;
    static constexpr float BOMB_WINDUP = 1.0f;
    static constexpr float BOMB_DAMAGE = 40.0f;
    static constexpr float SPECIAL_CD = 5.0f;

    float bomb_hold = 0.0f; // seconds the bomb has been wound up

    void idle(float delta) override;
    float charge_max() const override { return 0.85f; }
    void quick() override;
    void charged(float power) override;
    float ai_charge_chance(float dist) const override {
        (void)dist;
        return 0.35f;
    }
    bool ai_wants_special(Combatant* target, float dist) const override;
    float speed_mult() const override;
    float structure_mult() const override { return 2.5f; }
    // Where a bomb released now lands: on the ground, 3 m ahead after a tap and 10 m after a full wind-up.
    Vec3 bomb_target() const;

protected:
    void _init_kit() override;
    void _update(float delta) override;

private:
    void _throw_bomb();
};
