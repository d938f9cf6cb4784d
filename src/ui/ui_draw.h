#pragma once

#include <algorithm>

#include "core/defs.h"
#include "platform/math/math.h"
#include "platform/ui/canvas_item.h"

// The six pictures the match display and the title screen show most: a team's egg, a rune, wood, ore,
// a shard and a class badge. Each draws its icon when the art can be made and otherwise a simpler
// vector picture of the same thing, about as large, from discs, arcs, polygons and lines.
struct UiDraw {
    // Icon sides per unit of the size argument, so the icon's main shape matches the vector picture.
    static constexpr float EGG_SIDE = 1.2f;
    static constexpr float DISC_SIDE = 2.32f;
    static constexpr float WOOD_SIDE = 1.25f;
    static constexpr float STONE_SIDE = 1.3f;

    // An egg `h` tall; a glow above 0 lights it with two soft discs in its vein colour.
    static void egg(plat::CanvasItem& ci, plat::Vec2 c, float h, int team, float glow = 0.0f);
    static void rune(plat::CanvasItem& ci, plat::Vec2 c, float r, Defs::Rune rune_id);
    static void wood(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void ore(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void shard(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void class_icon(plat::CanvasItem& ci, plat::Vec2 c, float r, Defs::Cls cls, bool upgraded, int team);

    // The vector pictures drawn when the icon cannot be made (the egg's glow discs are not part of it).
    static void plain_egg(plat::CanvasItem& ci, plat::Vec2 c, float h, int team, float glow = 0.0f);
    static void plain_rune(plat::CanvasItem& ci, plat::Vec2 c, float r, Defs::Rune rune_id);
    static void plain_wood(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void plain_ore(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void plain_shard(plat::CanvasItem& ci, plat::Vec2 c, float s);
    static void plain_class_icon(plat::CanvasItem& ci, plat::Vec2 c, float r, Defs::Cls cls, bool upgraded, int team);

    // The width of a badge's emblem lines and of a rune's glyph lines at radius r.
    static float line_width(float r) { return std::max(2.0f, 0.16f * r); }
};
