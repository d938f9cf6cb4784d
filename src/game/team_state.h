#pragma once

#include "core/defs.h"
#include "platform/core/signal.h"

#include <array>
#include <memory>

class TeamDirector;

// What belongs to one team for the length of a match: the shared stock of wood and ore (never below 0),
// its score in the current mode, its knockouts, what it gathered, the runes it carved, its bot director.
// Only add and spend emit `changed`; writing a field directly emits nothing.
class TeamState {
public:
    TeamState(int team_id, int start);

    int team = 0;
    int wood = 0;
    int ore = 0;
    int score = 0;
    int kills = 0;
    int gathered = 0; // wood plus ore added during the match; the start stock does not count
    int runes_carved = 0;
    std::shared_ptr<TeamDirector> director;

    plat::Signal<> changed;

    void add(int w, int o);
    bool can_afford(int w, int o) const;
    // Takes what is there, down to 0; callers ask can_afford first.
    void spend(int w, int o);
    // [wood, ore] for carving the rune on an egg that already bears runes_used carvings this match; [0, 0]
    // for NONE, which is never carved.
    std::array<int, 2> rune_cost(Defs::Rune rune, int runes_used) const;
};
