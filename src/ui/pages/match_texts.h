#pragma once

#include <string>

#include "core/defs.h"
#include "core/match_config.h"

// The shown texts that describe a match before it starts, shared by the pages that set one up.
struct MatchTexts {
    // "%d gegen %d", or "%d vs %d vs %d" with three teams.
    static std::string team_size_text(int n, int teams);
    // "5 Min" for whole minutes, "7:30" otherwise, "Unbegrenzt" for no limit (0).
    static std::string time_text(int seconds);
    static std::string difficulty_name(int difficulty);
    static std::string mode_description(Defs::Mode mode);
    // What wins the match: "%d Raubzüge", "%d Tore", "%d Seelen" or "%d Kills".
    static std::string goal_text(const MatchConfig& cfg);
};
