/*
 * Paints the marks of the match display in screen space from live match state. on_frame requests a
 * redraw, and on_draw runs the marker passes in a fixed order, so later passes cover earlier ones.
 * A pass projects world points with _proj, mostly drops those outside a margin of the view, and
 * paints through small helpers such as _bar and _text. The objective and the eggs fall back to an
 * arrow from edge_arrow when they are out of view. Pulsing and swinging follow from one clock
 * value read at the start of the draw, so the layer stores no animation state.
 */
#include "ui/hud/world_overlay.h"

#include <array>
#include <cmath>

#include "game/camera_rig.h"
#include "game/match.h"
#include "game/player_controller.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "services/fx.h"
#include "ui/hud/hud_paint.h"
#include "ui/hud/hud_text.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"
#include "units/kits/priest_kit.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/outpost.h"
#include "world/weapon_rack.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;
using plat::Vec3;

namespace {
using plat::PI;
const Color OUTLINE = Color::hex(Defs::OUTLINE);
const Color DEFS_GOLD = Color::hex(Defs::GOLD);

// Replaces the alpha instead of scaling it, so a colour's own translucency is lost; _float_texts
// multiplies by ft.color.a itself for that reason.
Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

WorldOverlay::WorldOverlay() : Control("WorldOverlay") { set_mouse_filter(MouseFilter::IGNORE); }

// The kind stays set after the target is freed, so interaction_kind() can differ from NONE while
// _interaction_ring draws nothing.
void WorldOverlay::set_interaction(const Interaction& it) {
    _kind = it.kind;
    _target = it.target;
}

// Edges count as inside. In a 1280 x 720 view a margin of 40 accepts x from 40 to 1240, while -60
// accepts -60 to 1340, which lets a wide bar slide out of the picture instead of vanishing at its
// centre.
bool WorldOverlay::on_screen(Vec2 view, Vec2 p, float margin) {
    return p.x >= margin && p.y >= margin && p.x <= view.x - margin && p.y <= view.y - margin;
}

// Follows the ray from the band's centre towards the point until it meets the band's border,
// shrunk by inset. With a 1280 x 720 view, top 150 and inset 50 the centre is (640, 380) and the
// shrunk half size (590, 180).
std::optional<WorldOverlay::EdgeArrow> WorldOverlay::edge_arrow(Vec2 view, float top, float inset, Vec2 projected,
                                                                 bool behind) {
    Vec2 half((view.x) * 0.5f, (view.y - 110.0f - top) * 0.5f);
    Vec2 centre(half.x, top + half.y);
    Vec2 d = projected - centre;
    // A perspective projection puts a point behind the camera on the opposite side, so the
    // direction is turned round.
    if (behind) d = -d;
    float len = glm::length(d);
    // Below one pixel there is no usable direction, and a length of zero would break the division
    // that follows.
    if (len < 1.0f) return std::nullopt;
    d /= len;
    Vec2 inner = half - Vec2(inset);
    // The nearer of the two border crossings wins. In the example above, d = (0.6, 0.8) gives 983
    // for x and 225 for y, so t is 225 and the base lands at (775, 560). Components near zero are
    // skipped to avoid a huge quotient; as d has length one, at least one component still replaces
    // the start value.
    float t = 1e9f;
    if (std::fabs(d.x) > 0.001f) t = std::min(t, std::fabs(inner.x / d.x));
    if (std::fabs(d.y) > 0.001f) t = std::min(t, std::fabs(inner.y / d.y));
    return EdgeArrow{centre + d * t, d};
}

// Dereferences m and its camera unchecked, relying on the guard at the top of on_draw.
Vec2 WorldOverlay::_proj(Vec3 p) const { return m->camera->world_to_screen(p); }
bool WorldOverlay::_behind(Vec3 p) const { return !m->camera->is_visible_point(p); }

// Units and camera move without telling this layer, so it repaints each frame.
void WorldOverlay::on_frame(double) { queue_redraw(); }

// Centred on c and 8 px high, with a 2 px outline around it. The ratio is clamped to 0..1, and a
// NaN ratio gives an empty bar because std::fmax returns its other operand. A width of 80 at ratio
// 0.25 fills 20 px.
void WorldOverlay::_bar(Vec2 c, float w, float ratio, const Color& color) {
    Rect2 r{c - Vec2(w * 0.5f, 4.0f), Vec2(w, 8.0f)};
    draw_rect(Rect2{r.position - Vec2(2.0f), r.size + Vec2(4.0f)}, OUTLINE);
    draw_rect(r, Color{0.1f, 0.08f, 0.1f, 0.85f});
    float f = std::fmin(std::fmax(ratio, 0.0f), 1.0f);
    draw_rect(Rect2{r.position, Vec2(w * f, 8.0f)}, color.lightened(0.15f));
    draw_rect(Rect2{r.position, Vec2(w * f, 3.0f)}, Color{1, 1, 1, 0.25f});
}

// Text sizes below 20 share the outline value 4; from 20 upwards it is a quarter of the size, so
// 20 gives 5.
void WorldOverlay::_text(Vec2 at, const std::string& s, int size, const Color& color) {
    HudPaint::text(*this, at, s, size, color, true, std::max(4, size / 4), OUTLINE);
}

// One pulse lasts 800 ms: the ring grows from 0.7 r to 1.3 r while its alpha falls from 1 to 0, so
// the jump back to the small ring is not seen.
void WorldOverlay::_ring_pulse(Vec2 c, float r, const Color& color, float ms) {
    float k = std::fmod(ms / 800.0f, 1.0f);
    HudPaint::ring(*this, c, r * (0.7f + 0.6f * k), 3.0f, with_alpha(color, 1.0f - k));
}

void WorldOverlay::on_draw() {
    if (!m || !m->camera) return;
    float ms = float(plat::ticks_msec());
    // Beams come first so that bars and plates cover them; the floating texts at the end lie on
    // top of the rest.
    _beams(ms);
    _objective_marker(ms);
    _fighter_marks(ms);
    _assist_marker(ms);
    Vec2 view = size();
    for (const Dragon* d : m->dragons) {
        if (!d->alive) continue;
        Vec2 a = _proj(d->global_position() + Vec3(0.0f, Dragon::FLY_HEIGHT + 1.6f, 0.0f));
        // The margin of 60 exceeds half the bar's width of 80, so the bar has left the view
        // sideways before it is dropped. The gate and fighter bars follow the same rule.
        if (!on_screen(view, a, -60.0f)) continue;
        _bar(a, 80.0f, d->hp_ratio(), HudText::team_color(d->team, m->team_count));
        // Rounding up keeps the label at 1s during the last fraction of a second.
        _text(a - Vec2(0.0f, 14.0f), plat::format("%s · %ds", d->intent, int(std::ceil(d->life))), 15,
              Color::hex("fff3c4"));
    }
    if (m->level) {
        for (const Gate* g : m->level->gates) {
            // An undamaged gate needs no bar, and a destroyed one has nothing left to show.
            if (g->hp >= Gate::MAX_HP || g->destroyed) continue;
            Vec2 a = _proj(g->center + Vec3(0.0f, 3.4f, 0.0f));
            if (on_screen(view, a, -40.0f))
                _bar(a, 70.0f, g->hp_ratio(), HudText::team_color(g->team, m->team_count));
        }
        for (const Outpost* op : m->level->outposts) {
            Vec2 a = _proj(op->global_position() + Vec3(0.0f, Outpost::TOWER_H + 2.8f, 0.0f));
            if (!on_screen(view, a, -30.0f)) continue;
            const Unit* p = m->player;
            bool near = p && p->alive &&
                        plat::flat_dist(p->global_position(), op->global_position()) < Outpost::RADIUS + 6.0f;
            // True while a team other than the owner has gained some progress; the owner's own
            // progress does not count.
            bool claim = op->claim_team >= 0 && op->claim_team != op->owner_team && op->progress > 0.0f;
            bool busy = op->contested || claim;
            // A quiet outpost is marked only while the living player stands within its radius plus
            // 6.
            if (!busy && !near) continue;
            draw_circle(a, 13.0f, OUTLINE);
            draw_circle(a, 10.5f, op->color().darkened(0.15f));
            std::array<Vec2, 3> flag = {a + Vec2(-4, -5), a + Vec2(5, -2), a + Vec2(-4, 1)};
            draw_colored_polygon(flag, Color{1, 1, 1, 0.9f});
            draw_line(a + Vec2(-4, -6), a + Vec2(-4, 6), Color{1, 1, 1, 0.9f}, 2.0f);
            // Tests claim_team instead of claim, so the ring also appears while the owner itself
            // is below full progress.
            if (op->claim_team >= 0 && op->progress < 1.0f)
                HudPaint::progress(*this, a, 16.0f, op->progress, 4.0f,
                                   HudText::team_light(op->claim_team, m->team_count));
            if (op->contested) _ring_pulse(a, 20.0f, Color{1.0f, 0.85f, 0.3f, 1.0f}, ms);
            // The contest notice takes precedence over the percentage, and both need the player
            // nearby.
            if (near && op->contested)
                _text(a - Vec2(0.0f, 26.0f), Defs::t("Umkämpft!"), 14, Color::hex("fff3c4"));
            else if (near && claim && op->progress < 1.0f)
                _text(a - Vec2(0.0f, 26.0f), plat::format("%d%%", int(std::lround(op->progress * 100.0f))), 14,
                      Color::hex("fff3c4"));
        }
    }
    if (m->mode_has_raids())
        for (const Egg* e : m->eggs)
            if (e) _egg_marker(*e, ms);
    _rack_plates();
    _interaction_ring(ms);
    _float_texts();
}

void WorldOverlay::_beams(float ms) {
    for (const Unit* u : m->units) {
        if (!u->alive || u->cls != Defs::Cls::PRIEST) continue;
        // The cast yields null for a missing kit as well as for a kit of another type, so one test
        // covers both.
        auto* kit = dynamic_cast<const PriestKit*>(u->kit.get());
        if (!kit) continue;
        const Combatant* target = kit->beam_target.get();
        if (!target) continue;
        Vec2 a = _proj(u->global_position() + Vec3(0.0f, 1.6f, 0.0f));
        Vec2 b = _proj(target->center());
        // A beam on the priest's own team has one fixed colour; the upgrade changes only the
        // colour of a beam on another team.
        Color c = target->team == u->team ? Color::hex("fff2a8") : Color::hex(u->upgraded ? "b77bff" : "ffe7a0");
        // A translucent band, 8.5 to 11.5 px wide, goes under the solid 3.5 px core and makes it
        // glow.
        draw_line(a, b, with_alpha(c, 0.35f), 10.0f + 1.5f * std::sin(ms / 60.0f), true);
        draw_line(a, b, c, 3.5f, true);
    }
}

void WorldOverlay::_objective_marker(float ms) {
    if (!objective) return;
    Vec2 view = size();
    Vec3 mark = *objective + Vec3(0.0f, 1.2f, 0.0f);
    Vec2 p = _proj(mark);
    float k = std::sin(ms / 220.0f);
    bool behind = _behind(mark);
    // Both tests are needed, since a point behind the camera can still project to a position
    // inside the view.
    if (!behind && on_screen(view, p, 40.0f)) {
        // As k swings from -1 to 1, the pointer's tip, 30 px below ref, moves between 2 and 14 px
        // below the projected mark.
        Vec2 ref = p - Vec2(0.0f, 22.0f - 6.0f * k);
        std::array<Vec2, 3> outer = {ref + Vec2(0, 30), ref + Vec2(-15, 0), ref + Vec2(15, 0)};
        draw_colored_polygon(outer, OUTLINE);
        std::array<Vec2, 3> inner = {ref + Vec2(0, 25), ref + Vec2(-11, 3), ref + Vec2(11, 3)};
        draw_colored_polygon(inner, UiTheme::GOLD);
        HudPaint::ring(*this, _proj(*objective), 26.0f + 3.0f * k, 3.0f, with_alpha(UiTheme::GOLD, 0.8f));
        return;
    }
    // With these values the arrow's base stays between y = 200 and y = 560 in a view 720 high.
    auto arrow = edge_arrow(view, 150.0f, 50.0f, p, behind);
    if (!arrow) return;
    // The direction turned by a quarter; the two base corners of the arrow lie along it on either
    // side.
    Vec2 side(-arrow->dir.y, arrow->dir.x);
    Vec2 tip = arrow->base + arrow->dir * 28.0f;
    std::array<Vec2, 3> outer = {tip, arrow->base + side * 13.0f, arrow->base - side * 13.0f};
    draw_colored_polygon(outer, OUTLINE);
    std::array<Vec2, 3> inner = {tip - arrow->dir * 4.0f, arrow->base + side * 9.1f, arrow->base - side * 9.1f};
    draw_colored_polygon(inner, UiTheme::GOLD);
    // Measured from the camera's focus, not from the player, and rounded to the nearest whole
    // number.
    int metres = int(std::lround(plat::flat_dist(*objective, m->camera->focus)));
    _text(arrow->base - arrow->dir * 20.0f, plat::format("%d m", metres), 13, Color{1, 1, 1, 1});
}

void WorldOverlay::_fighter_marks(float ms) {
    Vec2 view = size();
    for (const Unit* u : m->units) {
        if (!u->alive) continue;
        Vec2 a = _proj(u->global_position() + Vec3(0.0f, 2.05f, 0.0f));
        if (!on_screen(view, a, -40.0f)) continue;
        bool is_player = u == m->player;
        bool hidden_enemy = u->team != m->player_team && u->cloak_t > 0.0f;
        // The player has the pointer instead of a bar, and a cloaked enemy's bar would give its
        // place away. The half point of tolerance means 99.6 of 100 hit points shows no bar.
        if (u->hp < u->max_hp - 0.5f && !is_player && !hidden_enemy)
            _bar(a, 34.0f, u->hp_ratio(), HudText::team_color(u->team, m->team_count));
        if (is_player) {
            float b = 3.0f * std::sin(ms / 160.0f);
            std::array<Vec2, 3> tri = {a + Vec2(-7, -12 + b), a + Vec2(7, -12 + b), a + Vec2(0, -3 + b)};
            draw_colored_polygon(tri, Color::hex("ffe27a"));
        }
        if (u->carry == Defs::Carry::EGG && u->egg) {
            const Egg& egg = *u->egg;
            Vec2 e = _proj(egg.global_position() + Vec3(0.0f, 0.5f, 0.0f));
            _ring_pulse(e, 34.0f, HudText::team_light(egg.team, m->team_count), ms);
            if (egg.helpers > 0) {
                // The egg supplies only a number of helpers, so they are found again here: living,
                // empty-handed team mates in range, in list order. Counting down keeps the lines
                // from outnumbering the "+n" label.
                int left = egg.helpers;
                for (const Unit* h : m->units) {
                    if (left <= 0) break;
                    if (h == u || !h->alive || h->team != u->team || h->carry != Defs::Carry::NONE) continue;
                    if (plat::flat_dist(h->global_position(), u->global_position()) > Egg::HELP_RADIUS)
                        continue;
                    draw_line(e, _proj(h->global_position() + Vec3(0.0f, 1.4f, 0.0f)), with_alpha(DEFS_GOLD, 0.6f),
                              2.5f, true);
                    --left;
                }
                _text(e + Vec2(30.0f, -18.0f), plat::format("+%d", egg.helpers), 16, DEFS_GOLD);
            }
        }
        if (u->stun_t > 0.0f)
            for (int i = 0; i < 3; ++i) {
                // Three dots a third of a turn apart run round a flat ellipse of 14 by 4 px, one
                // round in about 1.26 seconds.
                float ang = ms / 200.0f + float(i) * 2.0f * PI / 3.0f;
                draw_circle(a + Vec2(14.0f * std::cos(ang), -14.0f + 4.0f * std::sin(ang)), 3.5f, Color::hex("ffe27a"));
            }
    }
}

void WorldOverlay::_assist_marker(float ms) {
    const Unit* p = m->player;
    if (!p || !p->alive) return;
    auto* pc = dynamic_cast<const PlayerController*>(p->controller.get());
    if (!pc) return;
    const Combatant* t = pc->assist_target.get();
    if (!t || !t->alive) return;
    // Targets that are not units get a ring twice as wide.
    float r = dynamic_cast<const Unit*>(t) ? 0.8f : 1.6f;
    std::array<Vec2, 25> pts;
    Vec3 base = t->global_position();
    // 25 points for 24 segments: the last repeats the first and closes the line. Projecting each
    // point by itself makes the circle lie on the ground in perspective.
    for (int i = 0; i < 25; ++i) {
        float a = float(i) * 2.0f * PI / 24.0f;
        pts[size_t(i)] = _proj(base + Vec3(r * std::cos(a), 0.05f, r * std::sin(a)));
    }
    float k = 0.5f + 0.5f * std::sin(ms / 120.0f);
    draw_polyline(pts, Color{1.0f, 0.35f, 0.25f, 0.5f + 0.35f * k}, 3.0f, true);
}

void WorldOverlay::_egg_marker(const Egg& egg, float ms) {
    bool own = egg.team == m->player_team;
    bool home = egg.state == Egg::State::HOME;
    if (own && home) return;
    Vec2 view = size();
    Vec3 mark = egg.global_position() + Vec3(0.0f, 1.6f, 0.0f);
    Vec2 p = _proj(mark);
    bool behind = _behind(mark);
    float share = std::fmin(std::fmax(egg.energy / Defs::MAX_ENERGY, 0.0f), 1.0f);
    if (!behind && on_screen(view, p, 30.0f)) {
        // An egg away from home gets its badge at any distance; one at home only when it is more
        // than 6 from the camera's focus.
        if (!home || plat::flat_dist(egg.global_position(), m->camera->focus) > 6.0f) {
            Vec2 c = p - Vec2(0.0f, 18.0f);
            float r = 16.0f;
            draw_circle(c, r + 3.0f, with_alpha(OUTLINE, 0.8f));
            UiDraw::egg(*this, c, 1.3f * r, egg.team, share);
            HudPaint::progress(*this, c, r + 1.0f, share, 3.0f, Color::hex("aef9ff"));
            if (egg.rune != Defs::Rune::NONE) UiDraw::rune(*this, c + Vec2(r + 6.0f, -0.6f * r), 8.0f, egg.rune);
        }
        // Returns even when the badge was left out, so an egg in view does not get an edge arrow
        // as well.
        return;
    }
    auto arrow = edge_arrow(view, 190.0f, 46.0f, p, behind);
    if (!arrow) return;
    // Only an egg away from home makes its arrow pulse, between 0.88 and 1.12 times its size, and
    // shows a distance.
    bool urgent = !home;
    float pulse = urgent ? 1.0f + 0.12f * std::sin(ms / 120.0f) : 1.0f;
    Vec2 side(-arrow->dir.y, arrow->dir.x);
    Color tc = HudText::team_color(egg.team, m->team_count);
    Vec2 tip = arrow->base + arrow->dir * 19.0f * pulse;
    std::array<Vec2, 3> outer = {tip, arrow->base + side * 9.0f * pulse, arrow->base - side * 9.0f * pulse};
    draw_colored_polygon(outer, OUTLINE);
    std::array<Vec2, 3> inner = {tip - arrow->dir * 3.0f, arrow->base + side * 6.3f * pulse,
                                 arrow->base - side * 6.3f * pulse};
    draw_colored_polygon(inner, tc);
    draw_circle(arrow->base, 15.0f * pulse, OUTLINE);
    draw_circle(arrow->base, 12.5f * pulse, with_alpha(tc, 0.85f));
    UiDraw::egg(*this, arrow->base, 18.0f, egg.team);
    if (urgent) {
        int metres = int(std::lround(plat::flat_dist(egg.global_position(), m->camera->focus)));
        _text(arrow->base + Vec2(0.0f, 30.0f), plat::format("%d m", metres), 12, Color{1, 1, 1, 1});
    }
}

void WorldOverlay::_rack_plates() {
    const Unit* p = m->player;
    // The team range is checked because the team indexes the racks below, and a negative one would
    // become a huge size_t.
    if (!p || !p->alive || !m->level || p->team < 0 || p->team >= Defs::MAX_TEAMS) return;
    Vec2 view = size();
    for (const auto& [cls, rack] : m->level->racks[size_t(p->team)]) {
        if (plat::flat_dist(rack->global_position(), p->global_position()) > 6.5f) continue;
        Vec2 a = _proj(rack->global_position() + Vec3(0.0f, 2.9f, 0.0f));
        if (!on_screen(view, a, -40.0f)) continue;
        bool up = rack->is_upgraded();
        std::string title = Defs::class_title(cls, up);
        std::string line = up ? Defs::t("Upgraded!")
                              : (p->cls == Defs::Cls::TINKER ? Defs::t("Hit it to upgrade") : Defs::t("A Tinker can upgrade it"));
        // The 56 px are the 42 left of the text, where the icon sits, plus 14 on the right. A
        // title 120 wide over a shorter line gives a plate of 176.
        float w = std::max(150.0f, std::max(HudPaint::text_width(title, 17), HudPaint::text_width(line, 14)) + 56.0f);
        float h = up ? 46.0f : 66.0f;
        // Centres the plate on the anchor and rests its bottom edge there, so the taller plate
        // grows upwards.
        Vec2 tl = a - Vec2(w * 0.5f, h);
        Color border = up ? UiTheme::GOLD : with_alpha(UiTheme::BRASS, 0.8f);
        draw_style_box(*UiTheme::box(Color{0.15f, 0.1f, 0.06f, 0.88f}, border, 10, 2, 0), Rect2{tl, Vec2(w, h)});
        UiDraw::class_icon(*this, tl + Vec2(22.0f, 23.0f), 15.0f, cls, up, p->team);
        HudPaint::text(*this, tl + Vec2(42.0f, 20.0f), title, 17, up ? UiTheme::GOLD : UiTheme::CREAM, false);
        HudPaint::text(*this, tl + Vec2(42.0f, 38.0f), line, 14, with_alpha(UiTheme::CREAM, 0.8f), false);
        // An upgraded rack has no cost row, which is why its plate is 46 high instead of 66.
        if (up) continue;
        std::array<int, 2> cost = rack->cost();
        UiDraw::wood(*this, tl + Vec2(18.0f, 54.0f), 9.0f);
        HudPaint::text(*this, tl + Vec2(30.0f, 60.0f), plat::format("%d/%d", rack->invested[0], cost[0]), 15,
                       UiTheme::CREAM, false);
        UiDraw::ore(*this, tl + Vec2(84.0f, 54.0f), 9.0f);
        HudPaint::text(*this, tl + Vec2(96.0f, 60.0f), plat::format("%d/%d", rack->invested[1], cost[1]), 15,
                       UiTheme::CREAM, false);
    }
}

void WorldOverlay::_interaction_ring(float ms) {
    if (_kind == Interaction::Kind::NONE) return;
    plat::Node3D* t = _target.get();
    if (!t) return;
    // Every 600 ms the ring grows from 30 to 40 px and fades out completely before it restarts.
    float k = std::fmod(ms / 600.0f, 1.0f);
    HudPaint::ring(*this, _proj(t->global_position() + Vec3(0.0f, 0.2f, 0.0f)), 30.0f + 10.0f * k, 3.0f,
                   Color{1.0f, 0.95f, 0.6f, 1.0f - k});
}

void WorldOverlay::_float_texts() {
    Fx* fx = Fx::instance();
    if (!fx) return;
    Vec2 view = size();
    for (const Fx::FloatText& ft : fx->texts) {
        Vec2 p = _proj(ft.pos);
        if (!on_screen(view, p, -20.0f) || _behind(ft.pos)) continue;
        // A text without a lifetime counts as finished, which avoids a division by zero and makes
        // it fully transparent.
        float k = ft.life > 0.0f ? ft.age / ft.life : 1.0f;
        // Starts at 1.5 times the size and shrinks to normal within 0.25 seconds; at an age of 0.1
        // the factor is 1.3.
        float pop = 1.0f + 2.0f * std::max(0.0f, 0.25f - ft.age);
        // This local hides the control's size() inside the loop, so the view has to be read before
        // it.
        int size = int(20.0f * ft.size * pop);
        // Squaring k keeps the text readable for longer: halfway through its life it still has 75%
        // of its alpha.
        _text(p, ft.text, size, with_alpha(ft.color, ft.color.a * (1.0f - k * k)));
    }
}
