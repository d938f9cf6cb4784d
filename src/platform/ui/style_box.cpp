/*
 * Works out a box's margins, the least size they need and the rectangle left for content, with
 * negative margins replaced by the subclass's default.
 */
#include "platform/ui/style_box.h"

namespace plat {

float StyleBox::content_margin(Side side) const {
    float m = _content_margin[size_t(side)];
    return m >= 0.0f ? m : _default_margin(side);
}

Vec2 StyleBox::minimum_size() const {
    return Vec2(content_margin(Side::LEFT) + content_margin(Side::RIGHT),
                content_margin(Side::TOP) + content_margin(Side::BOTTOM));
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    Vec2 lt(content_margin(Side::LEFT), content_margin(Side::TOP));
    // A rectangle smaller than the margins gives a content size of 0, never a negative one.
    return Rect2{rect.position + lt, glm::max(Vec2(0.0f), rect.size - minimum_size())};
}

} // namespace plat
