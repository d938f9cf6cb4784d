#pragma once

#include "game/aim_indicator.h"
#include "game/match.h"
#include "ui/hud/hud.h"

// The match screen: the match itself and, outside the demo, the aim preview of the local fighter and the
// display, which it builds and binds as soon as the match has built its level, fighters and camera. Everything is freed with the screen.
class MatchScreen : public Match {
public:
    MatchScreen(HudExits exits, Hud::Options options) : _exits(std::move(exits)), _options(options) {}

    // The display options from the running services (touch controls, tutorial, matches played).
    static Hud::Options current_options();

    void on_enter_tree() override;
    Hud* hud() const { return _hud; }
    AimIndicator* aim() const { return _aim; }

private:
    HudExits _exits;
    Hud::Options _options;
    Hud* _hud = nullptr;
    AimIndicator* _aim = nullptr;
};
