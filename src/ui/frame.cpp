/*
 * Paints a panel from flat boxes laid over one another, with seams, a line and rivets on top. The
 * constructor prepares the boxes and margins once; draw fits them to the given rectangle, each
 * layer further in than the one it covers.
 */
#include "ui/frame.h"

#include "platform/ui/canvas_item.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Rect2;
using plat::Side;
using plat::Vec2;

namespace {

Rect2 shrunk(const Rect2& r, float by) {
    return Rect2{r.position + Vec2(by), r.size - Vec2(2.0f * by)};
}

} // namespace

Frame::Frame() {
    const Color clear{0, 0, 0, 0};
    _outer = UiTheme::box(UiTheme::INK, clear, 24, 0, 0);
    _rim = UiTheme::box(Color::hex("a8733a"), Color::hex("e0aa62"), 21, 0, 0);
    // The other sides keep width 0, so the light border shows along the top alone.
    _rim->border_width[size_t(Side::TOP)] = 2.0f; // a lighter top edge
    _body = UiTheme::box(UiTheme::PANEL, clear, 16, 0, 0);
    Color line = UiTheme::GOLD;
    line.a = 0.28f;
    _line = UiTheme::box(clear, line, 12, 2, 0);
    _shadow = UiTheme::box(Color{0, 0, 0, 0.35f}, clear, 26, 0, 0);
    set_content_margin(Side::LEFT, 26);
    set_content_margin(Side::RIGHT, 26);
    set_content_margin(Side::TOP, 18);
    set_content_margin(Side::BOTTOM, 24);
}

void Frame::draw(plat::CanvasItem& item, const Rect2& r) const {
    _shadow->draw(item, Rect2{r.position + Vec2(0.0f, 10.0f), r.size});
    _outer->draw(item, r);
    _rim->draw(item, shrunk(r, 3.0f));
    Rect2 body = shrunk(r, 11.0f);
    _body->draw(item, body);
    // Plank seams, a dark groove with a faint light edge beside it.
    const Color groove{0, 0, 0, 0.16f}, edge{1.0f, 0.85f, 0.6f, 0.035f};
    float top = body.position.y + 14.0f, height = body.size.y - 28.0f;
    // Seams start 96 into the body, repeat every 112 and stop 40 short of its right edge: a panel
    // 400 wide has a body of 378 and seams at 96, 208 and 320. A body 28 high or less gets none.
    for (float x = body.position.x + 96.0f; x < body.end().x - 40.0f && height > 0.0f; x += 112.0f) {
        item.draw_rect(Rect2{Vec2(x, top), Vec2(2.0f, height)}, groove);
        item.draw_rect(Rect2{Vec2(x + 2.0f, top), Vec2(1.0f, height)}, edge);
    }
    _line->draw(item, shrunk(body, 6.0f));
    // Either side being too short is enough to leave out the rivets.
    if (r.size.x < 200.0f || r.size.y < 120.0f) return;
    const Color brass = Color::hex("f0c77a"), shine = Color::hex("fff4d0");
    for (Vec2 c : {r.position + Vec2(7.0f, 7.0f), Vec2(r.end().x - 7.0f, r.position.y + 7.0f),
                   Vec2(r.position.x + 7.0f, r.end().y - 7.0f), r.end() - Vec2(7.0f, 7.0f)}) {
        item.draw_circle(c + Vec2(0.0f, 1.0f), 5.0f, UiTheme::INK);
        item.draw_circle(c, 4.0f, brass);
        item.draw_circle(c - Vec2(1.2f, 1.2f), 1.4f, shine);
    }
}
