/*
 * Paints six small pictures onto a canvas and keeps no state between calls. Each main entry builds
 * a text key, asks IconArt to draw it with a side of the size argument times a fixed factor, and
 * on a false result calls its plain_ twin with the same centre and size. The twins measure in
 * fractions of that size and paint back to front, so the order of their draw calls decides what
 * covers what.
 */
#include "ui/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/icon_art.h"

using plat::Color;
using plat::Vec2;

namespace {

using plat::PI;

const Color OUTLINE = Color::hex(Defs::OUTLINE);
const Color CREAM = Color::hex("fbeed0");
const Color WOOD = Color::hex("c08a52");

Color alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Team numbers index the colour tables and go into icon keys, so an out-of-range one is pulled to
// the nearest end: -1 becomes 0 and MAX_TEAMS becomes MAX_TEAMS - 1.
int clamp_team(int team) {
    return std::clamp(team, 0, Defs::MAX_TEAMS - 1);
}

void arc(plat::CanvasItem& ci, Vec2 centre, float r, float from, float to, int points, const Color& c, float w) {
    ci.draw_arc(centre, r, from, to, points, c, w, true);
}

// Turns offsets given in units of `scale` into canvas points: with c = (100, 100) and scale 20,
// the offset (0.3, -0.3) lands at (106, 94).
std::vector<Vec2> placed(Vec2 c, float scale, std::initializer_list<Vec2> offsets) {
    std::vector<Vec2> out;
    for (Vec2 o : offsets) out.push_back(c + o * scale);
    return out;
}

// Scales about c, not about the polygon's own middle, so c has to lie inside the points for the
// larger copy to show as a rim on every side.
std::vector<Vec2> grown(Vec2 c, const std::vector<Vec2>& pts, float factor) {
    std::vector<Vec2> out;
    for (Vec2 p : pts) out.push_back(c + (p - c) * factor);
    return out;
}

} // namespace

void UiDraw::egg(plat::CanvasItem& ci, Vec2 c, float h, int team, float glow) {
    team = clamp_team(team);
    Color vein = Color::hex(Defs::EGG_VEIN[size_t(team)]);
    // The discs go down before the icon so that they stay behind it. At h = 100 they reach 72 and
    // 55 from the centre, past the egg's half height of 50.
    if (glow > 0.0f) {
        ci.draw_circle(c, 0.72f * h, alpha(vein, 0.22f * glow));
        ci.draw_circle(c, 0.55f * h, alpha(vein, 0.2f * glow));
    }
    if (!IconArt::draw(ci, "egg:" + std::to_string(team), c, EGG_SIDE * h)) plain_egg(ci, c, h, team, glow);
}

void UiDraw::plain_egg(plat::CanvasItem& ci, Vec2 c, float h, int team, float glow) {
    team = clamp_team(team);
    Color vein = Color::hex(Defs::EGG_VEIN[size_t(team)]);
    // EMBER takes a body colour of its own here instead of its EGG_BODY entry; its veins still
    // come from the table.
    Color body = team == int(Defs::Team::EMBER) ? Color::hex("6a3326") : Color::hex(Defs::EGG_BODY[size_t(team)]);
    std::vector<Vec2> pts;
    // Walks an ellipse in 28 steps and narrows its two halves differently, which gives the egg
    // shape: at h = 100 the half width is about 30 on the negative-y side and 35 on the other,
    // with a half height of 50.
    for (int i = 0; i < 28; ++i) {
        float a = 2.0f * PI * float(i) / 28.0f, y = std::sin(a);
        float squeeze = y < 0.0f ? 0.78f : 0.92f;
        pts.push_back(c + Vec2(std::cos(a) * 0.38f * h * squeeze, y * 0.5f * h));
    }
    // The order matters: the glow disc tints the rim, and the body then covers the disc's middle,
    // leaving the light only around the body.
    ci.draw_colored_polygon(grown(c, pts, 1.12f), OUTLINE);
    if (glow > 0.0f) ci.draw_circle(c, 0.7f * h, alpha(vein, 0.25f * glow));
    ci.draw_colored_polygon(pts, body);
    arc(ci, c + Vec2(0.0f, 0.05f * h), 0.26f * h, 1.1f * PI, 1.9f * PI, 10, vein, std::max(1.5f, 0.07f * h));
    arc(ci, c + Vec2(0.0f, 0.22f * h), 0.2f * h, 0.1f * PI, 0.9f * PI, 10, vein, std::max(1.5f, 0.06f * h));
    ci.draw_circle(c + Vec2(-0.12f * h, -0.22f * h), 0.07f * h, Color{1, 1, 1, 0.7f});
}

void UiDraw::rune(plat::CanvasItem& ci, Vec2 c, float r, Defs::Rune rune_id) {
    int id = int(rune_id);
    if (!IconArt::draw(ci, "rune:" + std::to_string(id), c, DISC_SIDE * r)) plain_rune(ci, c, r, rune_id);
}

void UiDraw::plain_rune(plat::CanvasItem& ci, Vec2 c, float r, Defs::Rune rune_id) {
    int id = int(rune_id);
    // The range check guards the table lookup; an id outside the table gets white.
    Color k = (id >= 0 && id < Defs::RUNE_COUNT) ? Color::hex(Defs::RUNE_COLOR[size_t(id)]) : Color{1, 1, 1, 1};
    ci.draw_circle(c, 1.08f * r, OUTLINE);
    ci.draw_circle(c, r, Color::hex("3a2d3e"));
    arc(ci, c, 0.86f * r, 0.0f, 2.0f * PI, 32, k, std::max(2.0f, 0.12f * r));
    float w = line_width(r);
    switch (rune_id) {
    case Defs::Rune::STONE:
        ci.draw_colored_polygon(placed(c, r, {{-0.45f, 0.35f}, {-0.2f, -0.4f}, {0.3f, -0.3f}, {0.45f, 0.35f}}), k);
        break;
    case Defs::Rune::FIRE:
        ci.draw_colored_polygon(
            placed(c, r, {{0.0f, -0.55f}, {0.35f, 0.1f}, {0.15f, 0.45f}, {-0.15f, 0.45f}, {-0.35f, 0.1f}}), k);
        break;
    case Defs::Rune::FROST:
        // Three full lines through the centre, 60 degrees apart, make a star of six arms, each 0.5
        // r long.
        for (float deg : {0.0f, 60.0f, 120.0f}) {
            Vec2 d(std::cos(deg * PI / 180.0f), std::sin(deg * PI / 180.0f));
            ci.draw_line(c - d * 0.5f * r, c + d * 0.5f * r, k, w, true);
        }
        break;
    case Defs::Rune::WIND:
        arc(ci, c + Vec2(0.0f, -0.12f * r), 0.32f * r, PI, 2.0f * PI + 0.6f, 12, k, w);
        ci.draw_line(c + Vec2(-0.5f, 0.15f) * r, c + Vec2(0.4f, 0.15f) * r, k, w, true);
        ci.draw_line(c + Vec2(-0.35f, 0.38f) * r, c + Vec2(0.2f, 0.38f) * r, k, w, true);
        break;
    case Defs::Rune::ILLUSION:
        arc(ci, c, 0.4f * r, 0.0f, 2.0f * PI, 20, k, w);
        ci.draw_circle(c, 0.14f * r, k);
        break;
    default:
        ci.draw_line(c + Vec2(-0.3f * r, 0.0f), c + Vec2(0.3f * r, 0.0f), alpha(k, 0.5f), w, true);
        break;
    }
}

void UiDraw::wood(plat::CanvasItem& ci, Vec2 c, float s) {
    if (!IconArt::draw(ci, "wood", c, WOOD_SIDE * s)) plain_wood(ci, c, s);
}

void UiDraw::plain_wood(plat::CanvasItem& ci, Vec2 c, float s) {
    // Two logs, one above the other. At s = 100 their centres sit at -21 and 21 and each outline
    // is 34 high, which leaves a gap of 8 between them.
    for (float dy : {-0.21f, 0.21f}) {
        Vec2 lc = c + Vec2(0.0f, dy * s);
        ci.draw_rect(plat::Rect2{lc - Vec2(0.5f * s, 0.17f * s), Vec2(s, 0.34f * s)}, OUTLINE);
        ci.draw_rect(plat::Rect2{lc - Vec2(0.45f * s, 0.12f * s), Vec2(0.9f * s, 0.24f * s)}, Color::hex("a8703e"));
        ci.draw_circle(lc + Vec2(0.42f * s, 0.0f), 0.14f * s, Color::hex("e2b77c"));
    }
}

void UiDraw::ore(plat::CanvasItem& ci, Vec2 c, float s) {
    if (!IconArt::draw(ci, "ore", c, STONE_SIDE * s)) plain_ore(ci, c, s);
}

void UiDraw::plain_ore(plat::CanvasItem& ci, Vec2 c, float s) {
    auto rock = placed(c, s, {{-0.5f, 0.3f}, {-0.3f, -0.25f}, {0.1f, -0.45f}, {0.5f, -0.05f}, {0.35f, 0.35f}});
    ci.draw_colored_polygon(grown(c, rock, 1.15f), OUTLINE);
    ci.draw_colored_polygon(rock, Color::hex("8a8794"));
    ci.draw_colored_polygon(placed(c, s, {{-0.05f, -0.05f}, {0.1f, -0.4f}, {0.25f, -0.02f}}), Color::hex("c79bff"));
}

void UiDraw::shard(plat::CanvasItem& ci, Vec2 c, float s) {
    if (!IconArt::draw(ci, "shard", c, STONE_SIDE * s)) plain_shard(ci, c, s);
}

void UiDraw::plain_shard(plat::CanvasItem& ci, Vec2 c, float s) {
    auto d = placed(c, s, {{0.0f, -0.55f}, {0.3f, 0.0f}, {0.0f, 0.55f}, {-0.3f, 0.0f}});
    ci.draw_colored_polygon(d, Color::hex("aef9ff"));
    // The fill takes the four corners as they are, but the line needs the first corner again at
    // the end, or one side would stay open.
    d.push_back(d.front());
    ci.draw_polyline(d, OUTLINE, 2.0f, true);
}

void UiDraw::class_icon(plat::CanvasItem& ci, Vec2 c, float r, Defs::Cls cls, bool upgraded, int team) {
    team = clamp_team(team);
    // The key names everything the picture depends on besides place and size: class 2, upgraded,
    // for team 1 gives "cls:2:1:1".
    std::string key = "cls:" + std::to_string(int(cls)) + (upgraded ? ":1:" : ":0:") + std::to_string(team);
    if (!IconArt::draw(ci, key, c, DISC_SIDE * r)) plain_class_icon(ci, c, r, cls, upgraded, team);
}

void UiDraw::plain_class_icon(plat::CanvasItem& ci, Vec2 c, float r, Defs::Cls cls, bool upgraded, int team) {
    team = clamp_team(team);
    Color dark = Defs::team_dark(team);
    ci.draw_circle(c, 1.08f * r, OUTLINE);
    ci.draw_circle(c, r, Defs::team_color(team));
    ci.draw_circle(c, 0.82f * r, dark);
    float w = line_width(r);
    auto at = [&](float x, float y) { return c + Vec2(x, y) * r; };
    switch (cls) {
    case Defs::Cls::TINKER:
        ci.draw_line(at(-0.4f, 0.45f), at(0.2f, -0.15f), WOOD, w, true);
        ci.draw_rect(plat::Rect2{at(-0.05f, -0.5f), Vec2(0.55f, 0.35f) * r}, CREAM);
        break;
    case Defs::Cls::KNIGHT:
        ci.draw_line(at(-0.4f, 0.45f), at(0.4f, -0.45f), CREAM, w, true);
        ci.draw_line(at(-0.4f, 0.05f), at(0.0f, 0.45f), Color::hex(Defs::GOLD), w, true);
        break;
    case Defs::Cls::SCOUT:
        arc(ci, at(-0.15f, 0.0f), 0.55f * r, -0.42f * PI, 0.42f * PI, 12, WOOD, w);
        ci.draw_line(at(-0.5f, 0.0f), at(0.5f, 0.0f), CREAM, 0.6f * w, true);
        break;
    case Defs::Cls::MAGE:
        ci.draw_line(at(-0.3f, 0.5f), at(0.15f, -0.2f), WOOD, w, true);
        ci.draw_circle(at(0.22f, -0.3f), 0.25f * r, Color::hex(upgraded ? "8fe4ff" : "ff7a1f"));
        break;
    case Defs::Cls::PRIEST:
        ci.draw_circle(c, 0.45f * r, Color::hex(upgraded ? "b77bff" : "fff2a8"));
        // A second disc in the badge's own ground colour bites a crescent out of the light one;
        // the two colours have to match for the bite to vanish into the ground.
        ci.draw_circle(at(0.18f, -0.08f), 0.38f * r, dark);
        break;
    case Defs::Cls::ROGUE:
        ci.draw_line(at(-0.35f, 0.4f), at(0.3f, -0.35f), CREAM, w, true);
        ci.draw_line(at(-0.45f, 0.15f), at(-0.15f, 0.45f), WOOD, w, true);
        arc(ci, at(0.05f, 0.05f), 0.55f * r, 1.05f * PI, 1.95f * PI, 12, Color{0, 0, 0, 0.55f}, 0.8f * w);
        break;
    default:
        ci.draw_circle(c, 0.3f * r, Color::hex(Defs::SKIN));
        break;
    }
    // Drawn last because it sits on the rim, about 1.02 r from the centre, and has to cover both
    // outline and ground.
    if (upgraded) ci.draw_circle(at(0.72f, -0.72f), 0.26f * r, Color::hex(Defs::GOLD));
}
