#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

class Combatant;

// The wording of the match's announcements: per event a small pool of lines (source texts with %s
// placeholders the caller fills) of which one is drawn at random, and how announcements name a fighter.
struct Announcer {
    struct Pool {
        const char* key;
        std::span<const char* const> lines;
    };

    // The 13 pools, in a fixed order.
    static const std::array<Pool, 13>& pools();
    // The lines of a pool; empty for a key that has none.
    static std::span<const char* const> lines(std::string_view key);
    // A translated line of the pool, placeholders still open, drawn from the process-wide generator; ""
    // for a key that has no pool.
    static std::string line(std::string_view key);
    // The name announcements give c: the player-name option for the local player (when not blank), else
    // its display name; "" for none.
    static std::string who(const Combatant* c);
};
