#pragma once

#include <string_view>

#include "platform/math/math.h"
#include "platform/ui/canvas_item.h"

// Drawing pieces the match display's widgets share: progress arcs from 12 o'clock, stars, diamonds and
// outlined texts in the bold display font.
struct HudPaint {
    // A full ring of radius r, `width` wide.
    static void ring(plat::CanvasItem& ci, plat::Vec2 c, float r, float width, const plat::Color& color);
    // An arc from 12 o'clock clockwise through 360° × fraction (nothing at 0).
    static void progress(plat::CanvasItem& ci, plat::Vec2 c, float r, float fraction, float width,
                         const plat::Color& color);
    // A five-pointed star, first point up.
    static void star(plat::CanvasItem& ci, plat::Vec2 c, float outer, float inner, const plat::Color& color);
    static void diamond(plat::CanvasItem& ci, plat::Vec2 c, float half_w, float half_h, const plat::Color& color);
    // Text on a baseline, centred on x or starting at x; an outline of `outline` px under it when above 0.
    static void text(plat::CanvasItem& ci, plat::Vec2 at, std::string_view s, int size, const plat::Color& color,
                     bool centred, int outline = 0, const plat::Color& outline_color = plat::Color{0, 0, 0, 1},
                     bool bold = true);
    static float text_width(std::string_view s, int size, bool bold = true);
};
