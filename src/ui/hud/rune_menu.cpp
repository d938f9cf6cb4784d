/*
 * Lets the local player's team carve a rune into its egg. build makes the lasting frame, refresh
 * replaces the cards with new ones computed from the egg and the team's stock, and a card's button
 * leads to _carve, which sends a request over the network or changes the match directly. build has
 * to come first, and the cards appear only with a refresh after it.
 */
#include "ui/hud/rune_menu.h"

#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "objective/egg.h"
#include "ui/hud/hud_paint.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Vec2;

namespace {

// A rune's picture on a soft disc of its colour.
class RuneIcon : public plat::Control {
public:
    explicit RuneIcon(Defs::Rune r) : rune(r) {
        set_custom_minimum_size(Vec2(64.0f));
        set_mouse_filter(MouseFilter::IGNORE);
    }
    Defs::Rune rune;

protected:
    void on_draw() override {
        Color c = Color::hex(Defs::RUNE_COLOR[size_t(rune)]);
        c.a = 0.18f;
        draw_circle(size() * 0.5f, 31.0f, c);
        UiDraw::rune(*this, size() * 0.5f, 27.0f, rune);
    }
};

// The wood and ore a rune costs, red where the team is short.
class CostChips : public plat::Control {
public:
    // The amounts are copied, so the chips show the stock as it was at the last refresh and do not
    // follow later changes.
    CostChips(std::array<int, 2> cost, int w, int o) : wood(cost[0]), ore(cost[1]), have_wood(w), have_ore(o) {
        set_custom_minimum_size(Vec2(150.0f, 30.0f));
        set_mouse_filter(MouseFilter::IGNORE);
    }
    int wood, ore, have_wood, have_ore;

protected:
    void on_draw() override {
        auto chip = [this](Vec2 at, int need, int have, bool is_wood) {
            if (is_wood)
                UiDraw::wood(*this, at + Vec2(10.0f, 0.0f), 15.0f);
            else
                UiDraw::ore(*this, at + Vec2(10.0f, 0.0f), 15.0f);
            // Having exactly enough counts: a need of 3 with 3 in stock stays cream, with 2 it
            // turns red.
            Color c = have >= need ? UiTheme::CREAM : Color::hex("ff8a7a");
            HudPaint::text(*this, at + Vec2(26.0f, 7.0f), std::to_string(need), 20, c, false, 5, UiTheme::INK);
        };
        chip(Vec2(4.0f, 15.0f), wood, have_wood, true);
        chip(Vec2(82.0f, 15.0f), ore, have_ore, false);
    }
};

} // namespace

RuneMenu::RuneMenu() {
    set_name("RuneMenu");
    set_theme(UiTheme::theme());
    set_custom_minimum_size(Vec2(1060.0f, 0.0f));
}

// The header and the card row start empty and are filled by refresh, which also takes a non-null
// _cards as the sign that this has run.
void RuneMenu::build(Match* match) {
    _m = match;
    auto* col = add_child(std::make_unique<plat::VBoxContainer>());
    col->set_separation(8);
    auto* title = col->add_child(UiTheme::label(Defs::t("Runenschmiede"), 30, UiTheme::GOLD, true));
    title->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    _header = col->add_child(UiTheme::label("", 15));
    _header->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
    _header->set_autowrap(true);
    _cards = col->add_child(std::make_unique<plat::HBoxContainer>());
    _cards->set_separation(10);
    _cards->set_alignment(plat::BoxContainer::Alignment::CENTER);
    auto* close = col->add_child(UiTheme::button(Defs::t("Schließen"), [this] { closed.emit(); }, Vec2(200.0f, 46.0f)));
    close->set_h_size_flags(plat::Control::SHRINK_CENTER);
}

void RuneMenu::refresh() {
    if (!_m || !_cards) return;
    // The press that asks for this may come from a card's own button: the old cards go at a safe point.
    for (plat::Control* card : _cards->child_controls()) {
        // Hidden right away, because the deletion happens later and the old cards would otherwise
        // stand beside the new ones until then.
        card->hide();
        card->queue_free();
    }
    // These pointers belong to the cards just given up for deletion, so they must go before anyone
    // uses them again.
    _buttons.clear();
    int team = _m->player_team;
    // Without an egg or a team state the row stays empty, as the old cards are already on their
    // way out.
    if (team >= int(_m->eggs.size()) || team >= int(_m->teams.size()) || !_m->eggs[size_t(team)]) return;
    const Egg& egg = *_m->eggs[size_t(team)];
    const TeamState& ts = *_m->teams[size_t(team)];
    _header->set_text(Defs::t("Nur ein Sockel – eine neue Rune ersetzt die alte. Jede Gravur verteuert die nächste."));
    plat::Button* focus = nullptr;
    for (Defs::Rune rune : Defs::RUNES) {
        // Index 0 is wood and 1 is ore, the order can_afford and CostChips are given below. The
        // price also depends on how many runes the egg has used.
        std::array<int, 2> cost = ts.rune_cost(rune, egg.runes_used);
        bool active = egg.rune == rune;
        // The active rune cannot be bought again, so its button is disabled like that of one too
        // dear. The `can || active` tests below keep its card bright all the same. An egg away
        // from home blocks every card.
        bool can = ts.can_afford(cost[0], cost[1]) && !active && egg.state == Egg::State::HOME;
        Color rc = Color::hex(Defs::RUNE_COLOR[size_t(rune)]);
        Color border = active ? UiTheme::GOLD : Color{rc.r, rc.g, rc.b, can ? 0.85f : 0.35f};
        Color fill = can || active ? Color{0.253f, 0.163f, 0.098f, 0.96f} : Color{0.181f, 0.117f, 0.07f, 0.92f};
        auto card = std::make_unique<plat::PanelContainer>();
        card->add_theme_stylebox_override("panel", UiTheme::box(fill, border, 16, active ? 3 : 2, 12));
        card->set_custom_minimum_size(Vec2(196.0f, 0.0f));
        auto* inner = card->add_child(std::make_unique<plat::VBoxContainer>());
        inner->set_separation(6);
        inner->add_child(std::make_unique<RuneIcon>(rune))->set_h_size_flags(plat::Control::SHRINK_CENTER);
        auto* name = inner->add_child(UiTheme::label(Defs::rune_name(rune), 19, rc, true));
        name->set_horizontal_alignment(plat::HorizontalAlignment::CENTER);
        Color dc = UiTheme::CREAM;
        dc.a = can || active ? 0.92f : 0.6f;
        auto* desc = inner->add_child(UiTheme::label(Defs::rune_desc(rune), 12, dc));
        desc->set_autowrap(true);
        desc->set_custom_minimum_size(Vec2(172.0f, 118.0f));
        inner->add_child(std::make_unique<CostChips>(cost, ts.wood, ts.ore))->set_h_size_flags(plat::Control::SHRINK_CENTER);
        // The rune is captured by value, since the loop variable is gone by the time the button is
        // pressed.
        auto* b = inner->add_child(UiTheme::button(active ? Defs::t("Aktiv") : Defs::t("Gravieren"),
                                                   [this, rune] { _carve(rune); }, Vec2(172.0f, 44.0f)));
        b->add_theme_font_size_override("font_size", 17);
        b->set_disabled(!can);
        b->set_h_size_flags(plat::Control::SHRINK_CENTER);
        // The first card that can be bought gets the focus; if there is none, this method leaves
        // the focus alone.
        if (can && !focus) focus = b;
        _buttons.push_back(b);
        // Moving the pointer hands over ownership but leaves the card where it is in memory, so b
        // in _buttons and focus stay valid.
        _cards->add_child(std::move(card));
    }
    // The gui check lets refresh run on a menu that is not attached to a gui yet.
    if (focus && focus->gui()) focus->grab_focus();
}

void RuneMenu::_carve(Defs::Rune rune) {
    if (!_m) return;
    // A network client changes nothing itself: it sends the rune's number and closes the menu
    // without waiting for an answer.
    if (_m->net_client) {
        GameServices::get().net_send_action("rune", plat::Value(int(rune)));
        closed.emit();
        return;
    }
    // The match has the last word here, whatever the card showed. If it refuses, the menu stays
    // open and the cards are rebuilt from the current state.
    if (_m->inscribe_rune(_m->player_team, rune, _m->player))
        closed.emit();
    else
        refresh();
}
