/*
 * Paints the score and clock bar from the match's live state and turns a left press into a signal.
 * Static helpers hold the geometry and texts for two layouts, one for two teams and one for more,
 * and the drawing code asks them for each position. Each frame first updates the flash levels from
 * the scores and then requests a redraw, which reads those levels. Panels are tried as icon art
 * first, and the board, banners and plaque fall back to plain boxes when that art is not drawn.
 */
#include "ui/hud/top_bar.h"

#include <algorithm>
#include <cmath>

#include "game/match.h"
#include "game/team_state.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "ui/hud/hud_paint.h"
#include "ui/icon_art.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

TopBar::TopBar() : Control("TopBar") { set_mouse_filter(MouseFilter::STOP); }

// With more than two teams the width is split for three banners: (520 - 24) / 3 = 165.33 each,
// with 6 between them and at both ends, set below the clock. Otherwise team 0 stands at the left
// and any other index at the right, mirrored around the clock.
TopBar::TeamArea TopBar::area(int team, int teams) {
    Vec2 size = bar_size(teams);
    TeamArea a;
    if (teams > 2) {
        float bw = (size.x - 24.0f) / 3.0f;
        float x0 = 6.0f + float(team) * (bw + 6.0f);
        a.banner = Rect2{Vec2(x0, 32.0f), Vec2(bw, size.y - 26.0f)};
        a.egg = Vec2(x0 + 26.0f, 34.0f + (size.y - 40.0f) / 2.0f);
        a.score = Vec2(x0 + bw - 40.0f, 60.0f);
        a.score_size = 30;
        a.pips = Vec2(a.score.x, 72.0f);
    } else {
        bool left = team == 0;
        a.banner = Rect2{Vec2(left ? 6.0f : size.x - 166.0f, 3.0f), Vec2(160.0f, size.y + 2.0f)};
        a.egg = Vec2(left ? 36.0f : size.x - 36.0f, size.y / 2.0f);
        a.score = Vec2(left ? 104.0f : size.x - 104.0f, 38.0f);
        a.score_size = 32;
        a.pips = Vec2(a.score.x, 49.0f);
    }
    return a;
}

Vec2 TopBar::clock_centre(int teams) {
    Vec2 size = bar_size(teams);
    return teams > 2 ? Vec2(size.x / 2.0f, 17.0f) : Vec2(size.x / 2.0f, size.y / 2.0f);
}

// Centres the row on cx: a goal of 3 around 104 gives 91, 104 and 117. A goal below 1 gives no
// pips either.
std::vector<float> TopBar::pip_xs(int goal, float cx) {
    std::vector<float> xs;
    if (goal > MAX_PIPS || goal < 1) return xs;
    for (int i = 0; i < goal; ++i) xs.push_back(cx - float(goal - 1) * PIP_STEP * 0.5f + PIP_STEP * float(i));
    return xs;
}

std::string TopBar::goal_text(int goal) { return goal > MAX_PIPS ? plat::format("/ %d", goal) : std::string(); }

// A limit of zero or less means the match has no time limit.
std::string TopBar::clock_text(float time_limit, double time_left) {
    if (time_limit <= 0.0f) return "∞";
    return Defs::format_time(float(time_left));
}

// The bar's size is taken from the match here, so m has to be set before this control enters the
// tree to get the layout for more than two teams.
void TopBar::on_enter_tree() {
    Control::on_enter_tree();
    _size = bar_size(m ? m->team_count : Defs::MIN_TEAMS);
    update_minimum_size();
}

void TopBar::advance(float delta) {
    if (!m) return;
    for (int t = 0; t < m->team_count && t < int(m->teams.size()); ++t) {
        // The level falls before the score is compared, so a fresh change is shown at the full 1
        // and starts to fade on the next call. Any difference counts, a drop as well as a rise.
        float& f = _flash[size_t(t)];
        f = std::max(0.0f, f - delta);
        int score = m->teams[size_t(t)]->score;
        if (score != _last_score[size_t(t)]) {
            _last_score[size_t(t)] = score;
            f = 1.0f;
        }
    }
}

void TopBar::on_frame(double delta) {
    advance(float(delta));
    queue_redraw();
}

void TopBar::on_gui_input(const plat::InputEvent& event) {
    // Reacts to the press and not the release, so one click emits once.
    if (event.type == plat::InputEvent::Type::MOUSE_BUTTON && event.pressed &&
        event.mouse_button == plat::MouseButton::LEFT) {
        accept_event();
        tapped.emit();
    }
}

void TopBar::on_draw() {
    if (!m) return;
    int teams = m->team_count;
    Rect2 bar{Vec2(0.0f), _size};
    draw_style_box(*UiTheme::box(Color{0, 0, 0, 0.35f}, {0, 0, 0, 0}, 12, 0, 0),
                   Rect2{Vec2(0.0f, 4.0f), _size});
    if (!IconArt::draw_panel(*this, "board", bar))
        draw_style_box(*UiTheme::box(Color::hex("6a3f22"), UiTheme::INK, 10, 3, 0), bar);
    bool raids = m->mode_has_raids();
    for (int t = 0; t < teams && t < int(m->teams.size()); ++t) {
        TeamArea a = area(t, teams);
        if (!IconArt::draw_panel(*this, plat::format("banner:%d", t), a.banner))
            draw_style_box(*UiTheme::box(Defs::team_dark(t), UiTheme::INK, 8, 2, 0), a.banner);
        float fl = _flash[size_t(t)];
        if (fl > 0.0f) IconArt::draw_panel(*this, plat::format("banner:%d:1", t), a.banner, Color{1, 1, 1, fl});
        if (t < int(m->eggs.size()) && m->eggs[size_t(t)]) _draw_egg(a.egg, *m->eggs[size_t(t)], t, raids);
        int score = m->teams[size_t(t)]->score;
        // The score swells with the flash: size 32 jumps to 48 at level 1 and shrinks back as the
        // level falls.
        int size = int(std::floor(float(a.score_size) * (1.0f + 0.5f * fl)));
        HudPaint::text(*this, a.score, std::to_string(score), size, Color{1, 1, 1, 1}, true, std::max(4, size / 5),
                       UiTheme::INK);
        _draw_pips(a.pips, score, t);
    }
    IconArt::draw_panel(*this, "irons", bar);
    _draw_clock(clock_centre(teams), clock_size(teams), teams);
}

void TopBar::_draw_egg(Vec2 p, const Egg& egg, int team, bool raids) {
    // Swings between 0 and 1 about every 0.7 seconds and drives the halo's opacity. The halo shows
    // only in modes with raids: red while the egg is carried, yellow in any other state away from
    // home.
    float k = 0.5f + 0.5f * std::sin(float(plat::ticks_msec()) / 110.0f);
    if (raids && egg.state == Egg::State::CARRIED)
        draw_circle(p, 25.0f, Color{1.0f, 0.25f, 0.2f, 0.45f + 0.4f * k});
    else if (raids && egg.state != Egg::State::HOME)
        draw_circle(p, 25.0f, Color{1.0f, 0.8f, 0.3f, 0.35f + 0.35f * k});
    Color ink = UiTheme::INK;
    ink.a = 0.55f;
    HudPaint::ring(*this, p, 21.0f, 5.5f, ink);
    // Clamped because the same share sets both the ring's arc and the egg's fill.
    float share = std::clamp(egg.energy / Defs::MAX_ENERGY, 0.0f, 1.0f);
    HudPaint::progress(*this, p, 21.0f, share, 3.5f, Color::hex("aef9ff"));
    UiDraw::egg(*this, p, 30.0f, team, share);
    if (egg.dragon.get()) HudPaint::ring(*this, p, 25.0f, 3.0f, Color::hex("ffe27a"));
    if (egg.rune != Defs::Rune::NONE) UiDraw::rune(*this, p + Vec2(17.0f, -15.0f), 8.0f, egg.rune);
    if (raids && egg.state == Egg::State::CARRIED)
        HudPaint::text(*this, p + Vec2(-16.0f, 20.0f), "!", 20, Color::hex("ff7a6a"), false, 4, UiTheme::INK);
}

// Shows the goal either as text or as pips. A goal below 1 yields an empty text and an empty list,
// so nothing is drawn; a score beyond the goal simply lights every pip.
void TopBar::_draw_pips(Vec2 p, int score, int team) {
    int goal = m->target_score();
    std::string over = goal_text(goal);
    if (!over.empty()) {
        Color c = UiTheme::CREAM;
        c.a = 0.8f;
        HudPaint::text(*this, p + Vec2(0.0f, 2.0f), over, 11, c, true, 4, UiTheme::INK);
        return;
    }
    Color open = Defs::team_color(team).darkened(0.55f);
    open.a = 0.9f;
    std::vector<float> xs = pip_xs(goal, p.x);
    for (size_t i = 0; i < xs.size(); ++i) {
        Vec2 c(xs[i], p.y);
        HudPaint::diamond(*this, c, 0.8f * 5.6f, 5.6f, UiTheme::INK);
        bool scored = int(i) < score;
        HudPaint::diamond(*this, c, 3.2f, 4.0f, scored ? Color::hex(Defs::GOLD) : open);
        if (scored) {
            // Covers the upper half of the scored pip with a lighter tone as a highlight.
            std::array<Vec2, 4> lit = {c + Vec2(0, -4.0f), c + Vec2(3.2f, 0), c, c + Vec2(-3.2f, 0)};
            draw_colored_polygon(lit, Color::hex("fff3b0"));
        }
    }
}

void TopBar::_draw_clock(Vec2 p, int size, int teams) {
    // Without a config the limit counts as 0, which shows "∞" and is never urgent.
    float limit = m->config ? m->config->time_limit : 0.0f;
    std::string text = clock_text(limit, m->time_left);
    bool urgent = clock_urgent(limit, m->time_left);
    // In overtime the two-team bar has room for a caption under the time; with more teams the word
    // joins the time on one line and widens the plaque.
    bool stacked = m->overtime && teams <= 2;
    if (m->overtime && teams > 2) text += "  " + Defs::t("VERLÄNGERUNG");
    if (stacked) size = 22;
    auto font = UiTheme::font(true);
    float w = std::max(92.0f, font->string_width(text, size) + 40.0f);
    // Rounding up to a multiple of 8 keeps the plaque from changing width with every digit: a text
    // 70 wide needs 110 and gets 112.
    w = std::ceil(w / 8.0f) * 8.0f;
    float h = stacked ? _size.y - 12.0f : float(size) + 12.0f;
    Rect2 plaque{p - Vec2(w, h) * 0.5f, Vec2(w, h)};
    if (!IconArt::draw_panel(*this, "plaque", plaque))
        draw_style_box(*UiTheme::box(Color::hex("ead1a0"), UiTheme::INK, 6, 2, 0), plaque);
    // Only the glyphs pulse, from 26 up to 28 for example. Plaque and baseline are computed from
    // the unpulsed size, so they stay still.
    int shown = size;
    if (urgent)
        shown = int(std::floor(float(size) *
                               (1.0f + 0.08f * std::max(0.0f, std::sin(float(plat::ticks_msec()) / 120.0f)))));
    float base = p.y + float(size) * 0.36f - (stacked ? 7.0f : 0.0f);
    HudPaint::text(*this, Vec2(p.x, base), text, shown, urgent ? Color::hex("b3261e") : UiTheme::INK, true);
    if (stacked)
        HudPaint::text(*this, p + Vec2(0.0f, 18.0f), Defs::t("VERLÄNGERUNG"), 10, Color::hex("a0461a"), true);
}
