#pragma once

#include "core/defs.h"
#include "platform/core/value.h"

#include <array>
#include <string>
#include <vector>

// Describes one match before it is built. Its dictionary form (the SAVE_KEYS, plus the ROUND_KEYS on the
// way in) is what the options file keeps as the last skirmish and what the LAN lobby sends.
class MatchConfig {
public:
    static constexpr std::array<const char*, 8> SAVE_KEYS = {
        "mode",        "map_id",     "team_size",  "captures_to_win",
        "kill_target", "time_limit", "difficulty", "player_team"};
    static constexpr std::array<const char*, 3> ROUND_KEYS = {"siege_attacker", "siege_round",
                                                              "siege_first_time"};

    // Bounds of the values a dictionary may set.
    static constexpr int MAX_TEAM_SIZE = 10;
    static constexpr int MAX_TARGET = 999;
    static constexpr double MAX_TIME_LIMIT = 3600.0;

    Defs::Mode mode = Defs::Mode::RAID;
    std::string map_id = "meadow";
    int team_size = 7;
    int captures_to_win = 3;
    int kill_target = 30;
    float time_limit = 480.0f; // seconds; 0 = no limit
    Defs::Difficulty difficulty = Defs::Difficulty::NORMAL;
    int player_team = 0;
    int chapter = -1; // -1 outside the campaign
    std::vector<float> start_energy{0.0f, 0.0f, 0.0f};
    std::vector<std::vector<Defs::Cls>> start_upgrades{{}, {}, {}};
    std::vector<Defs::Rune> start_runes{Defs::Rune::NONE, Defs::Rune::NONE, Defs::Rune::NONE};
    std::vector<int> start_resources{2, 2, 2}; // wood and ore each
    bool demo = false;
    int siege_attacker = -1;
    int siege_round = 1;
    float siege_first_time = -1.0f; // round 2: seconds round 1's attacker took to break in; -1 if it did not
    // Seeds the match's rules (spawn spots, fighter seeds, scattered kits, decoys, shot spread); 0 draws a
    // fresh seed when the match is built. A replay with the same seed and inputs plays the same match.
    uint64_t seed = 0;

    // Fills each per-team list up to MAX_TEAMS entries by repeating its last entry.
    void pad_teams();
    // The number of teams of the map `map_id`.
    int team_count() const;
    // An equal configuration that shares nothing with this one.
    MatchConfig copy() const { return *this; }
    plat::Dict to_dict() const;
    // Sets the fields of the SAVE_KEYS and ROUND_KEYS that d holds. The dictionary may come from a file or
    // a peer: a value of the wrong kind, a non-finite number or an unknown map is ignored, numbers are
    // clamped to their field's range, and other keys are ignored.
    void apply_dict(const plat::Dict& d);
    int target_score() const;
    // The configuration of round 2 of this siege, starting from the per-team values as configured.
    MatchConfig next_siege_round(float first_time) const;
    // Replaces `map_id` by a map that allows `mode`.
    void fix_map();

    static MatchConfig demo_config();

private:
    void _clamp_teams();
};
