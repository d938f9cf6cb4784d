#pragma once

#include "units/kits/class_kit.h"

// The knight: a three-step sword combo, a charged thrust (a whirlwind follows a full one when upgraded)
// and a shield on the special button that blocks blows from the front.
class KnightKit : public ClassKit {
public:
    static constexpr float COMBO_TIME = 0.8f;
    static constexpr float BLOCK_ANGLE = 70.0f;
    static constexpr float WHIRL_RADIUS = 2.4f;

    int combo = 0;        // the combo step struck last, 1 to 3
    float combo_t = 0.0f; // time in which the next step continues the combo

    bool charges() const override;
    float charge_max() const override { return 1.0f; }
    void quick() override;
    void charged(float power) override;
    float attack_range() const override { return 1.8f; }
    float keep_distance() const override { return 1.3f; }
    float ai_charge_chance(float dist) const override { return dist > 2.5f ? 0.85f : 0.25f; }
    float aim_reach(float power) const override;
    float speed_mult() const override;
    float damage_taken_mult(Vec3 dir) const override;
    float structure_mult() const override { return 1.5f; }

protected:
    void _init_kit() override;
    void _update(float delta) override;

private:
    float _mult() const { return up() ? 1.3f : 1.0f; }
    void _whirlwind(Vec3 origin);
};
