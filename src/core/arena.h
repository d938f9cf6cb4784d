#pragma once

#include "core/defs.h"
#include "platform/core/rng.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Barricade;
class Ball;
class Combatant;
class Egg;
struct Interaction;
enum class InteractionKind : int;
class Ladder;
class Level;
class MapData;
class Pickup;
class Projectile;
class TeamState;
class Unit;
class WeaponRack;

// What an entity of a match may see and ask of it: the fighters and whelps, the teams, the level and the
// map it was built from, the run-time actors, and the rule hooks an entity calls where a rule runs. The
// match implements it and hands it to every entity it sets up; an entity without one (a lone test
// object, a preview figure) plays on its own and asks nothing. The match keeps the shared lists and the
// state below current; entities only read them.
class Arena {
public:
    using Vec3 = plat::Vec3;
    using Color = plat::Color;

    enum class State : int { INTRO, PLAYING, ENDED };

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    virtual ~Arena() = default;

    // The match's own objects. Index of `units` = unit index, the fighter's id on the wire; `eggs` index =
    // team; `pickups` oldest first.
    std::shared_ptr<MapData> map;
    Level* level = nullptr;
    std::vector<Unit*> units;
    std::vector<Egg*> eggs;
    std::vector<Pickup*> pickups;
    Ball* ball = nullptr;
    Unit* player = nullptr; // the fighter this machine steers; none in the demo
    int player_team = 0;
    int team_count = Defs::MIN_TEAMS; // the teams in play, 2 or 3
    State state = State::INTRO;
    double elapsed = 0.0; // seconds spent PLAYING
    bool demo = false;
    bool net_client = false; // a LAN client: the host runs the rules, snapshots move everything here
    float energy_rate = 1.0f;
    // The rules' own random stream, seeded from the configuration when the match is built. Cosmetic draws
    // (wording, flavour sounds, the camera, flying bodies) take the process-wide generator instead, so what
    // is drawn on screen never changes the course of the match.
    plat::Rng rng;

    // The team `team` raids among the teams in play.
    int other(int team) const { return Defs::other(team, team_count); }

    // Every fighter in unit order, then every whelp in hatch order.
    const std::vector<Combatant*>& combatants() const { return _combatants; }
    int unit_index(const Unit* u) const;
    // Adds a run-time actor (a fighter, a shot, a body, a whelp, a decoy) to the match. An actor that
    // plays by the rules is handed this arena on the way in.
    virtual plat::Node3D* add_actor(std::unique_ptr<plat::Node3D> node) = 0;
    template <class T> T* add_actor(std::unique_ptr<T> node) {
        T* raw = node.get();
        if constexpr (requires { raw->arena = this; }) raw->arena = this;
        add_actor(std::unique_ptr<plat::Node3D>(std::move(node)));
        return raw;
    }

    // The mode's rules.
    virtual bool mode_has_raids() const = 0;
    virtual bool is_siege() const = 0;
    virtual bool is_reaper() const = 0;
    virtual bool is_ball() const = 0;
    virtual int siege_attacker() const = 0;
    // In a siege the attacker's egg cannot be taken.
    virtual bool siege_safe(int egg_team) const = 0;

    // Queries.
    virtual TeamState* team_state(int team) const = 0;
    // The team's rack of the class, or null.
    virtual WeaponRack* team_rack(int team, Defs::Cls cls) const = 0;
    bool team_has_rack(int team, Defs::Cls cls) const { return team_rack(team, cls) != nullptr; }
    virtual bool rack_upgraded(int team, Defs::Cls cls) const = 0;
    virtual Combatant* nearest_enemy_of(int team, Vec3 pos, float radius) const = 0;
    // The first barricade of another team strictly within 2.5 m of u.
    virtual Barricade* barricade_ahead(const Unit* u) const = 0;
    // The team's ladder whose foot is nearest pos and strictly closer than max_dist.
    virtual Ladder* nearest_ladder(int team, Vec3 pos, float max_dist) const = 0;
    // The ground point the camera looks at; figures far from it animate less often.
    virtual std::optional<Vec3> view_focus() const = 0;

    // Combat hooks.
    virtual float damage_scale(Combatant* src, Combatant* dst) const = 0;
    virtual float aura_speed_mult(const Unit* u) const = 0;
    virtual void on_player_hurt(float amount) = 0;
    virtual void on_unit_died(Unit* u, Combatant* killer) = 0;
    virtual void hitstop(float duration, float scale = 0.08f) = 0;
    virtual void shake(float amount) = 0;
    // A melee blow that hit no fighter lands on the first structure in reach; true when something took it.
    virtual bool strike_structures(Unit* u, Vec3 point, float reach, float damage) = 0;
    virtual void kick_ball(Unit* u, Vec3 dir, float reach, float damage) = 0;
    virtual bool projectile_hits_structures(Projectile* p, Vec3 prev, Vec3 pos) = 0;
    virtual void explode(Vec3 pos, float radius, float damage, Combatant* src, float structure_mult) = 0;
    // The mage's frost on an enemy fire rune and the priest's dispel of decoys.
    virtual void frost_area(int team, Vec3 pos, float radius) = 0;
    virtual void dispel_illusions(int team, Vec3 pos, float radius) = 0;
    // A shove makes the fighter lose what it carries along the flat dir and stuns it briefly.
    virtual void knock_loose(Unit* u, Vec3 dir) = 0;
    // Lets go of the egg the fighter carries: it falls at the point.
    virtual void drop_carried_egg(Unit* u, Vec3 at) = 0;

    // What a fighter's buttons do: the interact button does what find_interaction offers.
    virtual Interaction find_interaction(Unit* u) const = 0;
    // Whether find_interaction offers that kind of thing, and that very one unless target is null.
    virtual bool offers(Unit* u, InteractionKind kind, const plat::Node3D* target) const = 0;
    virtual void interact(Unit* u) = 0;
    virtual void drop_action(Unit* u) = 0;
    // Carves the rune on the team's egg for the team's wood and ore; false when refused.
    virtual bool inscribe_rune(int team, Defs::Rune rune, Unit* u) = 0;

    virtual void announce(const std::string& text, Color color = Color{1.0f, 1.0f, 1.0f, 1.0f}, bool big = false,
                          int for_team = -1) = 0;

protected:
    std::vector<Combatant*> _combatants;
};

// The teams in play; an entity that plays on its own (no arena) sees the smallest match.
int teams_in_play(const Arena* arena);
// The ground under a point on the arena's map: height 0 for an entity on its own or an arena without a map.
float ground_y(const Arena* arena, plat::Vec3 point);
plat::Vec3 on_ground(const Arena* arena, plat::Vec3 point);
