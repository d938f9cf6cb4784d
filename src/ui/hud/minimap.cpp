/*
 * Draws a small picture of the match: a terrain texture made in setup, then live marks read from
 * the match at each redraw. World positions go through map_point, which uses the same scale as the
 * control's size, so terrain, castles and marks line up. Later shapes cover earlier ones, so the
 * order inside on_draw decides what stays visible. Until setup has been given a match with a map,
 * nothing is drawn.
 */
#include "ui/hud/minimap.h"

#include <cmath>

#include "game/camera_rig.h"
#include "game/match.h"
#include "objective/ball.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/clock.h"
#include "ui/hud/hud_paint.h"
#include "ui/hud/hud_text.h"
#include "ui/map_picture.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/shrine.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;
using plat::Vec3;

Minimap::Minimap() : Control("Minimap") { set_mouse_filter(MouseFilter::IGNORE); }

Vec2 Minimap::size_for(const MapData& map) { return Vec2(float(map.width), float(map.height)) * SCALE; }

// Dividing by the tile size gives cells, SCALE turns them into pixels, and the height is dropped:
// a point 10 tiles along x lands at 10 × 2.4 = 24 px.
Vec2 Minimap::map_point(Vec3 world) { return Vec2(world.x, world.z) / Defs::TILE * SCALE; }

// The order of the tests matters: a running cloak hides the unit even if it is revealed too, and a
// revealed unit needs nobody near it.
bool Minimap::seen(const Unit& enemy, const std::vector<Unit*>& units, int team) {
    if (enemy.cloak_t > 0.0f) return false;
    if (enemy.revealed > 0.0f) return true;
    Vec3 at = enemy.global_position();
    for (const Unit* u : units)
        if (u && u->alive && u->team == team && plat::flat_dist(u->global_position(), at) < SIGHT)
            return true;
    return false;
}

// A match without a map is still kept, but the size then stays as it was. _size must be set before
// the update, because get_minimum_size returns it.
void Minimap::setup(Match* match) {
    _m = match;
    if (!match || !match->map) return;
    _terrain = MapPicture::make_texture(*match->map);
    _size = size_for(*match->map);
    update_minimum_size();
}

void Minimap::on_frame(double) {
    if (++_frames % 2 == 0) queue_redraw();
}

void Minimap::on_draw() {
    if (!_m || !_m->map) return;
    const Match& m = *_m;
    // The pulses below follow the clock and not a frame count, so their speed does not depend on
    // how often the map is redrawn.
    float ms = float(plat::ticks_msec());
    Color outline = Color::hex(Defs::OUTLINE);
    // The frame lies outside the control's own area, 4 px on each side, so the reported minimum
    // size does not include it.
    draw_rect(Rect2{Vec2(-FRAME), _size + Vec2(2.0f * FRAME)}, UiTheme::INK);
    if (_terrain) draw_texture_rect(_terrain, Rect2{Vec2(0.0f), _size}, false, Color{1, 1, 1, 0.92f});
    for (int t = 0; t < m.team_count; ++t) {
        const CellRect& r = m.map->castle_rect[size_t(t)];
        Color c = Defs::team_color(t);
        c.a = 0.28f;
        draw_rect(Rect2{Vec2(r.position) * SCALE, Vec2(r.size) * SCALE}, c);
    }
    if (m.level) {
        for (const Shrine* s : m.level->shrines)
            if (s->charged) UiDraw::shard(*this, map_point(s->global_position()), 9.0f);
        for (const Outpost* op : m.level->outposts) {
            Vec2 p = map_point(op->global_position());
            draw_rect(Rect2{p - Vec2(7.5f), Vec2(15.0f)}, UiTheme::INK);
            draw_rect(Rect2{p - Vec2(5.5f), Vec2(11.0f)}, op->color());
            if (op->claim_team >= 0 && op->claim_team != op->owner_team && op->claim_team < Defs::MAX_TEAMS)
                HudPaint::progress(*this, p, 10.0f, op->progress, 2.5f,
                                   HudText::team_light(op->claim_team, m.team_count));
            if (op->contested) {
                // k climbs from 0 to 1 every 400 ms and starts over. A quarter of the way through
                // it is 0.25, which gives a ring of radius 10 px with alpha 0.75: it grows while
                // it fades.
                float k = std::fmod(ms / 400.0f, 1.0f);
                HudPaint::ring(*this, p, 8.0f + 8.0f * k, 2.0f, Color{1.0f, 0.85f, 0.3f, 1.0f - k});
            }
        }
    }
    for (const Unit* u : m.units) {
        if (!u->alive) continue;
        bool own = u->team == m.player_team;
        // Units of the player's own team skip the sight test; all others must pass it, or the map
        // would give away hidden fighters.
        if (!own && !seen(*u, m.units, m.player_team)) continue;
        Vec2 p = map_point(u->global_position());
        Color c = HudText::team_color(u->team, m.team_count);
        if (own) c = c.lightened(0.2f);
        if (u == m.player) {
            draw_circle(p, 5.5f, Color{1, 1, 1, 1});
            draw_circle(p, 4.0f, c);
        } else {
            draw_circle(p, 3.2f, c);
        }
    }
    for (const Dragon* d : m.dragons) {
        if (!d->alive) continue;
        Vec2 p = map_point(d->global_position());
        draw_circle(p, 7.0f, outline);
        draw_circle(p, 5.5f, Dragon::element_color(d->element));
    }
    for (const Pickup* pk : m.pickups) {
        if (pk->kind != Pickup::Kind::SOUL) continue;
        Vec2 p = map_point(pk->global_position());
        draw_circle(p, 5.0f, outline);
        draw_circle(p, 3.6f, HudText::team_light(pk->team, m.team_count).lerp(Color{1, 1, 1, 1}, 0.5f));
    }
    if (m.ball) {
        Vec2 p = map_point(m.ball->global_position());
        draw_circle(p, 8.0f, outline);
        draw_circle(p, 6.0f, Color::hex("e8c58a"));
        HudPaint::ring(*this, p, 6.0f, 1.5f, Color::hex("4a3424"));
    }
    if (m.mode_has_raids()) {
        float k = std::fmod(ms / 500.0f, 1.0f);
        for (const Egg* e : m.eggs) {
            if (!e || e->state == Egg::State::HOME) continue;
            Color c = HudText::team_light(e->team, m.team_count);
            c.a = 1.0f - k;
            HudPaint::ring(*this, map_point(e->global_position()), 6.0f + 10.0f * k, 2.0f, c);
        }
        // The eggs get a second loop so that no pulse ring, not even that of a neighbouring egg,
        // is painted over an icon.
        for (const Egg* e : m.eggs)
            if (e) UiDraw::egg(*this, map_point(e->global_position()), 14.0f, e->team);
    }
    if (m.camera) {
        Vec2 f = map_point(m.camera->focus);
        // The view is a fixed 20 × 13 cells placed from the camera's focus alone: 10 cells to
        // either side, 7 above and 6 below.
        Rect2 view{f - Vec2(10.0f, 7.0f) * SCALE, Vec2(20.0f, 13.0f) * SCALE};
        draw_rect(view, Color{1, 1, 1, 0.35f}, false, 1.5f);
    }
}
