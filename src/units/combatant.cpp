/*
 * Supplies the default aim point, health ratio and healing; take_damage does nothing here, so a
 * type that can be hurt has to override it.
 */
#include "units/combatant.h"

#include <cmath>

plat::Vec3 Combatant::center() const {
    return global_position() + Vec3(0.0f, hit_height, 0.0f);
}

float Combatant::hp_ratio() const {
    // The negated comparison also catches a NaN max_hp, which would pass a plain <= test.
    if (!(max_hp > 0.0f)) return 0.0f;
    return plat::clamp(hp / max_hp, 0.0f, 1.0f);
}

void Combatant::take_damage(float amount, Combatant* src, Vec3 dir, float knock, Rune element) {
    (void)amount, (void)src, (void)dir, (void)knock, (void)element;
}

float Combatant::heal(float amount, Combatant* src) {
    (void)src;
    if (!alive || !std::isfinite(amount) || amount <= 0.0f) return 0.0f;
    float before = hp;
    hp = std::min(max_hp, hp + amount);
    return std::max(0.0f, hp - before);
}
