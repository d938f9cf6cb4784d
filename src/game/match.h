#pragma once

#include "core/arena.h"
#include "core/defs.h"
#include "core/match_config.h"
#include "core/ticks.h"
#include "game/interaction.h"
#include "game/match_event.h"
#include "platform/core/rng.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/node_3d.h"
#include "world/map_data.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Ball;
class Barricade;
class CameraRig;
class Combatant;
class Decoy;
class Dragon;
class Egg;
class Gate;
class Ladder;
class Level;
class MatchCapture;
class MatchNetLink;
class NetSync;
class MatchPresenter;
class Mine;
class Outpost;
class Pickup;
class Projectile;
class TeamState;
class Unit;
class WeaponRack;

// The running match: built from a MatchConfig when it enters the tree (map, level, teams, eggs, ball,
// fighters), then stepped by its fixed tick (countdown, clock, time limit, respawns, deliveries). It is
// the root of the match screen and owns everything it builds; the match's 3D nodes are plain data, so it
// runs headless. It is the arena of every entity it sets up. Exactly one runs at a time, reached by the
// screens as Match::instance. Everything that finds the match's objects goes through its lists, never
// through paths in the tree.
class Match : public plat::Node3D, public Arena {
public:
    using Vec3 = plat::Vec3;
    using Color = plat::Color;
    using Arena::add_actor;

    static constexpr float INTRO_TIME = 3.0f;
    static constexpr float OVERTIME = 90.0f;
    static constexpr int COMEBACK_GAP = 2;
    static constexpr float KILL_HEAL = 0.25f;
    static constexpr int MAX_BARRICADES = 5;
    static constexpr int MAX_MINES = 6;
    static constexpr float RACK_REACH = 3.0f;
    static constexpr float SIEGE_GATE_ARMOR = 0.6f;
    static constexpr float SIEGE_RESPAWN = 0.6f;
    static constexpr float GATE_DOWN_DELAY = 4.0f; // extra respawn delay while the own gate is down
    static constexpr float BLAST_SHAKE = 0.35f;
    static constexpr float BLAST_SHAKE_RANGE = 12.0f; // a blast farther from the camera's focus is not felt
    static constexpr float COMEBACK_FACTOR = 0.7f;
    static constexpr uint64_t LAN_SPAWN_SEED = 1234;
    static constexpr std::array<std::array<const char*, 9>, Defs::MAX_TEAMS> NAMES = {{
        {N_("Frieda"), N_("Bodo"), N_("Ilse"), N_("Kuno"), N_("Mila"), N_("Theo"), N_("Greta"), N_("Anselm"),
         N_("Wiebke")},
        {N_("Brutus"), N_("Hilde"), N_("Ragnar"), N_("Zora"), N_("Egon"), N_("Fenja"), N_("Gunther"),
         N_("Lotte"), N_("Mortimer")},
        {N_("Moosbart"), N_("Fenna"), N_("Tilda"), N_("Birk"), N_("Elmar"), N_("Sunna"), N_("Waldo"),
         N_("Wanda"), N_("Linde")},
    }};

    static inline Match* instance = nullptr;

    Match();
    ~Match() override;

    // Set before the match enters the tree (the demo); otherwise the routed configuration or a default.
    std::optional<MatchConfig> config;
    std::vector<std::unique_ptr<TeamState>> teams; // index = team
    std::vector<Dragon*> dragons;                  // hatch order
    // Placed structures, oldest first. They free themselves (a mine's blast, a broken barricade), so the
    // lists hold weak references; every tick drops the ones that are gone.
    std::vector<plat::Weak<Barricade>> barricades;
    std::vector<plat::Weak<Mine>> mines;
    std::vector<plat::Weak<Ladder>> ladders;
    CameraRig* camera = nullptr;
    // The clock counts whole ticks, so hours of play never drift it.
    Countdown intro_t{INTRO_TIME};
    Countdown time_left;
    bool overtime = false;
    int winner = -1;
    bool net_host = false;
    // The replication of a LAN match, on the host and on every client; none offline.
    std::unique_ptr<NetSync> sync;
    float siege_time = -1.0f;
    // This match's own per-team starting runes and resources: the configured ones plus, in a siege, the
    // defender's stone rune and 6 extra resources. Those bonuses belong to this match only: `config`
    // keeps the per-team values as configured, so the next siege round and a fresh siege start from them.
    std::array<Defs::Rune, Defs::MAX_TEAMS> start_runes{};
    std::array<int, Defs::MAX_TEAMS> start_resources{};

    // Everything the rules report, as it happens: announcements, knockouts, scores, captures,
    // achievements, the end. The presenter and the LAN capture listen first; the display after them.
    plat::Signal<const MatchEvent&> events;
    plat::Signal<> rune_menu_requested;
    // Takes the presenter away: the match then plays on without sounds, effects, shake or cheers, and
    // decides exactly as it would with them.
    void remove_presenter();

    // Assembly and registry.
    void on_enter_tree() override;
    void on_exit_tree() override;
    // Adds a run-time actor under the level's actor node (under the match itself when there is no level).
    plat::Node3D* add_actor(std::unique_ptr<plat::Node3D> node) override;
    void refresh_combatants() { _rebuild_combatants(); }

    bool mode_has_raids() const override;
    bool is_siege() const override;
    bool is_ball() const override;
    int siege_attacker() const override;
    int siege_defender() const;
    bool siege_safe(int egg_team) const override;
    bool is_reaper() const override;
    int target_score() const;
    int _new_net_id() { return ++_next_net_id; }

    // Tick, clock and respawns.
    void on_tick(double delta) override;
    Outpost* respawn_outpost(Unit* u) const;
    std::vector<Outpost*> spawnable_outposts(int team) const;
    void cycle_player_spawn();
    void on_outpost_captured(Outpost* op, int team);
    void on_outpost_lost(Outpost* op, int team); // team: the former owner
    // The respawn delay a fighter of this team gets when it dies now (with the comeback announcement).
    float respawn_delay(Unit* u);
    void deliver_soul(int team, Unit* u);
    // A priest brings back the fighter whose soul this is.
    void revive(Pickup* soul, Unit* priest);

    // Combat hooks.
    float damage_scale(Combatant* src, Combatant* dst) const override;
    float aura_speed_mult(const Unit* u) const override;
    Combatant* nearest_enemy_of(int team, Vec3 pos, float radius) const override;
    void announce(const std::string& text, Color color = Color{1.0f, 1.0f, 1.0f, 1.0f}, bool big = false,
                  int for_team = -1) override;
    void on_player_hurt(float amount) override;
    void on_unit_died(Unit* u, Combatant* killer) override;
    // A heavy moment asks for a short slow motion and a blow for a camera shake; the presenter shows
    // them, and neither changes what the ticks decide.
    void hitstop(float duration, float scale = 0.08f) override;
    void shake(float amount) override;
    // A melee blow that hit no fighter lands on the first structure in reach (barricade, gate, the raided
    // egg and its decoys, own rack, resource node); true when something took it.
    bool strike_structures(Unit* u, Vec3 point, float reach, float damage) override;
    Pickup* _spawn_pickup_shard(Vec3 pos);
    void remove_pickup(Pickup* p);
    void on_gate_damaged(Gate* g);
    void on_gate_destroyed(Gate* g, Combatant* src);
    void on_rack_upgraded(WeaponRack* rack, Unit* u);
    bool projectile_hits_structures(Projectile* p, Vec3 prev, Vec3 pos) override;
    // The mage's frost on an enemy fire rune and the priest's dispel of decoys.
    void frost_area(int team, Vec3 pos, float radius) override;
    void dispel_illusions(int team, Vec3 pos, float radius) override;
    // A melee swing kicks the ball within reach.
    void kick_ball(Unit* u, Vec3 dir, float reach, float damage) override;
    void explode(Vec3 pos, float radius, float damage, Combatant* src, float structure_mult) override;

    // Interactions: the interact button does what find_interaction offers (the same query feeds the
    // prompt); the drop button passes the egg, drops a shard, places a structure or lets go of a load.
    Interaction find_interaction(Unit* u) const override;
    bool offers(Unit* u, InteractionKind kind, const plat::Node3D* target) const override;
    void interact(Unit* u) override;
    void drop_action(Unit* u) override;
    // A tinker's log becomes a barricade, its ore a mine, 1.7 m ahead; false (load kept) where that is
    // not possible or without a load.
    bool place_structure(Unit* u);
    void remove_barricade(Barricade* b);
    void remove_mine(Mine* mn);
    // The first barricade of another team strictly within 2.5 m of u.
    Barricade* barricade_ahead(const Unit* u) const override;
    LadderSpot ladder_spot(const Unit* u) const;
    void build_ladder(Unit* u, const LadderSpot& spot);
    // The team's ladder whose foot is nearest pos and strictly closer than max_dist.
    Ladder* nearest_ladder(int team, Vec3 pos, float max_dist) const override;
    // Carves the rune on the team's egg for the team's wood and ore; false when refused.
    bool inscribe_rune(int team, Defs::Rune rune, Unit* u) override;
    // Lets go of the egg the fighter carries: it falls at the point.
    void drop_carried_egg(Unit* u, Vec3 at) override;
    // A shove makes the fighter lose what it carries 2.5 m along the flat dir and stuns it briefly: the
    // egg falls there, a shard becomes a pickup, wood and ore are lost. Carrying nothing, nothing happens.
    void knock_loose(Unit* u, Vec3 dir) override;
    // The team's rack of the class, or null.
    WeaponRack* team_rack(int team, Defs::Cls cls) const override;
    TeamState* team_state(int team) const override;
    std::optional<Vec3> view_focus() const override;
    bool rack_upgraded(int team, Defs::Cls cls) const override;

    // Win rules and the end.
    // Seconds this siege round has run.
    float siege_elapsed() const;
    // LAN client: the first snapshot that says ENDED has been applied.
    void client_end(int win_team);
    // The stars the profile holds for this campaign chapter, 0 outside the campaign.
    int chapter_stars() const;
    // Egg events, captures, whelps and goals: the eggs, whelps and ball call these where the rules run.
    void on_egg_taken(Egg* egg, Unit* u, bool from_home);
    void on_egg_dropped(Egg* egg);
    void on_egg_returned(Egg* egg, Unit* by);
    void capture(Egg* egg, Unit* carrier);
    void hatch(Egg* egg);
    void on_dragon_expired(Dragon* d);
    void on_dragon_slain(Dragon* d, Combatant* killer);
    void on_goal(int team);
    // In the raid modes the egg this team raids (that of `other`), else null.
    Egg* raided_egg(int team) const;
    // A shard handed in at the team's nest: its egg gains 25 energy.
    void deliver_shard(int team, Unit* u);
    // A bot's emote after a delay of game time that runs on while paused; skipped if it is gone or down.
    void _bot_emote(Unit* u, int kind, float delay);
    // The local player earned the achievement (the profile records it).
    void _achieve(const std::string& id);

    // LAN host: a client's input array for the fighter it steers.
    void remote_input(int peer, const plat::Array& data);
    // LAN host: a client's one-shot action ("interact", "drop", "shout", "spawn", "rune", "emote") for the
    // fighter it steers; anything malformed or unknown is dropped.
    void remote_action(int peer, const std::string& kind, const plat::Value& arg);
    // LAN host: the client left; a NORMAL bot takes over its fighter with everything it has.
    void on_peer_left(int peer);
    // LAN host: tells the fighter's team about its shout ("follow", "attack", "defend"; others say nothing).
    void team_shout(Unit* u, const std::string& kind);
    // LAN client: replays a list of the host's presentation events; whatever is malformed is passed over.
    void replay_events(const plat::Array& list);
    // LAN client: a tell of the host; "runes" opens the rune menu of the match display, others do nothing.
    void on_tell(const std::string& kind, const plat::Value& arg);

    // A free point near the team's spawn point; rng null draws from the match's own stream.
    Vec3 _spawn_spot(int team, plat::Rng* rng);

private:
    void _build();
    void _spawn_units();
    void _spawn_roster();
    void _rebuild_combatants();
    void _prune_structures();
    void _tick_intro(double delta);
    void _tick_clock(double delta);
    void _respawn(Unit* u);
    void _remove_soul_of(Unit* u);
    Pickup* _add_pickup(std::unique_ptr<Pickup> p);
    void _auto_actions(Unit* u);
    void _on_time_up();
    void _check_win();
    int _best_other_score(int team) const;
    int _siege_result(bool raided);
    void _end(int winner_team);
    void _setup_siege_config();
    void _record_profile(int win_team);
    bool _player_star() const;
    void _count_player_feats();
    void _setup_light();
    void _give_controller(Unit* u, int peer);
    void _setup_structures();
    // Where a team's castle fixtures stand.
    Vec3 _stockpile_at(int team) const;
    Vec3 _nest_at(int team) const;
    Vec3 _altar_at(int team) const;
    void _countdown_beep();
    void _equip(Unit* u, Defs::Cls cls);
    Unit* _pass_receiver(const Unit* u, Vec3 aim) const;
    void _on_team_changed(int t);
    bool _gate_down(int team) const;
    // Eggs, whelps and the ball.
    void _setup_eggs();
    void _setup_ball();
    void _remove_dragon(Dragon* d);
    void _music_follow_eggs();
    Decoy* _decoy_near(const Egg* e, Vec3 point, float radius) const;

    bool _built = false;
    std::unique_ptr<MatchPresenter> _presenter;
    std::unique_ptr<MatchCapture> _capture;
    std::unique_ptr<MatchNetLink> _net_link; // registered with the session while a LAN match runs
    std::map<int, Unit*> _remote; // LAN host: peer id -> the fighter that peer steers
    int _next_net_id = 1;
    bool _intro_announced = false;
    int _last_count = 4;
    float _music_check = 0.0f;
    bool _minute_called = false;
    Countdown _director_t;
    bool _first_blood = false;
    std::array<float, Defs::MAX_TEAMS> _gate_alert_t{};
    std::array<bool, Defs::MAX_TEAMS> _comeback_told{};
    // What the local player did this match beyond the fighter's own statistics, for the profile record.
    int _player_gates = 0;    // enemy gates it broke with the last blow
    int _player_upgrades = 0; // rack upgrades it completed
};
