#pragma once

#include "platform/ui/containers.h"

class Match;
class ScoreTable;

// The in-match score table the scoreboard action or a tap on the top bar shows.
class Scoreboard : public plat::PanelContainer {
public:
    Scoreboard();
    void build(Match* match);
    void refresh();
    ScoreTable* table() const { return _table; }

private:
    ScoreTable* _table = nullptr;
};
