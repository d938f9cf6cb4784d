#pragma once

#include <array>

#include "platform/math/math.h"

namespace plat {

class CanvasItem;

enum class Side { LEFT, TOP, RIGHT, BOTTOM };

// The drawable background of a control and its content margins (the distances between the control's edges
// and its content). Subclasses draw themselves; shared boxes are handed out as std::shared_ptr.
class StyleBox {
public:
    virtual ~StyleBox() = default;

    // A margin below 0 takes the box's own default (a flat box's border width).
    void set_content_margin(Side side, float margin) { _content_margin[size_t(side)] = margin; }
    void set_content_margin_all(float margin) { _content_margin.fill(margin); }
    float content_margin(Side side) const;
    // Left plus right and top plus bottom.
    Vec2 minimum_size() const;
    // The rectangle that content placed in `rect` may use.
    Rect2 content_rect(const Rect2& rect) const;

    virtual void draw(CanvasItem& item, const Rect2& rect) const = 0;

protected:
    virtual float _default_margin(Side) const { return 0.0f; }

private:
    std::array<float, 4> _content_margin{-1.0f, -1.0f, -1.0f, -1.0f};
};

// Draws nothing; only its margins count.
class StyleBoxEmpty : public StyleBox {
public:
    void draw(CanvasItem&, const Rect2&) const override {}
};

} // namespace plat
