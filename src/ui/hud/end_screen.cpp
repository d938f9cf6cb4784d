/*
 * Fills the results panel from a finished match: a stack of labels, a score table, an experience
 * bar and one row of buttons. `build` works from top to bottom and picks between the offline and
 * the LAN buttons at the end. In a siege, the break-in time that the summary prints is also what
 * the button for the second round carries into the next config. Button handlers hold copies of the
 * config values and exits they need, not the match, and test each exit before calling it.
 */
#include "ui/hud/end_screen.h"

#include <algorithm>

#include "core/campaign.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/ui/label.h"
#include "services/net.h"
#include "services/profile.h"
#include "ui/hud/hud_paint.h"
#include "ui/hud/score_table.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

namespace {

const Color WIN_GREEN = Color::hex("8ff08a");

// The bar of the experience into the current level, with its caption.
class TitleXpBar : public plat::Control {
public:
    // `r` may lie outside 0 to 1, since drawing clamps it. The control ignores the mouse because
    // it is only there to be read.
    TitleXpBar(float r, std::string text) : ratio(r), caption(std::move(text)) {
        set_custom_minimum_size(Vec2(300.0f, 30.0f));
        set_mouse_filter(MouseFilter::IGNORE);
    }
    float ratio;
    std::string caption;

protected:
    void on_draw() override {
        float w = size().x;
        Color border = UiTheme::GOLD;
        border.a = 0.5f;
        draw_style_box(*UiTheme::box(Color{0, 0, 0, 0.5f}, border, 12, 2, 0), Rect2{Vec2(0.0f, 3.0f), Vec2(w, 24.0f)});
        // The fill sits 3 units inside the frame on either side, hence the 6. At a width of 300
        // and a ratio of 0.5 it is 294 × 0.5 = 147 wide.
        float fill = std::max(0.0f, (w - 6.0f) * std::clamp(ratio, 0.0f, 1.0f));
        // A sliver of 4 units or less is left out, being too narrow for the corner radius of 9; a
        // new level therefore shows an empty frame.
        if (fill > 4.0f)
            draw_style_box(*UiTheme::box(UiTheme::GOLD, {0, 0, 0, 0}, 9, 0, 0), Rect2{Vec2(3.0f, 6.0f), Vec2(fill, 18.0f)});
        // Drawn last so that the caption lies over both the frame and the fill.
        HudPaint::text(*this, Vec2(w * 0.5f, 21.0f), caption, 14, Color{1, 1, 1, 1}, true, 5, UiTheme::INK);
    }
};

// Three campaign stars, `count` of them filled.
class StarRow : public plat::Control {
public:
    explicit StarRow(int n) : count(n) {
        set_custom_minimum_size(Vec2(220.0f, 64.0f));
        set_mouse_filter(MouseFilter::IGNORE);
    }
    int count;

protected:
    void on_draw() override {
        for (int i = 0; i < 3; ++i) {
            // Centres fall at 40, 110 and 180, which keeps the row symmetrical in its minimum
            // width of 220.
            Vec2 c(40.0f + 70.0f * float(i), 32.0f);
            // The larger ink star goes first; the part of it that the next star leaves uncovered
            // forms the outline.
            HudPaint::star(*this, c, 28.0f * 1.15f, 12.0f * 1.15f, UiTheme::INK);
            HudPaint::star(*this, c, 28.0f, 12.0f, i < count ? Color::hex(Defs::GOLD) : Color{0.35f, 0.3f, 0.35f, 1.0f});
        }
    }
};

// Returns the label, which the parent owns, so that a caller can go on setting it up, as the siege
// line does with its wrapping.
plat::Label* centred_label(plat::Control& parent, const std::string& text, int size, const Color& c, bool bold) {
    auto* l = parent.add_child(UiTheme::label(text, size, c, bold));
    l->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    l->set_h_size_flags(plat::Control::FILL);
    return l;
}

// Seconds the attacker needed in this siege round, or -1 when the attacker has no score or the
// index names no team. It reads the match clock at the moment of the call, so it has to be called
// while the match still stands at its end.
float break_in_time(const Match& m) {
    int a = m.config->siege_attacker;
    bool broke = a >= 0 && a < int(m.teams.size()) && m.teams[size_t(a)]->score >= 1;
    return broke ? m.siege_elapsed() : -1.0f;
}

} // namespace

EndScreen::EndScreen() {
    set_name("EndScreen");
    set_theme(UiTheme::theme());
    set_custom_minimum_size(Vec2(820.0f, 0.0f));
}

// Any negative time means the attack failed; a time of exactly 0 still counts as a break-in.
std::string EndScreen::round_text(int round, int team, float time) {
    if (time < 0.0f) return plat::format(Defs::t("Round %d: %s did not get through"), round, Defs::team_name(team));
    return plat::format(Defs::t("Round %d: %s broke in after %s"), round, Defs::team_name(team),
                        Defs::format_time(time));
}

std::string EndScreen::siege_summary(const Match& m) {
    const MatchConfig& c = *m.config;
    int a = c.siege_attacker;
    float t = break_in_time(m);
    std::string sep = "  ·  ";
    // In round two the sides have swapped, so the attacker of round one is the other team and its
    // time comes from the config, while this round's time comes from the match. With attacker 1
    // and a stored time of -1, the line says that team 0 did not get through, then gives the
    // result of team 1.
    if (c.siege_round >= 2) return round_text(1, m.other(a), c.siege_first_time) + sep + round_text(2, a, t);
    return round_text(1, a, t) + sep +
           plat::format(Defs::t("Round 2: %s attacks next."), Defs::team_name(m.other(a)));
}

// Meant to run once per screen: each call adds a whole new list and points `_row` at the newest
// button row. A negative `winner` is a draw.
void EndScreen::build(Match& m, int winner, const std::vector<std::string>& achievements, const HudExits& exits) {
    auto* list = add_child(std::make_unique<plat::VBoxContainer>());
    list->set_separation(12);
    // The test for a negative winner keeps a draw from ever counting as a win, whatever the
    // player's team is.
    bool won = winner >= 0 && winner == m.player_team;
    if (winner < 0)
        centred_label(*list, Defs::t("Unentschieden!"), 56, UiTheme::GOLD, true);
    else if (won)
        centred_label(*list, Defs::t("Sieg!"), 56, WIN_GREEN, true);
    else
        centred_label(*list, Defs::t("Niederlage!"), 56, Color::hex("ff8a7a"), true);
    // A team index beyond the list scores 0, so the line below can name teams without checking
    // that they exist.
    auto score = [&m](int t) { return t < int(m.teams.size()) ? m.teams[size_t(t)]->score : 0; };
    if (m.team_count > 2)
        centred_label(*list,
                      plat::format("%s %d  ·  %s %d  ·  %s %d", Defs::team_name(0), score(0), Defs::team_name(1),
                                   score(1), Defs::team_name(2), score(2)),
                      22, UiTheme::CREAM, true);
    else
        centred_label(*list,
                      plat::format("%s %d  :  %d %s", Defs::team_name(0), score(0), score(1), Defs::team_name(1)), 26,
                      UiTheme::CREAM, true);
    if (m.is_siege()) centred_label(*list, siege_summary(m), 20, UiTheme::GOLD, true)->set_autowrap(true);
    // A negative chapter means the match is not part of the campaign, and no stars appear. A lost
    // or drawn chapter shows the row with none filled.
    int chapter = m.config->chapter;
    if (chapter >= 0) {
        auto* stars = list->add_child(std::make_unique<StarRow>(won ? m.chapter_stars() : 0));
        stars->set_h_size_flags(plat::Control::SHRINK_CENTER);
    }
    auto* table = list->add_child(std::make_unique<ScoreTable>(&m));
    table->set_h_size_flags(plat::Control::SHRINK_CENTER);

    Profile* profile = Profile::instance();
    auto* xp = list->add_child(std::make_unique<plat::HBoxContainer>());
    xp->set_separation(14);
    xp->set_alignment(plat::BoxContainer::Alignment::CENTER);
    xp->add_child(UiTheme::label(plat::format(Defs::t("+%d XP"), profile ? profile->last_xp_gain : 0), 20,
                                 UiTheme::GOLD, true));
    // Without a profile the bar is still built, from 0 experience and a gain of 0, so the layout
    // stays the same.
    Profile::LevelInfo info = Profile::level_info(profile ? profile->stat("xp") : 0.0);
    // `info.need` can be the divisor only when positive; otherwise the bar stays empty.
    float ratio = info.need > 0.0 ? float(info.into / info.need) : 0.0f;
    auto* bar = xp->add_child(std::make_unique<TitleXpBar>(ratio, plat::format(Defs::t("Stufe %d"), info.level)));
    bar->set_v_size_flags(plat::Control::SHRINK_CENTER);
    if (profile) {
        for (const Profile::Quest* q : profile->last_daily_done)
            centred_label(*list,
                          plat::format(Defs::t("Tagesaufgabe erledigt: %s  +%d XP"),
                                       plat::format(Defs::t(q->text), q->target), q->xp),
                          18, WIN_GREEN, true);
        if (profile->last_level_up) {
            std::string line = Defs::t("Stufe aufgestiegen!");
            int level = profile->level();
            if (std::find(Profile::SKIN_LEVELS.begin(), Profile::SKIN_LEVELS.end(), level) != Profile::SKIN_LEVELS.end())
                line += " " + Defs::t("Neuer Look in der Garderobe!");
            centred_label(*list, line, 18, WIN_GREEN, true);
        }
    }
    if (!achievements.empty()) {
        std::string names;
        // Titles follow the order of the ids passed in. An id without an entry in the table adds
        // nothing, not even a comma.
        for (const std::string& id : achievements)
            for (const Profile::Achievement& a : Profile::ACHIEVEMENTS)
                if (id == a.id) names += (names.empty() ? "" : ", ") + Defs::t(a.title);
        centred_label(*list, Defs::t("Neue Erfolge: ") + names, 18, UiTheme::GOLD, false);
    }
    Net* net = Net::instance();
    bool lan = net && net->in_match();
    // A client gets this line because its row offers no way to start the next round.
    if (lan && !net->is_host())
        centred_label(*list, Defs::t("Der Host startet gleich die nächste Runde …"), 18, UiTheme::CREAM, false);
    _row = list->add_child(std::make_unique<plat::HBoxContainer>());
    _row->set_separation(16);
    _row->set_alignment(plat::BoxContainer::Alignment::CENTER);
    if (lan)
        _net_buttons(*_row, m, exits);
    else
        _offline_buttons(*_row, m, won, exits);
}

void EndScreen::_offline_buttons(plat::Control& row, Match& m, bool won, const HudExits& exits) {
    const MatchConfig cfg = *m.config;
    int chapter = cfg.chapter;
    plat::Button* next = nullptr;
    plat::Button* again = nullptr;
    // Needs a win and a following chapter: with 5 chapters, winning index 3 offers index 4, and
    // winning index 4 offers nothing.
    if (chapter >= 0 && won && chapter + 1 < int(Campaign::CHAPTERS.size()))
        next = row.add_child(UiTheme::button(Defs::t("Nächstes Kapitel"), [exits, chapter] {
            if (exits.menu) exits.menu(plat::format("chapter:%d", chapter + 1));
        }));
    if (!m.is_siege()) {
        again = row.add_child(UiTheme::button(Defs::t("Nochmal"), [exits] {
            if (exits.restart) exits.restart();
        }));
    } else if (cfg.siege_round < 2) {
        // The time is taken now and travels inside the copied config, so the click does not depend
        // on the match clock any more.
        MatchConfig round2 = cfg.next_siege_round(break_in_time(m));
        again = row.add_child(UiTheme::button(Defs::t("Round 2: switch sides!"), [exits, round2] {
            if (exits.match) exits.match(round2);
        }));
        UiTheme::primary(*again);
    } else {
        // After round two a new pair of rounds begins. Attacker and first time go back to -1, or
        // the results of the finished pair would carry over into the new one.
        MatchConfig fresh = cfg.copy();
        fresh.siege_round = 1;
        fresh.siege_attacker = -1;
        fresh.siege_first_time = -1.0f;
        again = row.add_child(UiTheme::button(Defs::t("Nochmal"), [exits, fresh] {
            if (exits.match) exits.match(fresh);
        }));
        UiTheme::primary(*again);
    }
    std::string page = chapter >= 0 ? "campaign" : "";
    row.add_child(UiTheme::button(Defs::t("Hauptmenü"), [exits, page] {
        if (exits.menu) exits.menu(page);
    }));
    // The next chapter takes the focus when it is offered; otherwise the replay button does, which
    // exists in every branch above.
    _focus = next ? next : again;
}

// Requires a live `Net` instance, which `build` has checked through `lan`. On a client `_focus`
// stays null, as only the host branch sets it.
void EndScreen::_net_buttons(plat::Control& row, Match& m, const HudExits& exits) {
    Net* net = Net::instance();
    if (net->is_host()) {
        const MatchConfig cfg = *m.config;
        // Copies the current settings and overwrites just the round keys, so everything else
        // chosen in the lobby survives. A key the config does not write is set to an empty value.
        auto write_round = [](const MatchConfig& c) {
            Net* n = Net::instance();
            if (!n) return;
            plat::Dict settings = n->settings;
            plat::Dict d = c.to_dict();
            for (const char* key : MatchConfig::ROUND_KEYS) settings[key] = d.get(key, plat::Value());
            n->set_settings(settings);
        };
        if (!m.is_siege()) {
            _focus = row.add_child(UiTheme::button(Defs::t("Revanche!"), [] {
                if (Net* n = Net::instance()) n->rematch();
            }));
        } else {
            // `next` is the second round after round one, and a reset first round after round two,
            // as in the offline row.
            MatchConfig next = cfg.siege_round < 2 ? cfg.next_siege_round(break_in_time(m)) : cfg.copy();
            if (cfg.siege_round >= 2) {
                next.siege_round = 1;
                next.siege_attacker = -1;
                next.siege_first_time = -1.0f;
            }
            _focus = row.add_child(UiTheme::button(
                cfg.siege_round < 2 ? Defs::t("Round 2: switch sides!") : Defs::t("Revanche!"), [write_round, next] {
                    // The round keys must be in the settings before the rematch is requested, or
                    // it would be asked for with those of the round just played.
                    write_round(next);
                    if (Net* n = Net::instance()) n->rematch();
                }));
            UiTheme::primary(*_focus);
        }
        row.add_child(UiTheme::button(Defs::t("Zurück zur Lobby"), [] {
            if (Net* n = Net::instance()) n->back_to_lobby();
        }));
    }
    row.add_child(UiTheme::button(Defs::t("Verlassen"), [exits] {
        // The instance is looked up again at the click, since it may be gone by then; the menu
        // opens either way.
        if (Net* n = Net::instance()) n->leave();
        if (exits.menu) exits.menu("lan");
    }));
}

std::vector<std::string> EndScreen::button_texts() const {
    std::vector<std::string> out;
    // Empty until `build` has created the row.
    if (!_row) return out;
    for (plat::Control* c : _row->child_controls())
        if (auto* b = dynamic_cast<plat::Button*>(c)) out.push_back(b->text());
    return out;
}
