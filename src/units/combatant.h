#pragma once

#include "core/defs.h"
#include "core/ticks.h"
#include "platform/math/math.h"
#include "platform/physics/character_body_3d.h"

#include <string>

class Arena;

// The base of everything that can be hit: the fighters and the dragon whelp. Hit tests and target
// searches walk the match's combatant list, never the node tree.
class Combatant : public plat::CharacterBody3D {
public:
    using Vec3 = plat::Vec3;
    using Rune = Defs::Rune;

    Combatant() = default;
    explicit Combatant(std::string name) : plat::CharacterBody3D(std::move(name)) {}

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone

    int team = 0;
    bool alive = true;
    float hp = 100.0f;
    float max_hp = 100.0f;
    float hit_radius = 0.5f; // radius of the hit cylinder, measured flat
    float hit_height = 0.8f; // height of center() above the feet
    std::string display_name;
    Countdown invuln;   // invulnerability
    Countdown revealed; // seen from farther by bots and shown on the minimap
    int kills = 0;

    virtual bool is_flying() const { return false; }
    // The position raised by hit_height: where effects, beams and floating texts aim.
    virtual Vec3 center() const;
    // hp / max_hp, clamped to 0..1 (0 when max_hp is not above 0).
    virtual float hp_ratio() const;
    // The one damage entry. src null credits nobody; dir points from the attacker toward the victim.
    virtual void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                             Rune element = Rune::NONE);
    // Raises hp by amount, at most to max_hp; returns the gain (0 when dead or for amounts not above 0).
    virtual float heal(float amount, Combatant* src = nullptr);
};
