#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/image/texture_2d.h"
#include "platform/math/math.h"
#include "platform/ui/canvas_draw_list.h"
#include "platform/ui/font.h"
#include "platform/ui/transform_2d.h"

namespace plat {

class StyleBox;

// A node of the 2D interface that draws itself. Its drawing is recorded once (on_draw and the `draw`
// signal, in its own space) and kept until queue_redraw(); items draw in tree order, children over their
// parent, and the interface composes the recordings each frame. Drawing calls made outside on_draw are
// dropped at the next redraw.
class CanvasItem : public Node {
public:
    CanvasItem() = default;
    explicit CanvasItem(std::string name) : Node(std::move(name)) {}

    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas item above it up to the nearest non-canvas node.
    bool is_visible_in_tree() const;

    // Multiplies this item and its children; self_modulate only this item.
    const Color& modulate() const { return _modulate; }
    void set_modulate(const Color& c);
    const Color& self_modulate() const { return _self_modulate; }
    void set_self_modulate(const Color& c);

    void queue_redraw() { _dirty = true; }
    bool is_redraw_queued() const { return _dirty; }
    // Draws over its siblings: moves to the end of its parent's children.
    void move_to_front();

    // A top-level item ignores its parents' transforms and clips and draws over everything (popups).
    void set_as_top_level(bool on) { _top_level = on; }
    bool is_top_level() const { return _top_level; }

    // The item's own transform in its parent's space, and the product up to the nearest non-canvas node.
    virtual Transform2D local_transform() const { return {}; }
    Transform2D global_transform() const;

    // The nearest canvas item above, or null.
    CanvasItem* parent_item() const;

    // Drawing, in the item's own space. A width below 0 is a 1-pixel line.
    void draw_line(Vec2 from, Vec2 to, const Color& color, float width = -1.0f, bool antialiased = false);
    void draw_polyline(std::span<const Vec2> points, const Color& color, float width = -1.0f,
                       bool antialiased = false);
    // An arc from angle `start` to `end` (radians, from +x towards +y) through `point_count` points.
    void draw_arc(Vec2 center, float radius, float start, float end, int point_count, const Color& color,
                  float width = -1.0f, bool antialiased = false);
    void draw_circle(Vec2 center, float radius, const Color& color);
    void draw_rect(const Rect2& rect, const Color& color, bool filled = true, float width = -1.0f);
    // A simple polygon (convex or not), filled with one colour.
    void draw_colored_polygon(std::span<const Vec2> points, const Color& color,
                              std::span<const Vec2> uvs = {},
                              const std::shared_ptr<const Texture2D>& texture = nullptr);
    // A simple polygon with a colour per point.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors,
                      std::span<const Vec2> uvs = {},
                      const std::shared_ptr<const Texture2D>& texture = nullptr);
    void draw_texture(const std::shared_ptr<const Texture2D>& texture, Vec2 position,
                      const Color& modulate = Color{1, 1, 1, 1});
    // The texture stretched over the rectangle (or repeated when `tile`).
    void draw_texture_rect(const std::shared_ptr<const Texture2D>& texture, const Rect2& rect,
                           bool tile = false, const Color& modulate = Color{1, 1, 1, 1});
    // The `source` part of the texture (in pixels) stretched over the rectangle.
    void draw_texture_rect_region(const std::shared_ptr<const Texture2D>& texture, const Rect2& rect,
                                  const Rect2& source, const Color& modulate = Color{1, 1, 1, 1});
    void draw_style_box(const StyleBox& style, const Rect2& rect);
    // Text with its baseline starting at `position`. With a width above 0 the text is aligned inside
    // [position.x, position.x + width].
    void draw_string(const Font& font, Vec2 position, std::string_view text,
                     HorizontalAlignment alignment = HorizontalAlignment::LEFT, float width = -1.0f,
                     int font_size = 16, const Color& color = Color{1, 1, 1, 1});
    void draw_string_outline(const Font& font, Vec2 position, std::string_view text,
                             HorizontalAlignment alignment = HorizontalAlignment::LEFT, float width = -1.0f,
                             int font_size = 16, int outline_size = 1,
                             const Color& color = Color{1, 1, 1, 1});
    // Text shaped already, as Font::draw_shaped draws it.
    void draw_shaped_text(const Font& font, const ShapedText& text, Vec2 baseline, int font_size,
                          const Color& color, int outline_size = 0, float skew = 0.0f) {
        font.draw_shaped(_commands, text, baseline, font_size, color, outline_size, skew);
    }
    // Raw triangles; indices count from the first vertex.
    void draw_triangles(std::span<const CanvasVertex> vertices, std::span<const uint32_t> indices,
                        const CanvasTexture& texture = {});
    // The texture of an off-screen viewport stretched over the rectangle.
    void draw_viewport(const Viewport3D* viewport, const Rect2& rect,
                       const Color& modulate = Color{1, 1, 1, 1});

    // The recording, redone by redraw() when queued.
    const CanvasDrawList& recording() const { return _commands; }
    void redraw();

    Signal<> draw;
    Signal<> visibility_changed;

protected:
    virtual void on_draw() {}
    virtual void on_visibility_changed() {}

private:
    void _quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color);
    void _thick_polyline(std::span<const Vec2> points, const Color& color, float width, bool closed,
                         bool antialiased);

    bool _visible = true;
    bool _top_level = false;
    bool _dirty = true;
    Color _modulate{1, 1, 1, 1};
    Color _self_modulate{1, 1, 1, 1};
    CanvasDrawList _commands;
};

// Puts the canvas items below it on a layer of its own: layers draw in ascending order of their number,
// above or below the rest of the interface (layer 0).
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1) : _layer(layer) {}
    int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }
    bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }

private:
    int _layer;
    bool _visible = true;
};

} // namespace plat
