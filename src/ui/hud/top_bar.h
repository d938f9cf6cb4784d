#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/defs.h"
#include "platform/core/signal.h"
#include "platform/ui/control.h"

class Match;
class Egg;

// The score and clock bar at the top centre: a banner per team with its egg, its score (which flashes
// when it changes) and the goal as pips; the match clock in the middle with its urgency and overtime. A
// press on it emits `tapped`.
class TopBar : public plat::Control {
public:
    static constexpr float W2 = 440.0f, H2 = 60.0f;
    static constexpr float W3 = 520.0f, H3 = 84.0f;
    static constexpr int MAX_PIPS = 6;
    static constexpr float PIP_STEP = 13.0f;
    static constexpr float URGENT = 30.0f;

    // Where one team's parts stand in the bar.
    struct TeamArea {
        plat::Rect2 banner;
        plat::Vec2 egg;
        plat::Vec2 score; // centre x, baseline y
        int score_size;
        plat::Vec2 pips;
    };

    static float width_for(int teams) { return teams > 2 ? W3 : W2; }
    static plat::Vec2 bar_size(int teams) { return teams > 2 ? plat::Vec2(W3, H3) : plat::Vec2(W2, H2); }
    static TeamArea area(int team, int teams);
    static plat::Vec2 clock_centre(int teams);
    static int clock_size(int teams) { return teams > 2 ? 20 : 26; }
    // The pip centres' x for a goal around cx; none for a goal above MAX_PIPS.
    static std::vector<float> pip_xs(int goal, float cx);
    // "/ N" for a goal too large for pips, else "".
    static std::string goal_text(int goal);
    static std::string clock_text(float time_limit, double time_left);
    static bool clock_urgent(float time_limit, double time_left) {
        return time_limit > 0.0f && time_left < URGENT;
    }

    Match* m = nullptr;
    plat::Signal<> tapped;

    TopBar();
    float flash(int team) const { return _flash[size_t(team)]; }
    // The per-frame part: flash levels fall, a changed score lights its banner.
    void advance(float delta);

    void on_enter_tree() override;
    void on_frame(double delta) override;
    void on_gui_input(const plat::InputEvent& event) override;
    plat::Vec2 get_minimum_size() const override { return plat::Vec2(_size.x, _size.y + 8.0f); }

protected:
    void on_draw() override;

private:
    void _draw_egg(plat::Vec2 p, const Egg& egg, int team, bool raids);
    void _draw_pips(plat::Vec2 p, int score, int team);
    void _draw_clock(plat::Vec2 p, int size, int teams);

    plat::Vec2 _size{W2, H2};
    std::array<float, Defs::MAX_TEAMS> _flash{};
    std::array<int, Defs::MAX_TEAMS> _last_score{};
};
