/*
 * Adds the aim preview and the display to a match once it has entered the tree.
 */
#include "screens/match_screen.h"

#include "game/aim_indicator.h"
#include "services/profile.h"
#include "services/settings.h"
#include "units/unit.h"

Hud::Options MatchScreen::current_options() {
    Hud::Options o;
    if (Settings* s = Settings::instance()) {
        o.touch = s->use_touch();
        o.tutorial = s->tutorial;
    }
    if (Profile* p = Profile::instance()) o.matches_played = p->stat("matches");
    return o;
}

void MatchScreen::on_enter_tree() {
    // Must come first: the lines below read the player that the match has set up.
    Match::on_enter_tree();
    // An existing display means the screen is re-entering the tree, so nothing is added twice.
    if (_hud || demo) return;
    if (player) {
        auto aim = std::make_unique<AimIndicator>();
        aim->unit = player;
        _aim = add_child(std::move(aim));
    }
    auto hud = std::make_unique<Hud>();
    hud->exits = _exits;
    hud->options = _options;
    _hud = add_child(std::move(hud));
    _hud->bind(this);
}
