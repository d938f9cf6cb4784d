#pragma once

#include <string>
#include <string_view>

#include "platform/math/math.h"

// Texts and colours the match display builds from plain values. Values that reach it from a LAN host
// (teams, names) are checked here before they pick a colour or become shown text.
struct HudText {
    // The team's light colour, or a neutral grey for a value that is not one of the `team_count` teams of
    // the match.
    static plat::Color team_light(int team, int team_count);
    static plat::Color team_color(int team, int team_count);
    // A name as plain text: control characters removed, no longer than a player name may be.
    static std::string plain_name(const std::string& name);
    // Whether an announcement for `for_team` (-1: everyone) reaches the local player's team.
    static bool for_player(int for_team, int player_team) { return for_team < 0 || for_team == player_team; }
    // "Ping %d ms" and its colour: green below 80 ms, yellow below 160 ms, red above.
    static std::string ping_text(int ms);
    static plat::Color ping_color(int ms);
    // The translated shout of a kind ("follow", "attack", "defend"); empty for any other kind.
    static std::string shout(std::string_view kind);
};
