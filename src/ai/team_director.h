#pragma once

#include "core/defs.h"
#include "platform/core/rng.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

class Match;
class Outpost;
class Unit;

// The planner of one team's bots. Once a second it hands every bot a role, switches attack waves on and
// off, follows the shouts of its humans, forms squads that take outposts, decides whether the attackers
// storm the enemy gate or gather in front of it, and picks the next rack upgrade and the rune to forge.
// It never moves a fighter: the bots' brains read its decisions.
class TeamDirector {
public:
    using Vec3 = plat::Vec3;
    using Cls = Defs::Cls;
    using Rune = Defs::Rune;

    enum class Role : int { ATTACK, DEFEND, GATHER, SHARD, FOLLOW, THIEF, CAPTURE };
    // What a human of the team shouted last; it holds for COMMAND_TIME ticks.
    enum class Command : int { NONE, FOLLOW, ATTACK, DEFEND };

    static constexpr std::array<Cls, 6> UPGRADE_ORDER = {Cls::KNIGHT, Cls::SCOUT,  Cls::MAGE,
                                                         Cls::ROGUE,  Cls::PRIEST, Cls::TINKER};
    static constexpr std::array<std::pair<Cls, float>, 5> COMPOSITION = {{
        {Cls::KNIGHT, 0.3f},
        {Cls::SCOUT, 0.22f},
        {Cls::MAGE, 0.18f},
        {Cls::ROGUE, 0.16f},
        {Cls::PRIEST, 0.14f},
    }};
    static constexpr float COMMAND_TIME = 30.0f;
    static constexpr float WAVE_FIRST = 55.0f;
    static constexpr float WAVE_LENGTH = 28.0f;
    static constexpr float RUNE_FIRST = 25.0f;
    static constexpr float RUNE_EVERY = 15.0f;
    static constexpr float RALLY_OUT = 9.0f;

    TeamDirector(Match* match, int team_id);

    Match* m = nullptr;
    int team = 0;
    std::vector<std::pair<const Unit*, Role>> roles; // rewritten on every tick
    int upgrade_target = -1;                         // a Cls value, -1 for none
    Rune wanted_rune = Rune::NONE;
    Command command = Command::NONE;
    float command_t = 0.0f;
    plat::Weak<Unit> command_unit;
    bool assault = true;
    Vec3 rally_point{0.0f};
    bool wave_active = false;
    float wave_t = WAVE_FIRST;
    float rune_t = RUNE_FIRST;
    std::vector<std::pair<const Unit*, plat::Weak<Outpost>>> capture_target; // rebuilt on every tick

    // Every fighter of this team that the local player does not steer, in unit order.
    std::vector<Unit*> bots() const;
    Role role_of(const Unit* u) const;
    // The outpost of a CAPTURE bot, or null.
    Outpost* capture_of(const Unit* u) const;
    // The command a shout sent or received by name ("follow", "attack", "defend") gives; NONE for
    // any other name.
    static Command command_of_shout(std::string_view shout);
    // A shout; by null means the local player.
    void give_command(Command kind, Unit* by = nullptr);
    // One planning step, once a second while the match plays.
    void tick();
    // Where a bot respawns: an outpost nearer the enemy gate than home, or null for home.
    Outpost* spawn_outpost(const Unit* u) const;
    Cls desired_class(const Unit* u);
    bool saving_for_rune() const;
    Rune choose_rune();

    void set_seed(uint64_t seed) { _rng.set_seed(seed); }

private:
    // How many bots of n take each role before the thief, the squads and the followers are chosen.
    struct Slots {
        int gather = 0;
        int defend = 0;
        int shard = 0;
    };

    void _update_waves(bool siege_attacker);
    Slots _slots(int n, bool siege_attacker, bool siege_defender) const;
    void _hand_out_roles(const Slots& slots);
    void _pick_thief();
    void _assign_followers();
    void _set_role(const Unit* u, Role r);
    void _assign_capture();
    void _update_assault();
    void _pick_upgrade();
    void _consider_rune();
    bool _shard_available() const;
    bool _has_human() const;
    int _enemy() const;

    plat::Rng _rng;
    std::vector<Unit*> _order; // the bots in role order, kept between ticks to spare allocations
};
