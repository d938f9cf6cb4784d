/*
 * Paints the match's standings, one panel per team side by side, straight from the units and team
 * states. The size is worked out once, on entering the tree, and stored with the column width and
 * scale that painting reads later. Painting itself keeps nothing between calls: it ranks each team
 * afresh, sums its points and kills, then draws panel, headings and rows in that order, since
 * later shapes cover earlier ones. The same ranking serves both steps, so the space reserved and
 * the rows drawn count units by the same rule.
 */
#include "ui/hud/score_table.h"

#include <algorithm>

#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/utf8.h"
#include "ui/hud/hud_paint.h"
#include "ui/hud/hud_text.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"
#include "units/unit.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

ScoreTable::ScoreTable(Match* match) : Control("ScoreTable"), m(match) { set_mouse_filter(MouseFilter::IGNORE); }

// A capture weighs as much as five kills and a shard as half a kill: 3 kills, 1 capture and 2
// shards give 3 + 5 + 1 = 9.
float ScoreTable::points(const Unit& u) {
    return float(u.kills) + 5.0f * float(u.captures) + 0.5f * float(u.shards);
}

// Null entries are skipped, so every pointer in the result can be dereferenced. The pointers are
// borrowed from the match's units.
std::vector<const Unit*> ScoreTable::ranked(const std::vector<Unit*>& units, int team) {
    std::vector<const Unit*> list;
    for (const Unit* u : units)
        if (u && u->team == team) list.push_back(u);
    std::stable_sort(list.begin(), list.end(), [](const Unit* a, const Unit* b) { return points(*a) > points(*b); });
    return list;
}

// A name of 9 characters is tried at 9, 7 and 5 and then left at 3 untested, so a result is
// returned even if `fits` refuses everything. The test sees the text without the "…".
std::string ScoreTable::fit_name(const std::string& name, const std::function<bool(const std::string&)>& fits) {
    std::string shown = name;
    size_t chars = plat::Utf8::length(shown);
    bool cut = false;
    while (chars > 3 && !fits(shown)) {
        chars = chars >= 2 ? chars - 2 : 0;
        shown = std::string(plat::Utf8::truncate(shown, chars));
        cut = true;
    }
    return cut ? shown + "…" : shown;
}

// Reserves height for the largest team, with at least one row even when there is no match. Two
// teams need 2 * 440 + 20 = 900 in width, three need 3 * 360 + 40 = 1120; five rows need 62 + 26 +
// 175 + 12 = 275 in height.
void ScoreTable::on_enter_tree() {
    Control::on_enter_tree();
    int teams = m ? m->team_count : Defs::MIN_TEAMS;
    _w = teams > 2 ? 360.0f : BASE_W;
    _k = teams > 2 ? 0.8f : 1.0f;
    int rows = 1;
    if (m)
        for (int t = 0; t < teams; ++t) rows = std::max(rows, int(ranked(m->units, t).size()));
    _min = Vec2(_w * float(teams) + GAP * float(teams - 1), HEAD + 26.0f + float(rows) * ROW + 12.0f);
    update_minimum_size();
}

// Text from size 16 up gets an outline of a fifth of its size, at least 3: 16 gives 3, 40 gives 8.
// Smaller text has none.
void ScoreTable::_text(Vec2 at, const std::string& s, int size, const Color& c, bool centred, bool bold) {
    HudPaint::text(*this, at, s, size, c, centred, size >= 16 ? std::max(3, size / 5) : 0, UiTheme::INK, bold);
}

void ScoreTable::on_draw() {
    if (!m) return;
    int teams = m->team_count;
    Color gold_defs = Color::hex(Defs::GOLD);
    for (int t = 0; t < teams && t < int(m->teams.size()); ++t) {
        float x0 = float(t) * (_w + GAP);
        std::vector<const Unit*> list = ranked(m->units, t);
        float total = 0.0f;
        int kills = 0;
        for (const Unit* u : list) {
            total += points(*u);
            kills += u->kills;
        }
        // Uses this team's own row count, so a smaller team gets a shorter panel than the reserved
        // height.
        float height = HEAD + 26.0f + float(list.size()) * ROW + 6.0f;
        Color team = Defs::team_color(t);
        Color border = team.lightened(0.1f);
        border.a = 0.9f;
        draw_style_box(*UiTheme::box(Color{0.155f, 0.1f, 0.06f, 0.94f}, border, 18, 3, 0),
                       Rect2{Vec2(x0, 0.0f), Vec2(_w, height)});
        draw_style_box(*UiTheme::box(team.darkened(0.35f), {0, 0, 0, 0}, 15, 0, 0),
                       Rect2{Vec2(x0 + 4.0f, 4.0f), Vec2(_w - 8.0f, 56.0f)});
        UiDraw::egg(*this, Vec2(x0 + 36.0f, 32.0f), 38.0f, t, 0.3f);
        _text(Vec2(x0 + 66.0f, 27.0f), Defs::team_name(t), 22, UiTheme::CREAM, false, true);
        Color faint = UiTheme::CREAM;
        faint.a = 0.8f;
        _text(Vec2(x0 + 66.0f, 49.0f), plat::format(Defs::t("%d Kills"), kills), 14, faint, false, false);
        _text(Vec2(x0 + _w - 28.0f, 47.0f), std::to_string(m->teams[size_t(t)]->score), 40, Color{1, 1, 1, 1}, true,
              true);
        // COLS holds offsets from the panel's right edge, shrunk by _k: the first column stands at
        // x0 + 228 with two teams and x0 + 190.4 with three.
        auto col = [&](int j) { return x0 + _w + _k * COLS[j]; };
        Color cap = UiTheme::GOLD;
        cap.a = 0.9f;
        _text(Vec2(x0 + 52.0f, 76.0f), Defs::t("Name"), 13, cap, false, false);
        _text(Vec2(col(0), 76.0f), Defs::t("Kills"), 12, cap, true, false);
        _text(Vec2(col(1), 76.0f), Defs::t("Tode"), 12, cap, true, false);
        UiDraw::egg(*this, Vec2(col(2), 71.0f), 16.0f, t);
        UiDraw::shard(*this, Vec2(col(3), 72.0f), 10.0f);
        UiDraw::wood(*this, Vec2(col(4), 72.0f), 10.0f);
        // The star goes to the first of each team's ranking, but to nobody while that fighter has
        // no points.
        const Unit* top = !list.empty() && points(*list[0]) > 0.0f ? list[0] : nullptr;
        float limit = std::min(_w - 250.0f * _k - 60.0f, name_limit(teams));
        auto font = UiTheme::font(true);
        for (size_t i = 0; i < list.size(); ++i) {
            const Unit& u = *list[i];
            float ry = 88.0f + float(i) * ROW;
            Rect2 row{Vec2(x0 + 8.0f, ry), Vec2(_w - 16.0f, 32.0f)};
            draw_style_box(*UiTheme::box(Color{1, 1, 1, i % 2 == 0 ? 0.07f : 0.03f}, {0, 0, 0, 0}, 9, 0, 0), row);
            if (total > 0.0f) {
                // The factor 2.2 makes shares readable: a quarter of the team's points fills 55 %
                // of the row, and about 45 % already fills it. The check on total above keeps the
                // division from meeting zero.
                float share = std::clamp(points(u) / total * 2.2f, 0.0f, 1.0f);
                if (share > 0.0f) {
                    Color bar = team;
                    bar.a = 0.28f;
                    draw_style_box(*UiTheme::box(bar, {0, 0, 0, 0}, 9, 0, 0),
                                   Rect2{row.position, Vec2(row.size.x * share, row.size.y)});
                }
            }
            if (u.is_player) draw_style_box(*UiTheme::box({0, 0, 0, 0}, UiTheme::GOLD, 9, 2, 0), row);
            float fade = u.alive ? 1.0f : 0.5f;
            UiDraw::class_icon(*this, Vec2(x0 + 28.0f, ry + 16.5f), 12.0f, u.cls, u.upgraded, t);
            std::string name = fit_name(HudText::plain_name(u.display_name), [&](const std::string& s) {
                return font->string_width(s, 16) <= limit;
            });
            Color nc = u.is_player ? Color::hex("ffe27a") : UiTheme::CREAM;
            nc.a = fade;
            _text(Vec2(x0 + 50.0f, ry + 23.0f), name, 16, nc, false, true);
            if (&u == top) HudPaint::star(*this, Vec2(x0 + _w - 250.0f * _k, ry + 16.5f), 8.0f, 3.6f, gold_defs);
            // The order must match the headings above and the offsets in COLS.
            int stats[5] = {u.kills, u.deaths, u.captures, u.shards, u.gathered};
            for (int j = 0; j < 5; ++j) {
                Color sc = UiTheme::CREAM;
                sc.a = (stats[j] == 0 ? 0.35f : 1.0f) * fade;
                _text(Vec2(col(j), ry + 23.0f), std::to_string(stats[j]), 16, sc, true, true);
            }
        }
    }
}
