/*
 * Turns an item's drawing calls into triangles and keeps them in the item's own recording,
 * _commands. redraw() empties the recording, then runs on_draw() and the draw signal, whose calls
 * fill it again. Lines, arcs and outlines become strips or quads and polygons are triangulated,
 * while text and style boxes are handed to the font or the style to draw. Positions are stored in
 * the item's own space; global_transform() gives the way out of it. The item's modulate colours
 * are not applied to the recording here.
 */
#include "platform/ui/canvas_item.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/style_box.h"

namespace plat {

namespace {

// Positive when b lies on the side of a that leads from +x towards +y: (1,0) with (0,1) gives 1.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Ear clipping of a simple polygon; returns indices into the points.
std::vector<uint32_t> triangulate(std::span<const Vec2> pts) {
    std::vector<uint32_t> out;
    size_t n = pts.size();
    if (n < 3) return out;
    // Sums to twice the signed area, of which only the sign matters. The square (0,0), (1,0),
    // (1,1), (0,1) gives 2.
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) area += cross(pts[i], pts[(i + 1) % n]);
    std::vector<uint32_t> idx(n);
    // With a positive winding, a convex corner has a positive cross product, which the ear test
    // below relies on. The entries still name the caller's points, so colours and uvs keep
    // matching.
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(area >= 0.0f ? i : n - 1 - i); // make it positive
    // Points on an edge count as inside, so a corner that merely touches a candidate ear also
    // rejects it. The triangle must have positive winding.
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return cross(b - a, p - a) >= 0.0f && cross(c - b, p - b) >= 0.0f && cross(a - c, p - c) >= 0.0f;
    };
    size_t guard = 0;
    // Each pass either removes one corner or leaves the loop, so at most n - 3 ears are cut here.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            // Adding the size before taking 1 away keeps the unsigned index from wrapping below
            // zero at i = 0.
            uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (cross(b - a, c - b) <= 0.0f) continue; // reflex or flat
            bool ear = true;
            for (uint32_t j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                if (inside(pts[j], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate: fan the rest
    }
    // Also emits the last triangle in the normal case, when three corners remain. Five points give
    // two ears and one triangle here, three in all.
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

void CanvasItem::set_visible(bool visible) {
    // The hook and the signal run only on a real change, and after the flag is set, so both see
    // the new state.
    if (_visible == visible) return;
    _visible = visible;
    on_visibility_changed();
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const CanvasItem* c = this; c; c = c->parent_item())
        if (!c->_visible) return false;
    return true;
}

// The stored recording stays valid, because no drawing call here reads this colour.
void CanvasItem::set_modulate(const Color& c) {
    _modulate = c;
}

void CanvasItem::set_self_modulate(const Color& c) {
    _self_modulate = c;
}

void CanvasItem::move_to_front() {
    if (parent()) parent()->move_child(this, -1);
}

CanvasItem* CanvasItem::parent_item() const {
    // The cast gives null both without a parent and for a parent that is not a canvas item, which
    // is what ends the walks up the tree.
    return dynamic_cast<CanvasItem*>(parent());
}

Transform2D CanvasItem::global_transform() const {
    Transform2D t = local_transform();
    if (_top_level) return t;
    for (const CanvasItem* p = parent_item(); p; p = p->parent_item()) {
        // The parent's transform goes on the left, so the item's own is applied first. A top-level
        // ancestor still contributes its own transform before the walk stops, but nothing above it
        // does.
        t = p->local_transform() * t;
        if (p->_top_level) break;
    }
    return t;
}

void CanvasItem::redraw() {
    _commands.clear();
    // Cleared before drawing, so a queue_redraw() made from on_draw() or a draw handler survives
    // and asks for another recording.
    _dirty = false;
    on_draw();
    draw.emit();
}

void CanvasItem::draw_triangles(std::span<const CanvasVertex> vertices, std::span<const uint32_t> indices,
                                const CanvasTexture& texture) {
    _commands.add_triangles(texture, vertices, indices);
}

// The corners must follow one another around the outline, as the two triangles share the diagonal
// from a to c.
void CanvasItem::_quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color) {
    CanvasVertex v[4] = {{a, {}, color}, {b, {}, color}, {c, {}, color}, {d, {}, color}};
    static const uint32_t I[6] = {0, 1, 2, 0, 2, 3};
    _commands.add_triangles({}, v, I);
}

// Builds a ribbon: each point gets a row of vertices across the line, and each segment joins the
// rows of its two ends. Fewer than two points draw nothing.
void CanvasItem::_thick_polyline(std::span<const Vec2> pts, const Color& color, float width, bool closed,
                                 bool antialiased) {
    size_t n = pts.size();
    if (n < 2) return;
    float half = width < 0.0f ? 0.5f : width * 0.5f;
    // Antialiasing adds a band one unit wide on both sides, in which alpha falls to zero.
    float feather = antialiased ? 1.0f : 0.0f;
    // Offsets per point along the mitred normal, limited so sharp turns stay bounded.
    std::vector<Vec2> normals(n);
    // The segment's direction turned by a quarter: (1,0) gives (0,1). Coinciding points give a
    // zero normal instead of a division by zero.
    auto seg_normal = [&](size_t i, size_t j) {
        Vec2 d = pts[j] - pts[i];
        float len = glm::length(d);
        return len > 0.0f ? Vec2(-d.y, d.x) / len : Vec2(0.0f);
    };
    for (size_t i = 0; i < n; ++i) {
        // In a closed line the neighbours wrap around, so the first point is also mitred against
        // the last segment.
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        Vec2 np = has_prev ? seg_normal((i + n - 1) % n, i) : Vec2(0.0f);
        Vec2 nn = has_next ? seg_normal(i, (i + 1) % n) : Vec2(0.0f);
        Vec2 m = !has_prev ? nn : !has_next ? np : np + nn;
        float ml = glm::length(m);
        // The two normals cancel when the line doubles back on itself. There is no middle
        // direction then, so the next segment's normal is used.
        if (ml < 1e-6f) {
            normals[i] = nn;
            continue;
        }
        m /= ml;
        // Dividing by the cosine keeps the ribbon's width constant through a bend. At a right
        // angle the cosine is about 0.707 and the offset grows to 1.414 times half the width; the
        // floor of 0.5 limits it to twice.
        float cosine = glm::dot(m, has_next ? nn : np);
        normals[i] = m / std::max(cosine, 0.5f);
    }
    std::vector<CanvasVertex> v;
    std::vector<uint32_t> idx;
    // Vertices in a row: faded edge, solid edge, solid edge, faded edge, or just the two solid
    // ones. The index step below depends on this count.
    int per = antialiased ? 4 : 2;
    Color clear = with_alpha(color, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = pts[i], nrm = normals[i];
        if (antialiased) {
            v.push_back({p + nrm * (half + feather), {}, clear});
            v.push_back({p + nrm * half, {}, color});
            v.push_back({p - nrm * half, {}, color});
            v.push_back({p - nrm * (half + feather), {}, clear});
        } else {
            v.push_back({p + nrm * half, {}, color});
            v.push_back({p - nrm * half, {}, color});
        }
    }
    // A closed line has one more segment, from the last point back to the first, reached through
    // the modulo below.
    size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        uint32_t a = uint32_t(s * per), b = uint32_t(((s + 1) % n) * per);
        // Each pair of neighbouring vertices in the row makes a strip of two triangles: one strip
        // per segment plain, three antialiased.
        for (int k = 0; k + 1 < per; ++k)
            idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
    _commands.add_triangles({}, v, idx);
}

void CanvasItem::draw_line(Vec2 from, Vec2 to, const Color& color, float width, bool antialiased) {
    Vec2 pts[2] = {from, to};
    _thick_polyline(pts, color, width, false, antialiased);
}

void CanvasItem::draw_polyline(std::span<const Vec2> points, const Color& color, float width,
                               bool antialiased) {
    _thick_polyline(points, color, width, false, antialiased);
}

void CanvasItem::draw_arc(Vec2 center, float radius, float start, float end, int point_count,
                          const Color& color, float width, bool antialiased) {
    // At least two points are needed, as the step below divides by point_count - 1.
    point_count = std::clamp(point_count, 2, 4096);
    std::vector<Vec2> pts(static_cast<size_t>(point_count));
    for (int i = 0; i < point_count; ++i) {
        // Both ends are included: 5 points from 0 to pi lie pi/4 apart.
        float a = start + (end - start) * float(i) / float(point_count - 1);
        pts[size_t(i)] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    // The small tolerance lets a full turn computed in floats still count as full.
    bool full = std::abs(end - start) >= TAU - 1e-4f;
    if (full) pts.pop_back(); // the last point repeats the first: close the ring instead
    _thick_polyline(pts, color, width, full, antialiased);
}

void CanvasItem::draw_circle(Vec2 center, float radius, const Color& color) {
    if (radius <= 0.0f) return;
    // Larger circles get more segments: radius 10 gives 15 + 12 = 27, while radius 100 would give
    // 162 and is held at 128.
    int segments = std::clamp(int(radius * 1.5f) + 12, 12, 128);
    std::vector<CanvasVertex> v;
    std::vector<uint32_t> idx;
    v.push_back({center, {}, color});
    for (int i = 0; i < segments; ++i) {
        float a = TAU * float(i) / float(segments);
        v.push_back({center + Vec2(std::cos(a), std::sin(a)) * radius, {}, color});
        // Vertex 0 is the centre and the rim starts at 1. The modulo joins the last wedge to the
        // first rim vertex: of 27 segments, the last uses 27 and 1.
        idx.insert(idx.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % segments)});
    }
    _commands.add_triangles({}, v, idx);
}

void CanvasItem::draw_rect(const Rect2& r, const Color& color, bool filled, float width) {
    Vec2 a = r.position, b = r.position + Vec2(r.size.x, 0), c = r.end(), d = r.position + Vec2(0, r.size.y);
    if (filled) {
        _quad(a, b, c, d, color);
        return;
    }
    // An outline inside the rectangle's edges.
    float w = width < 0.0f ? 1.0f : width;
    // Opposite bars may meet but not cross: a 10 by 4 rectangle with width 5 gets bars 2 thick.
    w = std::min({w, r.size.x * 0.5f, r.size.y * 0.5f});
    // The top and bottom bars take the full width and the side bars fit between them. No corner is
    // covered twice, which would show with a translucent colour.
    _quad(a, b, b + Vec2(0, w), a + Vec2(0, w), color);
    _quad(d - Vec2(0, w), c - Vec2(0, w), c, d, color);
    _quad(a + Vec2(0, w), a + Vec2(w, w), d + Vec2(w, -w), d - Vec2(0, w), color);
    _quad(b + Vec2(-w, w), b + Vec2(0, w), c - Vec2(0, w), c - Vec2(w, w), color);
}

void CanvasItem::draw_colored_polygon(std::span<const Vec2> points, const Color& color,
                                      std::span<const Vec2> uvs,
                                      const std::shared_ptr<const Texture2D>& texture) {
    std::vector<Color> colors(points.size(), color);
    draw_polygon(points, colors, uvs, texture);
}

void CanvasItem::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors,
                              std::span<const Vec2> uvs, const std::shared_ptr<const Texture2D>& texture) {
    if (points.size() < 3) return;
    std::vector<CanvasVertex> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        v[i].position = points[i];
        // Short inputs are filled up: missing uvs become zero, missing colours repeat the last one
        // given, and no colours at all means white.
        v[i].uv = i < uvs.size() ? uvs[i] : Vec2(0.0f);
        v[i].color = colors.empty() ? Color{1, 1, 1, 1} : colors[std::min(i, colors.size() - 1)];
    }
    // The indices refer to the points in their given order, so they fit the vertices built above
    // one to one.
    std::vector<uint32_t> idx = triangulate(points);
    CanvasTexture tex;
    tex.texture = texture;
    _commands.add_triangles(tex, v, idx);
}

void CanvasItem::draw_texture(const std::shared_ptr<const Texture2D>& texture, Vec2 position,
                              const Color& modulate) {
    if (!texture) return;
    draw_texture_rect(texture, Rect2{position, Vec2(float(texture->width()), float(texture->height()))},
                      false, modulate);
}

void CanvasItem::draw_texture_rect(const std::shared_ptr<const Texture2D>& texture, const Rect2& rect,
                                   bool tile, const Color& modulate) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    if (!tile) {
        draw_texture_rect_region(texture, rect,
                                 Rect2{Vec2(0.0f), Vec2(float(texture->width()), float(texture->height()))},
                                 modulate);
        return;
    }
    Vec2 ts(float(texture->width()), float(texture->height()));
    // Repeats with separate quads and trims the last ones instead of squeezing them. A 64-pixel
    // texture over a width of 150 gives pieces of 64, 64 and 22. The size check above also ensures
    // that each step moves forward.
    for (float y = 0; y < rect.size.y; y += ts.y) {
        for (float x = 0; x < rect.size.x; x += ts.x) {
            Vec2 part = glm::min(ts, rect.size - Vec2(x, y));
            draw_texture_rect_region(texture, Rect2{rect.position + Vec2(x, y), part},
                                     Rect2{Vec2(0.0f), part}, modulate);
        }
    }
}

void CanvasItem::draw_texture_rect_region(const std::shared_ptr<const Texture2D>& texture, const Rect2& rect,
                                          const Rect2& source, const Color& modulate) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
    // Converts pixels to texture coordinates: in a texture 128 wide, a source from 32 to 64
    // becomes 0.25 to 0.5.
    Vec2 inv(1.0f / float(texture->width()), 1.0f / float(texture->height()));
    Vec2 uv0 = source.position * inv, uv1 = source.end() * inv;
    CanvasVertex v[4] = {{rect.position, uv0, modulate},
                         {rect.position + Vec2(rect.size.x, 0), Vec2(uv1.x, uv0.y), modulate},
                         {rect.end(), uv1, modulate},
                         {rect.position + Vec2(0, rect.size.y), Vec2(uv0.x, uv1.y), modulate}};
    static const uint32_t I[6] = {0, 1, 2, 0, 2, 3};
    CanvasTexture tex;
    tex.texture = texture;
    _commands.add_triangles(tex, v, I);
}

void CanvasItem::draw_viewport(const Viewport3D* viewport, const Rect2& rect, const Color& modulate) {
    if (!viewport) return;
    // Render targets are read bottom row first: the top of the rectangle samples v = 1.
    CanvasVertex v[4] = {{rect.position, Vec2(0, 1), modulate},
                         {rect.position + Vec2(rect.size.x, 0), Vec2(1, 1), modulate},
                         {rect.end(), Vec2(1, 0), modulate},
                         {rect.position + Vec2(0, rect.size.y), Vec2(0, 0), modulate}};
    static const uint32_t I[6] = {0, 1, 2, 0, 2, 3};
    CanvasTexture tex;
    // The recording keeps a bare pointer and does not own the viewport, so it must be redone or
    // dropped before the viewport goes away.
    tex.viewport = viewport;
    _commands.add_triangles(tex, v, I);
}

void CanvasItem::draw_style_box(const StyleBox& style, const Rect2& rect) {
    style.draw(*this, rect);
}

namespace {

// With x 10, width 100 and text 40 wide, CENTER starts at 40 and RIGHT at 70. Text wider than the
// space starts left of x in both cases.
float aligned_x(float x, float width, float text_width, HorizontalAlignment alignment) {
    if (width <= 0.0f) return x;
    switch (alignment) {
    case HorizontalAlignment::CENTER:
        return x + (width - text_width) * 0.5f;
    case HorizontalAlignment::RIGHT:
        return x + width - text_width;
    default:
        return x;
    }
}

} // namespace

void CanvasItem::draw_string(const Font& font, Vec2 position, std::string_view text,
                             HorizontalAlignment alignment, float width, int font_size, const Color& color) {
    // Shaping comes first because the alignment needs the text's measured width.
    const ShapedText& shaped = font.shape(text, font_size);
    position.x = aligned_x(position.x, width, shaped.width, alignment);
    font.draw_shaped(_commands, shaped, position, font_size, color);
}

void CanvasItem::draw_string_outline(const Font& font, Vec2 position, std::string_view text,
                                     HorizontalAlignment alignment, float width, int font_size,
                                     int outline_size, const Color& color) {
    // The outline is a recording step of its own. To lie under the text it must be drawn before
    // draw_string, since batches on a layer draw in the order they were added.
    if (outline_size <= 0) return;
    const ShapedText& shaped = font.shape(text, font_size);
    position.x = aligned_x(position.x, width, shaped.width, alignment);
    font.draw_shaped(_commands, shaped, position, font_size, color, outline_size);
}

} // namespace plat
