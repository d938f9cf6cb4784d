/*
 * Lets entities run in a test without a match, by giving the Arena interface fixed answers. A test
 * first points `actors` at a node of its tree, then fills the units, runs the entity and reads the
 * recorded shakes, texts and deaths. Nothing here clears those records between steps.
 */
#pragma once

#include "core/arena.h"
#include "game/interaction.h"
#include "units/unit.h"

#include <string>
#include <vector>

// An arena with no match behind it: the lists are whatever the test puts in, every query answers
// nothing, damage is scaled by `damage_mult`, and the hooks an entity calls are recorded.
class FakeArena : public Arena {
public:
    float damage_mult = 1.0f;
    // One entry per call, in call order, so a test can check both how many there were and how
    // strong.
    std::vector<float> shakes;
    std::vector<std::string> announced;
    // Plain pointers to the fighters that died. They can be followed only while those fighters
    // exist, and the killer is not kept.
    std::vector<Unit*> deaths;

    // Makes the fighters the arena's combatants too, in unit order.
    void set_units(std::vector<Unit*> list) {
        // The combatants are copied from `units` and not from `list`, which has been moved from by
        // then.
        units = std::move(list);
        _combatants.assign(units.begin(), units.end());
    }

    using Arena::add_actor;
    // An override hides the base class's other overloads of the same name, which is why the using
    // line above brings them back.
    plat::Node3D* add_actor(std::unique_ptr<plat::Node3D> node) override {
        return actors->add_child(std::move(node));
    }

    bool mode_has_raids() const override { return false; }
    bool is_siege() const override { return false; }
    bool is_reaper() const override { return false; }
    bool is_ball() const override { return false; }
    int siege_attacker() const override { return 0; }
    bool siege_safe(int) const override { return false; }

    TeamState* team_state(int) const override { return nullptr; }
    WeaponRack* team_rack(int, Defs::Cls) const override { return nullptr; }
    bool rack_upgraded(int, Defs::Cls) const override { return false; }
    Combatant* nearest_enemy_of(int, Vec3, float) const override { return nullptr; }
    Barricade* barricade_ahead(const Unit*) const override { return nullptr; }
    Ladder* nearest_ladder(int, Vec3, float) const override { return nullptr; }
    std::optional<Vec3> view_focus() const override { return std::nullopt; }

    // Ignores who strikes whom: with `damage_mult` at 0.5, every pairing gets 0.5.
    float damage_scale(Combatant*, Combatant*) const override { return damage_mult; }
    float aura_speed_mult(const Unit*) const override { return 1.0f; }
    void on_player_hurt(float) override {}
    void on_unit_died(Unit* u, Combatant*) override { deaths.push_back(u); }
    void hitstop(float, float) override {}
    void shake(float amount) override { shakes.push_back(amount); }
    bool strike_structures(Unit*, Vec3, float, float) override { return false; }
    void kick_ball(Unit*, Vec3, float, float) override {}
    bool projectile_hits_structures(Projectile*, Vec3, Vec3) override { return false; }
    void explode(Vec3, float, float, Combatant*, float) override {}
    void frost_area(int, Vec3, float) override {}
    void dispel_illusions(int, Vec3, float) override {}
    void knock_loose(Unit*, Vec3) override {}
    void drop_carried_egg(Unit*, Vec3) override {}

    Interaction find_interaction(Unit*) const override { return {}; }
    // Agrees only that there is nothing to do: kind NONE with no target. Any real kind, or any
    // target, is refused.
    bool offers(Unit*, InteractionKind kind, const plat::Node3D* target) const override {
        return kind == InteractionKind::NONE && !target;
    }
    void interact(Unit*) override {}
    void drop_action(Unit*) override {}
    bool inscribe_rune(int, Defs::Rune, Unit*) override { return false; }
    // Keeps the text alone, so colour, size and team of an announcement cannot be checked through
    // this class.
    void announce(const std::string& text, Color, bool, int) override { announced.push_back(text); }

    // Has to be set before the first add_actor, which calls through it unchecked. The node it
    // points to takes over the added actors.
    plat::Node* actors = nullptr; // where added actors go: a node of the test's tree
};
