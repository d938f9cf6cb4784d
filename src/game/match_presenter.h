#pragma once

#include "game/match_event.h"

class Match;

// Shows and plays what the rules of a match report: the capture fanfare and altar flare, the cheers of
// bots, the end music, achievements for the profile. It draws its chances from the cosmetic generator, so
// what it shows never changes the course of the match.
class MatchPresenter {
public:
    explicit MatchPresenter(Match& match) : _match(match) {}

    void on_event(const MatchEvent& event);

private:
    void _died(const MatchEvents::Died& e);
    void _egg_captured(const MatchEvents::EggCaptured& e);
    void _ended(const MatchEvents::Ended& e);

    Match& _match;
};
