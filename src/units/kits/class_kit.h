#pragma once

#include "core/defs.h"
#include "platform/math/math.h"

#include <memory>
#include <string>
#include <vector>

class Combatant;
class Unit;

// The class behaviour of one fighter: what its attack and special buttons do, how fast it moves while
// charging, how much damage it takes and deals to structures, and the hints the aim preview, the display
// and the bots read. A fighter holds exactly one; a class change makes a new one. Shared ownership lets
// the fighter keep a kit alive while its code runs even if that code replaced it (a hammer blow that
// completes a rack upgrade gives the tinker a new kit mid-swing).
class ClassKit {
public:
    static constexpr float HOLD = 0.28f;
    static constexpr float MELEE_HEIGHT = 1.0f;
    static constexpr float HIGH_GROUND_RANGE = 1.25f;

    virtual ~ClassKit() = default;

    // The kit of the class for the fighter; the fighter's `upgraded` is already the new one.
    static std::shared_ptr<ClassKit> create(Defs::Cls cls, Unit* owner);

    Unit* unit = nullptr;
    float cd = 0.0f;
    float special_cd = 0.0f;
    float special_max = 0.0f; // 0: the special has no cooldown
    bool has_special = false;
    float charge = 0.0f; // seconds held in the running charge
    bool charging = false;
    std::vector<Combatant*> last_hits;

    // The fighter's tick when it can attack: cooldowns, the charge step, then _update.
    void tick(float delta);
    void net_charge(float ratio);
    bool up() const;

    virtual void idle(float delta);
    virtual bool charges() const { return true; }
    virtual float charge_max() const { return 0.9f; }
    virtual float charge_ratio() const;
    virtual void quick() {}
    virtual void charged(float power) {
        (void)power;
        quick();
    }
    virtual float attack_range() const { return 1.6f; }
    virtual float keep_distance() const { return 1.2f; }
    virtual float ai_charge_chance(float dist) const {
        (void)dist;
        return 0.4f;
    }
    virtual bool ai_wants_special(Combatant* target, float dist) const {
        (void)target, (void)dist;
        return false;
    }
    virtual std::string aim_shape() const { return "arc"; }
    virtual float aim_reach(float power) const {
        (void)power;
        return attack_range();
    }
    virtual float special_ready() const;
    virtual float speed_mult() const { return charge_ratio() > 0.0f ? 0.7f : 1.0f; }
    virtual float damage_taken_mult(plat::Vec3 dir) const {
        (void)dir;
        return 1.0f;
    }
    virtual float structure_mult() const { return 1.0f; }
    virtual float hit_mult(Combatant* c, plat::Vec3 dir) const {
        (void)c, (void)dir;
        return 1.0f;
    }

protected:
    virtual void _init_kit() {}
    virtual void _update(float delta) { (void)delta; }
    void _tick_charge(float delta);

    bool _buffered = false;
    bool _full_fx = false;
};
