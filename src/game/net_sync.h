#pragma once

#include "platform/core/value.h"
#include "platform/core/weak.h"

#include <cstdint>
#include <map>

class Barricade;
class Dragon;
class Ladder;
class Match;
class Mine;
class Pickup;

namespace plat {
class Node3D;
}

// The replication of a LAN match. On the host it gathers the whole changing state of the match into one
// snapshot every SNAP_EVERY fixed ticks; on a client it applies each snapshot to the local copy, creating
// and freeing the run-time actors (whelps, pickups, ladders, barricades, mines) the host created and
// freed, and it sends the client's own input and one-shot presses to the host. Fixed objects are matched
// by their place in build order, run-time actors by the host's network id. A snapshot comes off the
// network: every row is checked before it changes anything, a row that does not fit is passed over, and
// never more rows are applied than the client has objects.
class NetSync {
public:
    // The slots of a snapshot.
    enum Slot {
        SERIAL,
        MATCH,
        UNITS,
        EGGS,
        TEAMS,
        GATES,
        RACKS,
        SHRINES,
        OUTPOSTS,
        DRAGONS,
        PICKUPS,
        STOCKS,
        STATS,
        LADDERS,
        CATAPULTS,
        BALL,
        STRUCTURES,
        SLOT_COUNT,
    };
    static constexpr int SNAP_EVERY = 2;
    static constexpr int STATS_EVERY = 15;
    static constexpr int RES_EVERY = 10;
    // More run-time actors of one kind than a match ever has; rows past these are passed over.
    static constexpr size_t MAX_ACTOR_ROWS = 128;

    explicit NetSync(Match& match) : _match(match) {}

    // Host: the next snapshot, the state at the end of the last tick.
    plat::Array build();
    // Client: applies a snapshot newer than the last one applied; an older or repeated one is dropped.
    void apply(const plat::Array& snapshot);
    // Client, every fixed tick in place of the rules: the player's presses go to the host at once, its
    // input every SNAP_EVERY-th call with the buttons latched in between.
    void client_tick();

    int64_t serial() const { return _serial; }
    int64_t last_applied() const { return _last_applied; }

private:
    void _apply_units(const plat::Array& rows);
    void _apply_eggs(const plat::Array& rows);
    void _apply_teams(const plat::Array& rows);
    void _apply_gates(const plat::Array& rows);
    void _apply_racks(const plat::Array& rows);
    void _apply_shrines(const plat::Array& rows);
    void _apply_outposts(const plat::Array& rows);
    void _apply_dragons(const plat::Array& rows);
    void _apply_pickups(const plat::Array& rows);
    void _apply_ladders(const plat::Array& rows);
    void _apply_structures(const plat::Array& rows);
    void _apply_catapults(const plat::Array& rows);
    void _apply_stats(const plat::Array& rows);
    void _check_spawn_choice();

    Match& _match;
    int64_t _serial = 0;
    int64_t _last_applied = -1;
    std::map<int64_t, plat::Weak<Dragon>> _dragons;
    std::map<int64_t, plat::Weak<Pickup>> _pickups;
    std::map<int64_t, plat::Weak<Ladder>> _ladders;
    std::map<int64_t, plat::Weak<plat::Node3D>> _structures; // barricades and mines share the id counter
    bool _primary_latch = false;
    bool _special_latch = false;
    int64_t _client_ticks = 0;
};
