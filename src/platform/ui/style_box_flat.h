#pragma once

#include <array>

#include "platform/ui/style_box.h"

namespace plat {

enum class Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };

// A filled, optionally bordered, rounded rectangle with a soft shadow. It draws into the rectangle grown by
// its expand margins; the content margins default to the border widths.
class StyleBoxFlat : public StyleBox {
public:
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> border_width{0, 0, 0, 0};  // by Side
    std::array<float, 4> corner_radius{0, 0, 0, 0}; // by Corner
    int corner_detail = 8;                          // points per rounded corner
    bool anti_aliased = true;
    float anti_aliasing_size = 1.0f;
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0.0f;
    Vec2 shadow_offset{0.0f};
    std::array<float, 4> expand_margin{0, 0, 0, 0}; // by Side

    void set_border_width_all(float w) { border_width.fill(w); }
    void set_corner_radius_all(float r) { corner_radius.fill(r); }
    void set_expand_margin_all(float m) { expand_margin.fill(m); }

    void draw(CanvasItem& item, const Rect2& rect) const override;

protected:
    float _default_margin(Side side) const override { return border_width[size_t(side)]; }
};

} // namespace plat
