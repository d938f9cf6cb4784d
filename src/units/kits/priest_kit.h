#pragma once

#include "units/kits/class_kit.h"

// The priest: holding the attack channels a beam that heals an ally or hurts an enemy (and drains life
// when upgraded); the special is a moon blessing, or a shadow pulse when upgraded.
class PriestKit : public ClassKit {
public:
    static constexpr float BEAM_RANGE = 8.0f;
    static constexpr float BEAM_CONE = 50.0f;
    static constexpr float SPECIAL_CD = 9.0f;
    static constexpr float HEAL_RATE = 24.0f;
    static constexpr float BLESS_RADIUS = 4.5f;
    static constexpr float BLESS_HEAL = 45.0f;
    static constexpr float PULSE_RADIUS = 5.0f;
    static constexpr float REVEAL_RADIUS = 9.0f;
    static constexpr float REVEAL_TIME = 6.0f;
    static constexpr float DISPEL_RADIUS = 8.0f;

    plat::Weak<Combatant> beam_target; // this tick's beam target

    bool charges() const override { return false; }
    float attack_range() const override { return BEAM_RANGE - 1.0f; }
    float keep_distance() const override { return 4.5f; }
    bool ai_wants_special(Combatant* target, float dist) const override;
    AimShape aim_shape() const override { return AimShape::LINE; }
    float aim_reach(float power) const override {
        (void)power;
        return BEAM_RANGE;
    }

protected:
    void _init_kit() override;
    void _update(float delta) override;

private:
    // The combatant the beam takes now: the best-placed live one in the cone, allies at full health
    // passed over; null for none.
    Combatant* _pick_target() const;
    void _beam(Combatant* target, float delta);
    void _blessing();
    void _shadow_pulse();

    float _sfx_t = 0.0f;
};
