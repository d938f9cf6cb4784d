/*
 * Sizes a button around its first child control and lays that child out on the face.
 */
#include "ui/card_button.h"

#include <algorithm>

using plat::Rect2;
using plat::Vec2;

plat::Control* CardButton::content() const {
    auto kids = child_controls();
    return kids.empty() ? nullptr : kids.front();
}

bool CardButton::is_sunk() const {
    DrawMode m = draw_mode();
    return m == DrawMode::PRESSED || m == DrawMode::HOVER_PRESSED;
}

Vec2 CardButton::get_minimum_size() const {
    Vec2 m = Button::get_minimum_size();
    if (plat::Control* c = content()) m = glm::max(m, c->combined_minimum_size() + Vec2(2 * SIDE, TOP + BOTTOM));
    return m;
}

void CardButton::sort_children() {
    plat::Control* c = content();
    if (!c) return;
    float sink = is_sunk() ? SINK : 0.0f;
    // The height is the same in both states, so content only moves: in a button 100 high it stays
    // 83 high and goes from 6 to 9.
    fit_child_in_rect(*c, Rect2{Vec2(SIDE, TOP + sink), size() - Vec2(2 * SIDE, TOP + BOTTOM)});
}
