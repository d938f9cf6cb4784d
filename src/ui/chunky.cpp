/*
 * Builds a button face from four flat boxes and paints them back to front: shadow, lip, face,
 * gloss. The sink and depth chosen in make place the boxes in draw and also set the content
 * margins.
 */
#include "ui/chunky.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas_item.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Rect2;
using plat::Side;
using plat::Vec2;

std::shared_ptr<Chunky> Chunky::make(const Color& face, const Color& lip, bool pressed, float gloss) {
    auto c = std::make_shared<Chunky>();
    c->_sink = pressed ? float(DEPTH - 2) : 0.0f;
    // Sink and depth add up to 5 in both states, 0 + 5 or 3 + 2, so the face keeps its height and
    // the margins their sum when pressed.
    c->_depth = pressed ? 2.0f : float(DEPTH);
    const Color clear{0, 0, 0, 0};
    c->_shadow = UiTheme::box(Color{0, 0, 0, pressed ? 0.0f : 0.3f}, clear, 16, 0, 0);
    c->_lip = UiTheme::box(lip, UiTheme::INK, 16, 3, 0);
    c->_face = UiTheme::box(face, UiTheme::INK, 16, 3, 0);
    c->_gloss = UiTheme::box(Color{1, 1, 1, gloss}, clear, 10, 0, 0);
    // A see-through face gets half-transparent borders, or the ink would frame nothing.
    if (face.a < 0.9f) {
        Color soft = UiTheme::INK;
        soft.a = 0.5f;
        c->_lip->border_color = soft;
        c->_face->border_color = soft;
    }
    c->set_content_margin(Side::LEFT, 18);
    c->set_content_margin(Side::RIGHT, 18);
    c->set_content_margin(Side::TOP, 7 + c->_sink);
    c->set_content_margin(Side::BOTTOM, 7 + c->_depth);
    return c;
}

void Chunky::draw(plat::CanvasItem& item, const Rect2& r) const {
    Rect2 face{Vec2(r.position.x, r.position.y + _sink), Vec2(r.size.x, r.size.y - _sink - _depth)};
    // Too low for a face: nothing at all is drawn.
    if (face.size.y < 8.0f) return;
    if (_shadow->bg_color.a > 0.0f)
        _shadow->draw(item, Rect2{face.position + Vec2(3.0f, _depth + 4.0f), face.size});
    _lip->draw(item, Rect2{face.position + Vec2(0.0f, _depth), face.size});
    _face->draw(item, face);
    if (_gloss->bg_color.a > 0.0f) {
        Rect2 g{face.position + Vec2(9.0f, 5.0f), Vec2(face.size.x - 18.0f, std::min(0.3f * face.size.y, 16.0f))};
        if (g.size.x > 10.0f && g.size.y > 3.0f) {
            // A copy, because draw is const and the radius depends on the size: a face 40 high has
            // a gloss 12 high with radius 6.
            plat::StyleBoxFlat gloss = *_gloss;
            gloss.set_corner_radius_all(std::floor(std::min(10.0f, g.size.y / 2.0f)));
            gloss.draw(item, g);
        }
    }
}
