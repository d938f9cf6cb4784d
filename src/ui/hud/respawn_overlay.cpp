/*
 * Runs the screen between the local player's death and return. show_for sets the time left,
 * advance fades the overlay by it and places the choice button, and on_draw paints the rest at the
 * opacity in _level. Nothing here counts down: _remaining changes only through show_for and
 * hide_now, so the caller has to keep passing the current time, and a value of 0 starts the
 * fade-out.
 */
#include "ui/hud/respawn_overlay.h"

#include <algorithm>
#include <cmath>

#include "game/match.h"
#include "platform/core/format.h"
#include "platform/core/rng.h"
#include "ui/hud/hud_paint.h"
#include "ui/ui_theme.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/outpost.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

RespawnOverlay::RespawnOverlay() : Control("RespawnOverlay") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_visible(false);
    auto button = UiTheme::button("", [this] {
        // m is read at the press, since it is still null while the constructor runs.
        if (m) m->cycle_player_spawn();
    }, Vec2(560.0f, 64.0f));
    button->set_focus_mode(FocusMode::NONE);
    button->add_theme_font_size_override("font_size", 20);
    button->set_visible(false);
    _button = add_child(std::move(button));
}

// Can be called repeatedly during one death: a new tip and total are taken only while the overlay
// is faded out, later calls just update the time left. Starting at 5 s, a later call with 2 keeps
// _total at 5, so the ring stands at 0.6. The floor of 0.1 keeps ring_fill from dividing by zero.
void RespawnOverlay::show_for(float seconds) {
    if (_level <= 0.01f) {
        _tip = plat::Rng::global().randi_range(0, int(TIPS.size()) - 1);
        _total = std::max(seconds, 0.1f);
    }
    _remaining = seconds;
}

// Rounds up, so 2.1 s reads 3; during the fade-out, with no time left, it stays at 1.
int RespawnOverlay::seconds_shown() const { return std::max(1, int(std::ceil(_remaining))); }

float RespawnOverlay::ring_fill() const { return 1.0f - std::clamp(_remaining / _total, 0.0f, 1.0f); }

std::string RespawnOverlay::choice_text() const {
    if (!m || !m->player) return {};
    std::string place;
    // The preference is an index into the level's outposts; a negative or too large one means the
    // castle. An outpost that cannot be used right now is still named, but marked as contested.
    int pref = m->player->spawn_pref;
    const Outpost* op = nullptr;
    if (pref >= 0 && m->level && pref < int(m->level->outposts.size())) op = m->level->outposts[size_t(pref)];
    if (!op)
        place = Defs::t("Burg (als Knappe)");
    else if (op->can_spawn(m->player_team))
        place = plat::format(Defs::t("%s (mit deiner Klasse)"), op->title);
    else
        place = plat::format(Defs::t("%s – umkämpft!"), op->title);
    return plat::format(Defs::t("Rückkehr: %s"), place) + "   ⟳";
}

// This must also run while the overlay is hidden, because it is what makes it visible again. A
// full fade takes 0.25 s.
void RespawnOverlay::advance(float delta) {
    float goal = _remaining > 0.0f ? 1.0f : 0.0f;
    float step = FADE_RATE * delta;
    _level = _level < goal ? std::min(goal, _level + step) : std::max(goal, _level - step);
    set_visible(_level > 0.01f);
    // The button disappears as soon as the time is up, while the rest is still fading, and it is
    // not offered when the team has no outpost to choose.
    bool choice = is_visible() && _remaining > 0.0f && m && !m->spawnable_outposts(m->player_team).empty();
    _button->set_visible(choice);
    if (choice) {
        _button->set_text(choice_text());
        // Measured after the new text is set, since the width used for centring depends on it.
        Vec2 bs = _button->combined_minimum_size();
        _button->set_position(Vec2((size().x - bs.x) * 0.5f, size().y * 0.5f + 158.0f));
        _button->set_modulate(Color{1, 1, 1, _level});
    }
}

void RespawnOverlay::on_frame(double delta) {
    advance(float(delta));
    if (is_visible()) queue_redraw();
}

void RespawnOverlay::on_draw() {
    Vec2 s = size();
    Vec2 c = s * 0.5f;
    float a = _level;
    float band = 0.28f * std::min(s.x, s.y);
    Color edge{0.12f, 0.0f, 0.02f, 0.55f * a};
    // Same colour as the edge with no alpha, so the blend towards the middle changes the opacity
    // and not the tint. Corner colours pair with the points by index.
    Color clear{0.12f, 0.0f, 0.02f, 0.0f};
    std::array<Vec2, 4> top = {Vec2(0, 0), Vec2(s.x, 0), Vec2(s.x, band), Vec2(0, band)};
    std::array<Color, 4> top_c = {edge, edge, clear, clear};
    draw_polygon(top, top_c);
    std::array<Vec2, 4> bottom = {Vec2(0, s.y - band), Vec2(s.x, s.y - band), Vec2(s.x, s.y), Vec2(0, s.y)};
    std::array<Color, 4> bottom_c = {clear, clear, edge, edge};
    draw_polygon(bottom, bottom_c);
    // Multiplies the alpha instead of replacing it, so a colour's own transparency survives the
    // fade.
    auto col = [a](Color k) {
        k.a *= a;
        return k;
    };
    HudPaint::text(*this, c + Vec2(0.0f, -78.0f), Defs::t("Besiegt!"), 46, col(Color::hex("ff9a8a")), true, 9,
                   UiTheme::INK);
    Vec2 ring = c + Vec2(0.0f, 10.0f);
    draw_circle(ring, 48.0f, Color{0.08f, 0.06f, 0.1f, 0.75f * a});
    HudPaint::progress(*this, ring, 44.0f, ring_fill(), 7.0f, col(UiTheme::GOLD));
    HudPaint::text(*this, ring + Vec2(0.0f, 16.0f), std::to_string(seconds_shown()), 44, col(Color{1, 1, 1, 1}), true,
                   8, UiTheme::INK);
    Color border = UiTheme::GOLD;
    border.a = 0.5f * a;
    draw_style_box(*UiTheme::box(Color{0.08f, 0.05f, 0.1f, 0.7f * a}, border, 18, 2, 0),
                   Rect2{c + Vec2(-440.0f, 70.0f), Vec2(880.0f, 70.0f)});
    // This line follows the match's answer, not spawn_pref as the button's text does; null means a
    // return as a squire.
    bool outpost = m && m->player && m->respawn_outpost(m->player) != nullptr;
    std::string line = outpost ? Defs::t("Du kehrst am Außenposten mit deiner Klasse zurück.")
                               : Defs::t("Du kehrst als Knappe zurück – hol dir am Waffenständer neue Ausrüstung.");
    HudPaint::text(*this, c + Vec2(0.0f, 96.0f), line, 17, col(UiTheme::CREAM), true, 0, UiTheme::INK, false);
    HudPaint::text(*this, c + Vec2(0.0f, 126.0f), Defs::t("Tipp: ") + Defs::t(TIPS[size_t(_tip)]), 17,
                   col(Color::hex("ffe9a8")), true, 0, UiTheme::INK, false);
}
