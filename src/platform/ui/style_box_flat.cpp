/*
 * Turns a style box into coloured triangles, working from outlines given as lists of points. An
 * outline is either filled as a fan around its middle or joined to a second outline as a band,
 * whose two edges may differ in colour. The draw call clamps the corner radii once, derives the
 * shadow, border and edge radii from them, and paints back to front: shadow, centre, border, soft
 * edge. One detail value serves the whole call, because a band pairs its two outlines index by
 * index.
 */
#include "platform/ui/style_box_flat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/canvas_item.h"

namespace plat {

namespace {

using Radii = std::array<float, 4>;

// Negative amounts grow the rectangle, which is how the expand margins are applied. The size stops
// at 0: a width of 10 with 6 taken from both sides becomes 0, not -2.
Rect2 inset(const Rect2& r, float l, float t, float rt, float b) {
    Rect2 o{r.position + Vec2(l, t), r.size - Vec2(l + rt, t + b)};
    o.size = glm::max(o.size, Vec2(0.0f));
    return o;
}

// The outline of a rounded rectangle, clockwise on screen from the top-left corner; every corner has
// detail + 1 points, so outlines of the same detail pair up point by point.
std::vector<Vec2> rounded_points(const Rect2& r, const Radii& radii, int detail) {
    std::vector<Vec2> pts;
    pts.reserve(size_t(4 * (detail + 1)));
    const Vec2 centres[4] = {
        r.position + Vec2(radii[0], radii[0]), Vec2(r.end().x - radii[1], r.position.y + radii[1]),
        r.end() - Vec2(radii[2], radii[2]), Vec2(r.position.x + radii[3], r.end().y - radii[3])};
    for (int c = 0; c < 4; ++c) {
        // With y pointing down, growing angles run clockwise: corner 0 starts at PI, pointing
        // left, and sweeps a quarter turn until it points up, where corner 1 takes over.
        float start = PI + float(c) * PI * 0.5f;
        for (int i = 0; i <= detail; ++i) {
            // Divides by detail, so it must be at least 1. A radius of 0 yields detail + 1 equal
            // points, which keeps the point count the same for square corners.
            float a = start + PI * 0.5f * float(i) / float(detail);
            pts.push_back(centres[c] + Vec2(std::cos(a), std::sin(a)) * radii[size_t(c)]);
        }
    }
    return pts;
}

void fill(CanvasItem& item, const std::vector<Vec2>& pts, const Color& color) {
    std::vector<CanvasVertex> v;
    std::vector<uint32_t> idx;
    Vec2 centre(0.0f);
    for (Vec2 p : pts) centre += p;
    centre /= float(pts.size());
    v.push_back({centre, {}, color});
    for (size_t i = 0; i < pts.size(); ++i) {
        // Vertex 0 is the centre, so outline point i sits at index i + 1; the modulo closes the
        // fan from the last point back to the first.
        v.push_back({pts[i], {}, color});
        idx.insert(idx.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % pts.size())});
    }
    item.draw_triangles(v, idx);
}

// The band between two outlines of equal point count.
void ring(CanvasItem& item, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
          const Color& outer_color, const Color& inner_color) {
    std::vector<CanvasVertex> v;
    std::vector<uint32_t> idx;
    size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        v.push_back({outer[i], {}, outer_color});
        v.push_back({inner[i], {}, inner_color});
    }
    for (size_t i = 0; i < n; ++i) {
        // Outer and inner points alternate, so point i has its outer vertex at 2i and its inner
        // one at 2i + 1. Two triangles span each step, and the modulo joins the last step to the
        // first.
        uint32_t a = uint32_t(2 * i), b = uint32_t(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    item.draw_triangles(v, idx);
}

// A radius of 0 stays 0, so growing an outline does not round a square corner: by 1, a radius of 3
// becomes 4.
Radii grown(const Radii& r, float by) {
    Radii o;
    for (size_t i = 0; i < 4; ++i) o[i] = r[i] > 0.0f ? std::max(0.0f, r[i] + by) : 0.0f;
    return o;
}

Color transparent(Color c) {
    // Only alpha changes, so a fade keeps its hue instead of drifting towards black.
    c.a = 0.0f;
    return c;
}

} // namespace

void StyleBoxFlat::draw(CanvasItem& item, const Rect2& rect) const {
    Rect2 r = inset(rect, -expand_margin[0], -expand_margin[1], -expand_margin[2], -expand_margin[3]);
    if (r.size.x <= 0.0f || r.size.y <= 0.0f) return;
    int detail = std::clamp(corner_detail, 1, 32);

    // Corner radii may not overlap: scale them down together when two would meet.
    Radii radii;
    for (size_t i = 0; i < 4; ++i) radii[i] = std::max(0.0f, corner_radius[i]);
    // One factor for all corners keeps their proportions: radii of 30 and 30 on a side of 40 give
    // 40 / 60, so both become 20.
    float f = 1.0f;
    auto limit = [&](float a, float b, float side) {
        if (a + b > side && a + b > 0.0f) f = std::min(f, side / (a + b));
    };
    limit(radii[0], radii[1], r.size.x);
    limit(radii[3], radii[2], r.size.x);
    limit(radii[0], radii[3], r.size.y);
    limit(radii[1], radii[2], r.size.y);
    for (float& x : radii) x *= f;

    if (shadow_color.a > 0.0f && (shadow_size > 0.0f || shadow_offset != Vec2(0.0f))) {
        Rect2 s{r.position + shadow_offset, r.size};
        auto inner = rounded_points(s, radii, detail);
        fill(item, inner, shadow_color);
        if (shadow_size > 0.0f) {
            Radii sr;
            // Adds the size directly instead of calling grown(), so the shadow's outer edge is
            // rounded even around square corners.
            for (size_t i = 0; i < 4; ++i) sr[i] = radii[i] + shadow_size;
            ring(item, rounded_points(s.grown(shadow_size), sr, detail), inner, transparent(shadow_color),
                 shadow_color);
        }
    }

    float aa = anti_aliased ? std::max(0.0f, anti_aliasing_size) : 0.0f;
    // Pulls the outline in by half the edge width; the last band then grows it by the full width,
    // so a width of 1 fades from 0.5 inside the nominal edge to 0.5 outside.
    Rect2 outer_rect = aa > 0.0f ? r.grown(-aa * 0.5f) : r;
    Radii outer_radii = grown(radii, -aa * 0.5f);
    bool has_border = border_color.a > 0.0f && (border_width[0] > 0 || border_width[1] > 0 ||
                                                border_width[2] > 0 || border_width[3] > 0);
    if (!has_border && !(draw_center && bg_color.a > 0.0f)) return;

    auto outer = rounded_points(outer_rect, outer_radii, detail);
    Rect2 inner_rect = inset(outer_rect, border_width[0], border_width[1], border_width[2], border_width[3]);
    // A corner loses the wider of its two adjoining borders: radius 8 beside widths 2 and 4 leaves
    // 4. At 0 the inner corner is square.
    Radii inner_radii = {
        std::max(0.0f, outer_radii[0] - std::max(border_width[0], border_width[1])),
        std::max(0.0f, outer_radii[1] - std::max(border_width[2], border_width[1])),
        std::max(0.0f, outer_radii[2] - std::max(border_width[2], border_width[3])),
        std::max(0.0f, outer_radii[3] - std::max(border_width[0], border_width[3])),
    };
    auto inner = has_border ? rounded_points(inner_rect, inner_radii, detail) : outer;
    if (draw_center && bg_color.a > 0.0f && inner_rect.size.x > 0.0f && inner_rect.size.y > 0.0f)
        fill(item, inner, bg_color);
    if (has_border) ring(item, outer, inner, border_color, border_color);
    if (aa > 0.0f) {
        Color edge = has_border ? border_color : bg_color;
        ring(item, rounded_points(outer_rect.grown(aa), grown(outer_radii, aa), detail), outer,
             transparent(edge), edge);
    }
}

} // namespace plat
