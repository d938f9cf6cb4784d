/*
 * Turns loose settings into a match configuration whose numbers stay in range. apply_dict passes
 * numeric fields through read_number or read_int and checks the map against MapCatalog; to_dict
 * writes the saved part back out. Team numbers depend on the map, so both apply_dict and fix_map
 * settle map_id first and call _clamp_teams afterwards.
 */
#include "core/match_config.h"

#include "platform/core/rng.h"
#include "world/map_catalog.h"

#include <algorithm>
#include <cmath>

using plat::Dict;
using plat::Value;

namespace {

// A finite number from the dictionary, or nothing for a missing key, a non-number or NaN/infinity.
bool read_number(const Dict& d, const char* key, double& out) {
    const Value* v = d.find(key);
    if (!v || !v->is_number()) return false;
    double x = v->as_float();
    if (!std::isfinite(x)) return false;
    out = x;
    return true;
}

// As read_number, as a whole number (toward zero) clamped to [lo, hi].
bool read_int(const Dict& d, const char* key, int lo, int hi, int& out) {
    double x = 0.0;
    if (!read_number(d, key, x)) return false;
    // The clamp runs on the double, before the cast, because casting a double outside int's range
    // is undefined. With bounds 1 to 10, 2.9 gives 2, 0.4 gives 1 and 1e300 gives 10.
    out = int(std::clamp(std::trunc(x), double(lo), double(hi)));
    return true;
}

template <class T> void pad(std::vector<T>& list) {
    // An empty list has no last entry to repeat, so it stays empty. With a MAX_TEAMS of 3, {6, 5}
    // becomes {6, 5, 5}.
    if (list.empty()) return;
    while (list.size() < size_t(Defs::MAX_TEAMS)) list.push_back(T(list.back()));
}

} // namespace

void MatchConfig::pad_teams() {
    pad(start_energy);
    pad(start_upgrades);
    pad(start_runes);
    pad(start_resources);
}

int MatchConfig::team_count() const {
    // A map without a usable "teams" entry counts as two teams. The range is applied in 64 bits,
    // before the value is narrowed to int.
    int64_t teams = MapCatalog::get_def(map_id).get("teams", 2).as_int(2);
    return int(std::clamp<int64_t>(teams, 2, Defs::MAX_TEAMS));
}

// The siege fields are left out, so applying this result to another configuration leaves its siege
// state as it was.
Dict MatchConfig::to_dict() const {
    return Dict{
        {"mode", int(mode)},
        {"map_id", map_id},
        {"team_size", team_size},
        {"captures_to_win", captures_to_win},
        {"kill_target", kill_target},
        {"time_limit", double(time_limit)},
        {"difficulty", int(difficulty)},
        {"player_team", player_team},
    };
}

void MatchConfig::apply_dict(const Dict& d) {
    int i = 0;
    double x = 0.0;
    if (read_int(d, "mode", 0, Defs::MODE_COUNT - 1, i)) mode = Defs::Mode(i);
    if (const Value* v = d.find("map_id"); v && v->type() == Value::Type::STRING) {
        if (MapCatalog::has(v->as_string())) map_id = v->as_string();
    }
    if (read_int(d, "team_size", 1, MAX_TEAM_SIZE, i)) team_size = i;
    if (read_int(d, "captures_to_win", 1, MAX_TARGET, i)) captures_to_win = i;
    if (read_int(d, "kill_target", 1, MAX_TARGET, i)) kill_target = i;
    // Zero means no limit, so a negative time also ends up as no limit.
    if (read_number(d, "time_limit", x)) time_limit = float(std::clamp(x, 0.0, MAX_TIME_LIMIT));
    if (read_int(d, "difficulty", 0, Defs::DIFFICULTY_COUNT - 1, i)) difficulty = Defs::Difficulty(i);
    if (read_int(d, "player_team", 0, Defs::MAX_TEAMS - 1, i)) player_team = i;
    if (read_int(d, "siege_attacker", -1, Defs::MAX_TEAMS - 1, i)) siege_attacker = i;
    if (read_int(d, "siege_round", 1, 2, i)) siege_round = i;
    if (read_number(d, "siege_first_time", x)) {
        // Any negative time becomes exactly -1, the mark for a first round without a break-in.
        siege_first_time = x < 0.0 ? -1.0f : float(std::min(x, MAX_TIME_LIMIT));
    }
    // Runs last so that the new map decides: player_team 2 on a map of two teams becomes 1.
    if (d.has("map_id") || d.has("player_team") || d.has("siege_attacker")) _clamp_teams();
}

// Team numbers from outside stay below the map's team count, so no match is built for a missing team.
void MatchConfig::_clamp_teams() {
    int teams = team_count();
    player_team = std::clamp(player_team, 0, teams - 1);
    siege_attacker = std::clamp(siege_attacker, -1, teams - 1);
}

int MatchConfig::target_score() const {
    switch (mode) {
    case Defs::Mode::SIEGE:
        return 1;
    case Defs::Mode::BRAWL:
    case Defs::Mode::REAPER:
        return kill_target;
    default:
        return captures_to_win;
    }
}

// Attacker 0 becomes 1 and attacker 1 becomes 0; an unset -1 becomes 0.
MatchConfig MatchConfig::next_siege_round(float first_time) const {
    MatchConfig c = copy();
    c.siege_round = 2;
    // Siege maps have two teams: the sides change (the raid relation with two teams).
    c.siege_attacker = plat::posmod(siege_attacker + 1, 2);
    c.siege_first_time = first_time;
    return c;
}

void MatchConfig::fix_map() {
    if (!MapCatalog::allows(map_id, mode)) {
        if (mode == Defs::Mode::REAPER) {
            map_id = "arena";
        } else {
            // The first map in catalog order that allows the mode wins; if none does, map_id
            // stays.
            for (const char* id : MapCatalog::ORDER) {
                if (MapCatalog::allows(id, mode)) {
                    map_id = id;
                    break;
                }
            }
        }
    }
    _clamp_teams();
}

MatchConfig MatchConfig::demo_config() {
    MatchConfig c;
    c.demo = true;
    c.team_size = 6;
    c.time_limit = 0.0f;
    c.captures_to_win = 99;
    c.start_resources = {6, 6};
    c.start_energy = {60.0f, 60.0f};
    // The map comes from the global generator, not from the configuration's seed.
    static const std::vector<std::string> DEMO_MAPS = {"meadow", "twin", "canyon"};
    c.map_id = plat::Rng::global().pick(DEMO_MAPS);
    return c;
}
