#pragma once

#include "ai/team_director.h"
#include "core/defs.h"
#include "game/interaction.h"
#include "platform/core/rng.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "units/controller.h"
#include "world/route_search.h"

#include <array>
#include <vector>

class Ball;
class Combatant;
class Gate;
class Arena;
class TeamDirector;
class Unit;
class WeaponRack;

// A bot's controller. Planning, a few times a second, turns the role its team's director gives it and the
// state of the match into one goal (a ground point, a goal kind and often an object) and one target (an
// enemy to fight). Acting, every tick, fights the target or carries out the goal and writes the fighter's
// input block; beyond it the brain only turns the fighter's facing toward a point and clears the
// director's wanted rune once it stands.
class AIBrain : public Controller {
public:
    using Vec3 = plat::Vec3;
    using Vec2i = plat::Vec2i;
    using Role = TeamDirector::Role;

    // What a bot is out to do. Planning picks one; acting carries each kind out its own way.
    enum class Goal : int {
        NONE,
        CAPTURE,      // carrying the enemy egg to the own altar
        PILE,         // carrying wood or ore to the own stockpile
        SOUL_HOME,    // carrying a soul to the own altar
        NEST,         // carrying a shard to the own nest
        RACK,         // taking a class at a rack
        PICKUP,       // a class kit or a shard on the ground
        INTERCEPT,    // an enemy carries the own egg
        RECOVER,      // the own egg lies dropped
        FOLLOW,       // behind the shouting team-mate
        SOUL,         // a soul to gather
        PUSH,         // toward the enemy where there is no egg to raid
        ESCORT,       // behind a team-mate carrying the enemy egg
        EGG_GROUND,   // the enemy egg dropped or flying
        LADDER,       // the outside foot of a ladder
        CATAPULT,     // the team's ready catapult
        RALLY,        // waiting before the enemy gate
        EGG,          // the enemy egg or one of its decoys
        GUARD,        // an intruder near the nest, or the own ball goal
        BALL_SUPPORT, // waiting ahead of the ball for a team-mate's push
        BALL_BEHIND,  // going round behind the ball
        BALL,         // running to the ball
        BALL_KICK,    // pushing the ball on
        HOLD,         // a stand point of an outpost to take
        PATROL,       // the patrol point of a defender
        SHRINE,       // a charged shrine
        FORGE,        // the own rune forge
        REPAIR,       // the own damaged gate
        INVEST,       // a rack to pay an upgrade into
        GATHER,       // a tree or an ore node
    };

    struct Skill {
        float aim;    // degrees of aim error either way
        float react;  // seconds from acquiring a target to the first attack
        float think;  // planning interval, seconds
        float wisdom; // chance to go for the real egg rather than a decoy
    };
    static constexpr std::array<Skill, Defs::DIFFICULTY_COUNT> SKILL = {{
        {14.0f, 0.55f, 0.35f, 0.45f},
        {8.0f, 0.35f, 0.25f, 0.6f},
        {4.0f, 0.18f, 0.18f, 0.75f},
    }};
    static constexpr float REPATH_TIME = 1.2f;
    static constexpr float STUCK_CHECK = 0.8f;
    static constexpr float STUCK_MOVE = 0.3f;
    static constexpr float SIDESTEP_TIME = 0.5f;
    static constexpr float TAP_TIME = 0.05f;
    // Inside the enemy castle a raider fights the defenders this close before it takes the egg: one that
    // grabs the egg past them is struck down at once, alone and far from home.
    static constexpr float RAID_FOCUS = 8.0f;
    // A thief stops waiting and helps break the enemy gate once the gate is down to this share of its
    // strength.
    static constexpr float THIEF_JOINS = 0.5f;
    static constexpr float CHARGE_MARGIN = 0.03f; // a charged hold lasts this much past the wanted power
    static constexpr int KEEPER_TEAM = 6;         // a ball team this big spares a keeper
    static constexpr float SUPPORT_AHEAD = 11.0f;  // metres a waiting team-mate stands past the ball
    static constexpr float SUPPORT_SPREAD = 5.0f; // metres between the lanes of waiting team-mates

    AIBrain(Unit* unit, Defs::Difficulty difficulty);

    void drive(Unit& unit, float delta) override;
    void on_damaged(Combatant* src) override;
    // The match the fighter plays in.
    Arena* m() const;

    Unit* u = nullptr;
    Skill skill{};
    Role role = Role::ATTACK;
    plat::Weak<Combatant> target;
    Vec3 goal{0.0f};
    Goal goal_kind = Goal::NONE;
    plat::Weak<plat::Node3D> goal_obj;
    Defs::Cls desired_class = Defs::Cls::KNIGHT;
    float think_t = 0.0f;
    float reaction_t = 0.0f;
    float aim_error = 0.0f; // radians
    bool pass = false;

    // Path following.
    std::vector<Vec3> path;
    size_t path_index = 0;
    bool has_path_dest = false;
    Vec3 path_dest{0.0f};
    float repath_t = 0.0f;
    // The search for the next path; a long one runs over several ticks while the bot keeps to its old path.
    RouteSearch route;
    bool route_pending = false;
    bool route_used_up = false; // the old path was used up when the search began
    // Strafing, stuck recovery and attack timing.
    float strafe_sign = 1.0f;
    float strafe_t = 0.0f;
    float stuck_t = 0.0f;
    Vec3 stuck_pos{0.0f};
    Vec3 sidestep{0.0f};
    float sidestep_t = 0.0f;
    float hold_t = 0.0f;
    float gap_t = 0.0f;
    bool attack_used = false;
    float special_t = 0.0f;
    float ball_back_t = 0.0f; // backing off from a ball pushed into a corner
    // Planning state.
    float patrol_t = 0.0f;
    Vec3 patrol_point{0.0f};
    plat::Weak<plat::Node3D> decoy_pick;
    std::vector<Vec2i> bad_cells; // resource nodes found unreachable
    bool has_node = false;        // a gathering node is chosen
    Vec2i node_cell{0};

    // Planning (ai_brain_plan.cpp).
    void _think();
    // The goal of a fighter that carries something home; false when it carries nothing.
    bool _plan_delivery();
    // The target search radius for this role, after the goal planned last time.
    bool _inside_enemy_castle() const;
    float _aggression_radius(Goal prev) const;
    // Chasing the own egg's carrier or fetching it back in the raid modes; false when it is safe.
    bool _plan_own_egg();
    void _plan_role();
    void _set_goal(Vec3 point, Goal kind, plat::Node3D* obj = nullptr);
    Vec3 _jitter_offset() const;
    bool _goto_rack(Defs::Cls cls);
    void _plan_attack();
    void _plan_ball();
    // That fighter of this team stays back before its own goal in a ball match.
    bool _is_keeper(const Unit* who) const;
    // A living team-mate of this fighter is nearer to the point than `dist`.
    bool _team_mate_nearer(Vec3 point, float dist) const;
    void _plan_thief();
    void _plan_capture();
    void _plan_defend();
    bool _plan_shard();
    void _plan_gather();
    bool _nearest_resource(bool trees, Vec3& at, Vec2i& cell) const;
    void _pick_target(float radius);
    bool _in_defense_zone(const Combatant* c) const;
    bool _unreachable(const Combatant* c) const;
    void _consider_pass();
    bool _near_own_castle() const;
    TeamDirector* _director() const;
    Vec3 _walkable(Vec3 p) const;
    Vec3 _gate_inward(int team) const;
    Gate* _gate(int team) const;

    // Acting (ai_brain_act.cpp).
    void _act(float delta);
    void _combat(Combatant* t, float delta);
    void _attack(float delta, float charge_chance, float wanted_power = -1.0f);
    void _bomb(float delta, float distance);
    bool _priest_support(float delta);
    void _goal_behaviour(float delta);
    // The goals of _goal_behaviour that ask more than walking there.
    // Whether the interact button would now do `kind` (on `obj`, or on anything when obj is null): the
    // bot presses only what the match offers, so it never presses out of reach or on the wrong thing.
    bool _offered(Interaction::Kind kind, const plat::Node3D* obj = nullptr) const;
    void _use_object(float delta);
    void _raid_egg(float delta);
    void _fire_catapult(float delta);
    void _forge_rune(float delta);
    void _strike_work(float delta);
    void _gather_node(float delta);
    bool _at_enemy_gate() const;
    bool _breach(float delta);
    void _face(Vec3 point);
    void _move_along(Vec3 destination, float delta);

    // The ball (ai_brain_ball.cpp): which way to push it, and the kick or push itself.
    Vec3 _ball_route(const Ball& ball, Vec3 enemy_goal) const;
    // The push nearest the route that the bots can make; false (and the route) for a ball in a corner.
    static bool _ball_push_dir(const Ball& ball, Vec3 route, Vec3& push);
    Vec3 _ball_behind(const Ball& ball, Vec3 push) const;
    Vec3 _round_ball(const Ball& ball, Vec3 spot) const;
    static bool _ball_line_free(const Ball& ball, Vec3 from, Vec3 to);
    static bool _ball_rolls_on(const Ball& ball, Vec3 dir);
    static bool _ball_stand_free(const Ball& ball, Vec3 spot);
    void _ball_kick(float delta);

private:
    plat::Rng _rng;
    std::vector<plat::Node3D*> _decoys; // scratch, kept to spare allocations
};
