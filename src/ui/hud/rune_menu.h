#pragma once

#include <vector>

#include "core/defs.h"
#include "platform/core/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

class Match;

// The rune forge's panel: one card per carvable rune with its picture, name, description, cost and a
// button that carves it onto the own team's egg. Every opening rebuilds the cards from the match.
class RuneMenu : public plat::PanelContainer {
public:
    RuneMenu();

    void build(Match* match);
    // Rebuilds the cards; safe from inside a card's own button, whose card is freed after the press.
    void refresh();
    plat::Signal<> closed;

    // The carve buttons of the current cards, in rune order.
    const std::vector<plat::Button*>& buttons() const { return _buttons; }

private:
    void _carve(Defs::Rune rune);

    Match* _m = nullptr;
    plat::Label* _header = nullptr;
    plat::HBoxContainer* _cards = nullptr;
    std::vector<plat::Button*> _buttons;
};
