/*
 * Shows the local player's badge, health and carried item, and below them the team's stock and
 * racks when they apply. on_frame moves two smoothed health values towards the unit's real ratio
 * and asks for a redraw; on_draw uses those two and reads the rest live from the match. The
 * optional parts stand at the end of on_draw behind early returns, so anything that must show
 * regardless has to be drawn before them.
 */
#include "ui/hud/player_panel.h"

#include <algorithm>
#include <cmath>

#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "ui/hud/hud_paint.h"
#include "ui/ui_draw.h"
#include "ui/ui_theme.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/weapon_rack.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

PlayerPanel::PlayerPanel() : Control("PlayerPanel") { set_mouse_filter(MouseFilter::IGNORE); }

void PlayerPanel::advance(float delta) {
    if (!m || !m->player) return;
    float r = m->player->hp_ratio();
    // The exponential makes the smoothing independent of the frame rate: with a steady target, two
    // steps of 0.05 s end where one of 0.1 s does. In 0.1 s this bar closes about 75 % of the gap,
    // the chip below about 22 %.
    _shown += (r - _shown) * (1.0f - std::exp(-14.0f * delta));
    // On a heal the chip jumps to the new ratio while the bar is still catching up, so the pale
    // strip briefly marks the gain; after a hit it marks the loss.
    if (r > _chip)
        _chip = r;
    else
        _chip += (r - _chip) * (1.0f - std::exp(-2.5f * delta));
}

void PlayerPanel::on_frame(double delta) {
    advance(float(delta));
    queue_redraw();
}

void PlayerPanel::on_draw() {
    if (!m || !m->player) return;
    const Unit& p = *m->player;
    int team = p.team;
    draw_style_box(*UiTheme::box(Color{0.15f, 0.097f, 0.058f, 0.72f}, Color{UiTheme::GOLD.r, UiTheme::GOLD.g,
                                                                           UiTheme::GOLD.b, 0.7f},
                                 18, 2, 0),
                   Rect2{Vec2(0.0f), Vec2(232.0f, 56.0f)});
    Vec2 badge(28.0f, 28.0f);
    if (p.kit && p.kit->has_special) {
        float k = p.kit->special_ready();
        HudPaint::progress(*this, badge, 25.0f, k, 4.0f, Color::hex(k >= 1.0f ? "8fd0ff" : "4a6a8a"));
    }
    UiDraw::class_icon(*this, badge, 21.0f, p.cls, p.upgraded, team);
    Rect2 bar{Vec2(60.0f, 22.0f), Vec2(160.0f, 13.0f)};
    draw_rect(Rect2{bar.position - Vec2(2.0f), bar.size + Vec2(4.0f)}, UiTheme::INK);
    draw_rect(bar, Color{0.2f, 0.12f, 0.14f, 1.0f});
    // The health is painted over the chip, so just the part of the chip beyond it stays visible:
    // with _chip at 0.8 and _shown at 0.5 that is the stretch from 80 to 128 px.
    draw_rect(Rect2{bar.position, Vec2(160.0f * std::clamp(_chip, 0.0f, 1.0f), 13.0f)}, Color::hex("fff1c9"));
    float s = std::clamp(_shown, 0.0f, 1.0f);
    Color hp = Color::hex("6fd36a").lerp(Color::hex("e84a3a"), 1.0f - s);
    draw_rect(Rect2{bar.position, Vec2(160.0f * s, 13.0f)}, hp);
    draw_rect(Rect2{bar.position, Vec2(160.0f * s, 4.0f)}, Color{1, 1, 1, 0.3f});
    Vec2 item(250.0f, 28.0f);
    switch (p.carry) {
    case Defs::Carry::EGG:
        UiDraw::egg(*this, item, 24.0f, m->other(team));
        break;
    case Defs::Carry::SHARD:
        UiDraw::shard(*this, item, 20.0f);
        break;
    case Defs::Carry::LOG:
        UiDraw::wood(*this, item, 20.0f);
        break;
    case Defs::Carry::ORE:
        UiDraw::ore(*this, item, 18.0f);
        break;
    default:
        break;
    }
    bool tinker = p.cls == Defs::Cls::TINKER;
    // What follows is the stock panel: a tinker sees it anywhere, other classes only inside their
    // own castle, which takes a map to test.
    if (!tinker && !(m->map && m->map->is_inside_castle(team, p.global_position()))) return;
    if (team >= int(m->teams.size())) return;
    const TeamState& ts = *m->teams[size_t(team)];
    draw_style_box(*UiTheme::box(Color{0.15f, 0.097f, 0.058f, 0.6f}, {0, 0, 0, 0}, 14, 0, 0),
                   Rect2{Vec2(0.0f, 62.0f), Vec2(tinker ? 250.0f : 120.0f, 40.0f)});
    auto num = [this](Vec2 at, int v) {
        HudPaint::text(*this, at, std::to_string(v), 18, Color{1, 1, 1, 1}, false, 4, UiTheme::INK);
    };
    UiDraw::wood(*this, Vec2(20.0f, 82.0f), 18.0f);
    num(Vec2(34.0f, 89.0f), ts.wood);
    UiDraw::ore(*this, Vec2(70.0f, 82.0f), 16.0f);
    num(Vec2(84.0f, 89.0f), ts.ore);
    if (!tinker || !m->level) return;
    float x = 112.0f;
    for (Defs::Cls cls : Defs::PLAYABLE_CLASSES) {
        // A class without a rack still gets its icon, drawn as not upgraded, so each class keeps
        // its place in the row.
        const WeaponRack* rack = m->team_rack(team, cls);
        bool up = rack && rack->is_upgraded();
        Vec2 c(x + 12.0f, 82.0f);
        UiDraw::class_icon(*this, c, 11.0f, cls, up, team);
        if (rack && !up && rack->progress() > 0.0f)
            HudPaint::progress(*this, c, 14.0f, rack->progress(), 2.5f, Color::hex(Defs::GOLD));
        x += 27.0f;
    }
}
