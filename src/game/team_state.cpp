/*
 * Keeps a team's stock by clamped arithmetic and prices rune carvings from a table plus a
 * surcharge for earlier carvings.
 */
#include "game/team_state.h"

#include <algorithm>

TeamState::TeamState(int team_id, int start)
    : team(team_id), wood(std::max(0, start)), ore(std::max(0, start)) {}

void TeamState::add(int w, int o) {
    wood = std::max(0, wood + w);
    ore = std::max(0, ore + o);
    gathered += w + o;
    changed.emit();
}

bool TeamState::can_afford(int w, int o) const {
    return wood >= w && ore >= o;
}

void TeamState::spend(int w, int o) {
    wood = std::max(0, wood - w);
    ore = std::max(0, ore - o);
    changed.emit();
}

// Each earlier carving adds RUNE_ESCALATION to both wood and ore: with two, the table price rises
// by twice that amount. A negative count is treated as zero.
std::array<int, 2> TeamState::rune_cost(Defs::Rune rune, int runes_used) const {
    int r = int(rune);
    if (rune == Defs::Rune::NONE || r < 0 || r >= Defs::RUNE_COUNT) return {0, 0};
    int extra = std::max(0, runes_used) * Defs::RUNE_ESCALATION;
    return {Defs::RUNE_COST[size_t(r)][0] + extra, Defs::RUNE_COST[size_t(r)][1] + extra};
}
