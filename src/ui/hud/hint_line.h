#pragma once

#include <string>

#include "core/defs.h"

class Match;

// The gameplay hint under the action prompt: the first line of a fixed table that applies to the local
// player's situation, hidden once the same hint has stood unchanged for HINT_LIFE seconds.
class HintLine {
public:
    static constexpr float HINT_LIFE = 9.0f;
    static constexpr float CARRIER_NEAR = 12.0f;
    static constexpr float LATE = 60.0f;

    // What the table asks about the local player's situation.
    struct Facts {
        Defs::Cls cls = Defs::Cls::SQUIRE;
        bool siege_defender_free = false; // siege, defending side, carrying nothing
        bool ball = false;
        bool carries_egg = false;
        bool beside_carrier = false; // a team mate carries the enemy egg within 12 m
        bool raids = false;
        bool enemy_gate_up_outside = false; // the enemy gate blocks and the player is outside that castle
        bool enemy_egg_home = false;
        double elapsed = 0.0;
        int enemy = 1;
    };

    // The facts for the match's local player (who must exist).
    static Facts facts(const Match& m);
    // The translated hint the facts call for, or "".
    static std::string choose(const Facts& f);

    // Ages the current hint.
    void age(float delta) { _age += delta; }
    // Takes the hint chosen now and answers what to show: "" once it has stood too long.
    std::string show(const std::string& chosen);
    void forget() { _text.clear(); }
    const std::string& text() const { return _text; }

private:
    std::string _text;
    float _age = 0.0f;
};
