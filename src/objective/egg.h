#pragma once

#include "core/defs.h"
#include "core/ticks.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"

#include <memory>
#include <vector>

class Arena;
class Combatant;
class Decoy;
class Dragon;
class Nest;
class Unit;

// A team's living dragon egg. It rests in its nest, gathers energy and hatches a whelp when full; the
// rival team (the one whose raid target is this egg's team) may take it, carry it, pass it and deliver it
// at its own altar; the owners return it by touch. It bears at most one defensive rune. On the host and
// offline it runs its rules in the fixed tick; on a LAN client it follows the egg row and only animates.
// The match learns of the moments that matter through the signals below and answers them.
class Egg : public plat::Node3D {
public:
    using Vec3 = plat::Vec3;
    using Rune = Defs::Rune;

    enum class State : int { HOME, CARRIED, DROPPED, FLYING };

    static constexpr float CARRY_HEIGHT = 2.25f;
    static constexpr float DROP_RETURN = 12.0f;
    static constexpr float PASSIVE_GAIN = 0.35f;
    static constexpr float SIPHON = 3.0f;
    static constexpr float DORMANT_TIME = 15.0f;
    static constexpr float THROW_RANGE = 11.0f;
    static constexpr float PICKUP_RADIUS = 1.5f;
    static constexpr float HELP_RADIUS = 2.6f;
    static constexpr float HELP_BONUS = 0.1f;
    static constexpr int MAX_HELPERS = 3;
    static constexpr float PANIC_DIST = 26.0f;
    static constexpr float SHELL_HP = 260.0f;
    static constexpr float FIRE_RADIUS = 4.5f;
    static constexpr float FROST_RADIUS = 6.0f;
    static constexpr float DECOY_INTERVAL = 18.0f;
    static constexpr float CAPTURE_LOSS = 25.0f; // the stolen egg's loss at a capture
    static constexpr float CAPTURE_GAIN = 20.0f; // the capturing team's egg's gain
    static constexpr float FORGE_REACH = 2.6f;   // flat metres from the team's rune forge
    static constexpr uint64_t CRACK_SEED = 7;    // ember cracks: the same on every peer
    static constexpr uint64_t LUMP_SEED = 5;     // stone shell lumps: the same on every peer
    static constexpr int ROW_SIZE = 10;
    static constexpr size_t MAX_ROW_DECOYS = 4;

    Egg();

    Arena* arena = nullptr; // the match it plays in, handed in when it is set up; none when it stands alone
    ~Egg() override;

    int team = 0;
    State state = State::HOME;
    Unit* carrier = nullptr; // set only while CARRIED
    int helpers = 0;
    float energy = 0.0f;
    Rune rune = Rune::NONE;
    int runes_used = 0;
    float shell_hp = 0.0f;
    float fire_supp = 0.0f;
    Countdown dormant;
    plat::Weak<Dragon> dragon; // its living whelp
    Nest* nest = nullptr;
    std::vector<Decoy*> decoys; // live decoys; a decoy takes itself out when it pops
    Countdown drop_return;      // while dropped: the time until it goes home by itself
    Vec3 home_pos{0.0f};

    // The moments the match answers. `captured` expects the match to score and then call settle_capture;
    // `full` expects it to hatch a whelp (hatch_whelp) and `taken`, `dropped` and `returned` to announce.
    plat::Signal<Egg*, Unit*, bool> taken; // egg, taker, taken from the nest
    plat::Signal<Egg*> dropped;
    plat::Signal<Egg*, Unit*> returned; // egg, the fighter who returned it or none
    plat::Signal<Egg*, Unit*> captured; // egg, carrier at its own altar
    plat::Signal<Egg*> full;            // full at home with no whelp out and not dormant

    // Places the egg at the nest and builds its look. A null nest keeps the egg where it stands.
    void setup(int team_id, Nest* home_nest);
    Rune element() const;
    float carry_speed_mult(const Unit* u) const;
    int count_helpers(const Unit* c) const;
    bool can_take(const Unit* u) const;
    void take(Unit* u);
    void drop(Vec3 point);
    void throw_to(Vec3 target);
    void return_home(Unit* by);
    void add_energy(float amount);

    // The egg's side of a capture: it loses 25 (also with a whelp out or dormant), the capturing team's
    // egg gains 20 (add_energy), the rune shatters and the egg goes home without a fighter.
    void settle_capture(Egg* capturer_egg);
    // The whelp has ended: no whelp, and dormancy for DORMANT_TIME.
    void end_whelp();
    // Creates the whelp under the match's actors and sets it up from this egg; `dragon` is set and the
    // energy emptied. The match then lists it, gives it its network id and rebuilds its combatants.
    Dragon* hatch_whelp(int team_size);

    // Runes.
    // A rune value from outside (menu, peer) that may be carved: 1 to 5.
    static bool is_carvable(int64_t value);
    // Whether u may carve `value` on this egg now, tested before any cost table is read: a carvable value,
    // a living fighter of this team, standing within FORGE_REACH of its team's forge, the egg at home and
    // not already bearing that rune.
    bool may_carve(const Unit* u, int64_t value) const;
    // Carves the rune (NONE removes it); values outside the Rune range are ignored.
    void set_rune(int value);
    void shatter_rune();
    bool on_struck(Combatant* striker, float damage, float structure_mult = 1.0f);
    static plat::Node3D* build_body(plat::Node3D* parent, int team_id,
                                    std::shared_ptr<const plat::Material> glow);

    // The egg row.
    plat::Array net_state() const;
    void net_apply(const plat::Array& row);

    // Looks, for the display and tests.
    plat::Node3D* pivot() const { return _pivot; }
    plat::Node3D* rune_node() const { return _rune_node; }
    bool beacon_visible() const { return _beacon && _beacon->is_visible(); }
    const std::vector<plat::Node3D*>& shell_pieces() const { return _shell_pieces; }
    plat::Color glow_color() const;
    Vec3 net_pos() const { return _net_pos; }

    void on_tick(double delta) override;
    void on_frame(double delta) override;

private:
    friend class Decoy;

    Vec3 _nest_point() const;
    bool _is_rival(int other_team) const;
    bool _altar_point(int t, Vec3& out) const;
    Vec3 _walkable(Vec3 p) const;
    void _place(Vec3 p) { set_global_position(p); }

    void _client_step(float dt);
    void _home_step(float dt);
    void _carried_step(float dt);
    void _dropped_step(float dt);
    void _flying_step(float dt);
    void _struggle(float dt);
    void _cry(float dt);
    bool _carrier_lost() const;

    // Runes and defences.
    void _fire_home(float dt);
    void _fire_carried(float dt);
    void _frost_trail(float dt);
    void _roll(float dt);
    void _illusion_timer(float dt);
    void _spawn_decoys();
    void _clear_decoys();
    void _remove_decoy(Decoy* d);
    void _defend();
    void _rebuild_rune_visual();
    void _update_shell();
    void _tell_forge();

    // The beat, wobble, bob and the rune's turn, in the frame update only; the glow follows the energy
    // each tick.
    void _animate(float dt);
    void _update_glow();

    float _t = 0.0f;
    float _shake = 0.0f;
    Countdown _struggle_t{4.5};
    Countdown _cry_t{2.0};
    bool _cried_close = false;
    Countdown _aura_t;
    Countdown _pulse_t{2.5};
    float _defend_cd = 0.0f;
    Countdown _decoy_t{8.0};
    Countdown _trail_t;
    std::vector<Vec3> _roll_path;
    size_t _roll_i = 0;
    Vec3 _fly_from{0.0f};
    Vec3 _fly_to{0.0f};
    Countdown _flight;
    float _fly_dur = 0.6f;
    int _fly_team = 0;
    Vec3 _net_pos{0.0f};

    plat::Node3D* _pivot = nullptr;
    plat::Node3D* _rune_node = nullptr;
    plat::MeshInstance3D* _beacon = nullptr;
    std::vector<plat::Node3D*> _shell_pieces;
    std::shared_ptr<plat::StandardMaterial> _glow;
};
