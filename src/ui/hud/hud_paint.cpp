/*
 * Stateless drawing helpers that turn a centre, sizes and a colour into arcs, polygons or text on
 * the given canvas item. They keep nothing between calls, so the caller repeats them for each
 * drawing.
 */
#include "ui/hud/hud_paint.h"

#include <array>
#include <cmath>

#include "ui/ui_theme.h"

using plat::Color;
using plat::Vec2;

namespace {
using plat::PI;
// With y pointing down, minus a quarter turn is twelve o'clock.
constexpr float TOP = -PI / 2.0f;
} // namespace

void HudPaint::ring(plat::CanvasItem& ci, Vec2 c, float r, float width, const Color& color) {
    ci.draw_arc(c, r, 0.0f, 2.0f * PI, 48, color, width, true);
}

void HudPaint::progress(plat::CanvasItem& ci, Vec2 c, float r, float fraction, float width, const Color& color) {
    float f = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    if (f <= 0.0f) return;
    // Longer arcs get more points: 0.5 gives 25, while 0.01 would give 1 and is raised to 3.
    int points = std::max(3, int(48.0f * f) + 1);
    ci.draw_arc(c, r, TOP, TOP + 2.0f * PI * f, points, color, width, true);
}

void HudPaint::star(plat::CanvasItem& ci, Vec2 c, float outer, float inner, const Color& color) {
    std::array<Vec2, 10> pts;
    for (int i = 0; i < 10; ++i) {
        // Points lie 36 degrees apart, alternating outer and inner radius from the top.
        float a = TOP + float(i) * PI / 5.0f;
        float r = i % 2 == 0 ? outer : inner;
        pts[size_t(i)] = c + Vec2(std::cos(a), std::sin(a)) * r;
    }
    ci.draw_colored_polygon(pts, color);
}

void HudPaint::diamond(plat::CanvasItem& ci, Vec2 c, float half_w, float half_h, const Color& color) {
    std::array<Vec2, 4> pts = {c + Vec2(0, -half_h), c + Vec2(half_w, 0), c + Vec2(0, half_h), c + Vec2(-half_w, 0)};
    ci.draw_colored_polygon(pts, color);
}

float HudPaint::text_width(std::string_view s, int size, bool bold) { return UiTheme::font(bold)->string_width(s, size); }

void HudPaint::text(plat::CanvasItem& ci, Vec2 at, std::string_view s, int size, const Color& color, bool centred,
                    int outline, const Color& outline_color, bool bold) {
    if (s.empty() || size <= 0) return;
    auto font = UiTheme::font(bold);
    Vec2 p = at;
    // Only x is centred; y is passed on unchanged.
    if (centred) p.x -= font->string_width(s, size) * 0.5f;
    if (outline > 0) {
        Color oc = outline_color;
        // The outline fades along with the text.
        oc.a *= color.a;
        ci.draw_string_outline(*font, p, s, plat::HorizontalAlignment::LEFT, -1.0f, size, outline, oc);
    }
    ci.draw_string(*font, p, s, plat::HorizontalAlignment::LEFT, -1.0f, size, color);
}
