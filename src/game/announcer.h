#pragma once

#include <array>
#include <span>
#include <string>

class Combatant;

// The wording of the match's announcements: per event a small pool of lines (source texts with %s
// placeholders the caller fills) of which one is drawn at random, and how announcements name a fighter.
struct Announcer {
    // The events that have a pool of lines.
    enum class Key : int {
        STEAL,
        DROP,
        RETURN,
        CAPTURE,
        GATE,
        HATCH,
        SLAY,
        REVIVE,
        SOUL,
        FIRST_BLOOD,
        MINUTE,
        TRAP,
        BARRICADE,
    };
    static constexpr int KEY_COUNT = int(Key::BARRICADE) + 1;

    struct Pool {
        Key key;
        std::span<const char* const> lines;
    };

    // The pools, in the order of their keys.
    static const std::array<Pool, KEY_COUNT>& pools();
    // The lines of a pool; empty for a value that names no key.
    static std::span<const char* const> lines(Key key);
    // A translated line of the pool, placeholders still open, drawn from the process-wide generator; ""
    // for a value that names no key.
    static std::string line(Key key);
    // The name announcements give c: the player-name option for the local player (when not blank), else
    // its display name; "" for none.
    static std::string who(const Combatant* c);
};
