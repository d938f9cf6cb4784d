#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "ui/hud/hud_exits.h"

class Match;

// The results panel that closes every match: outcome, final score, the siege summary, campaign stars,
// the score table, what the match earned in the profile, and the buttons that lead on.
class EndScreen : public plat::PanelContainer {
public:
    EndScreen();

    void build(Match& m, int winner, const std::vector<std::string>& achievements, const HudExits& exits);
    // The button that takes the focus when the screen shows, or none (a LAN client waits).
    plat::Button* focus_button() const { return _focus; }
    // The texts of the buttons, left to right.
    std::vector<std::string> button_texts() const;

    static std::string siege_summary(const Match& m);
    static std::string round_text(int round, int team, float time);

private:
    void _offline_buttons(plat::Control& row, Match& m, bool won, const HudExits& exits);
    void _net_buttons(plat::Control& row, Match& m, const HudExits& exits);

    plat::HBoxContainer* _row = nullptr;
    plat::Button* _focus = nullptr;
};
