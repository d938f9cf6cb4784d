#pragma once

#include "units/kits/class_kit.h"

// The mage: fire sparks and fireballs, or ice shards and an ice lance when upgraded; a flame ring (or a
// frost nova when upgraded) on the special button.
class MageKit : public ClassKit {
public:
    static constexpr float SPECIAL_CD = 7.0f;
    static constexpr float SPECIAL_CD_UP = 8.0f;
    static constexpr float RING_RADIUS = 3.2f;
    static constexpr float NOVA_RADIUS = 3.4f;
    static constexpr float THAW_TIME = 5.0f;
    static constexpr float NOVA_FREEZE = 1.6f;

    float charge_max() const override { return 1.2f; }
    void quick() override;
    void charged(float power) override;
    float attack_range() const override { return 10.0f; }
    float keep_distance() const override { return 6.5f; }
    float ai_charge_chance(float dist) const override { return dist > 4.0f ? 0.7f : 0.3f; }
    bool ai_wants_special(Combatant* target, float dist) const override;
    AimShape aim_shape() const override { return AimShape::LINE; }
    float aim_reach(float power) const override;

protected:
    void _init_kit() override;
    void _update(float delta) override;

private:
    void _flame_ring();
    void _frost_nova();
};
