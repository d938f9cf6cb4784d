#pragma once

#include "combat/projectile.h"
#include "core/defs.h"
#include "platform/core/node_snapshot.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "units/combatant.h"

#include <memory>
#include <string>
#include <vector>

class Unit;

// The class behaviour of one fighter: what its attack and special buttons do, how fast it moves while
// charging, how much damage it takes and deals to structures, and the hints the aim preview, the display
// and the bots read. A fighter holds exactly one; a class change makes a new one. Shared ownership lets a
// kit keep itself alive while its code runs even when that code replaced it (a hammer blow that completes
// a rack upgrade gives the tinker a new kit mid-swing): the old kit finishes its call and then stops.
class ClassKit : public std::enable_shared_from_this<ClassKit> {
public:
    using Vec3 = plat::Vec3;
    using Rune = Defs::Rune;

    static constexpr float HOLD = 0.28f;        // holding the attack this long turns a press into a charge
    static constexpr float MELEE_HEIGHT = 1.0f; // largest height difference a sweep reaches on the ground
    static constexpr float HIGH_GROUND_RANGE = 1.25f; // factor on a shot's life fired from raised ground
    static constexpr float MAX_STEP = 1.3f;           // longest step-in of a human's sweep

    virtual ~ClassKit() = default;

    // The kit of the class for the fighter; the fighter's `upgraded` is already the new one.
    static std::shared_ptr<ClassKit> create(Defs::Cls cls, Unit* owner);

    Unit* unit = nullptr;
    float cd = 0.0f;
    float special_cd = 0.0f;
    float special_max = 0.0f; // 0: the special has no cooldown
    bool has_special = false;
    float charge = 0.0f; // seconds held in the running charge, counted from the tick after the press
    bool charging = false;
    std::vector<plat::Weak<Combatant>> last_hits; // hit by the latest melee sweep

    // The fighter's tick when it can attack: cooldowns, the charge step, then the kit's own work.
    void tick(float delta);
    // On a LAN client: rebuilds the charge from the replicated ratio.
    void net_charge(float ratio);
    bool up() const;

    // The fighter's tick when it cannot attack (also with 0 when a hop starts or it turns into a chicken).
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
    // How the aim preview shows the attack: a fan for a swing, a lane for a shot, a throw or a beam.
    enum class AimShape : int { ARC, LINE };
    virtual AimShape aim_shape() const { return AimShape::ARC; }
    virtual float aim_reach(float power) const {
        (void)power;
        return attack_range();
    }
    virtual float special_ready() const;
    virtual float speed_mult() const { return charge_ratio() > 0.0f ? 0.7f : 1.0f; }
    virtual float damage_taken_mult(Vec3 dir) const {
        (void)dir;
        return 1.0f;
    }
    virtual float structure_mult() const { return 1.0f; }
    virtual float hit_mult(Combatant* c, Vec3 dir) const {
        (void)c, (void)dir;
        return 1.0f;
    }

    // Shared attacks of the subclasses.
    // A sweep in front of the fighter; returns the number of combatants hit, or 1 when it hit none but
    // struck a structure.
    int melee(float reach, float arc_deg, float damage, float knock, Rune element = Rune::NONE,
              float stun = 0.0f);
    // A straight shot from the fighter along dir, already handed to the match.
    Projectile* shoot(Projectile::Kind kind, Vec3 dir, float speed, float damage, float life,
                      Rune element = Rune::NONE, int pierce = 0, float knock = 2.0f, float size = 1.0f);
    // Live combatants of other teams within radius plus their hit radius (flat, at most), in list order.
    std::vector<Combatant*> enemies_near(Vec3 center, float radius) const;
    // Live fighters of the own team closer than radius, centre to centre (flat), the own included.
    std::vector<Unit*> allies_near(Vec3 center, float radius) const;

protected:
    virtual void _init_kit() {}
    // How far a human's sweep steps toward the nearest enemy just beyond its reach; 0 for none.
    float _step_in(Vec3 origin, Vec3 fwd, float reach, float arc_deg) const;
    virtual void _update(float delta) { (void)delta; }
    void _tick_charge(float delta);
    // The running charge's power 0..1 (the charge's progress from HOLD to charge_max).
    float _power() const;

    // True while this kit is still its fighter's kit: a replaced kit stops after the call that replaced it.
    bool _current() const;
    Vec3 _pos() const;
    // A sound at the fighter.
    void _sound(const std::string& name, float db = 0.0f) const;
    // A camera shake, only for the local player's fighter.
    void _shake(float amount) const;
    // Calls fn for each combatant of the list still alive when its turn comes: a blow can kill a whelp,
    // which leaves the match's lists and frees itself.
    template <class Fn> static void _each_alive(const std::vector<Combatant*>& list, Fn&& fn) {
        plat::for_each_alive(list, [&](Combatant* c) {
            if (c->alive) fn(c);
        });
    }

    bool _buffered = false; // a quick attack waits for the cooldown
    bool _full_fx = false;  // the full-charge cue played in the running charge
};
