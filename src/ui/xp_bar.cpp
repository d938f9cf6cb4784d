/*
 * Draws a dark framed track, a gold fill and a centred, outlined caption, in that order so that
 * each covers the one before.
 */
#include "ui/xp_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_theme.h"

XpBar::XpBar() : plat::Control("XpBar") {
    set_custom_minimum_size(plat::Vec2(300.0f, 34.0f));
}

void XpBar::on_draw() {
    const float w = size().x;
    const plat::Color gold_half{UiTheme::GOLD.r, UiTheme::GOLD.g, UiTheme::GOLD.b, 0.5f};
    draw_style_box(*UiTheme::box(plat::Color{0.0f, 0.0f, 0.0f, 0.5f}, gold_half, 13, 2),
                   plat::Rect2{plat::Vec2(0.0f, 4.0f), plat::Vec2(w, 26.0f)});
    // std::clamp would let NaN through, so a ratio that is not finite is drawn as empty.
    const float r = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
    // The fill keeps 3 units free at either end: width 300 at ratio 0.5 gives 294 * 0.5 = 147.
    const float fill = std::max(0.0f, (w - 6.0f) * r);
    if (fill > 4.0f)
        draw_style_box(*UiTheme::box(UiTheme::GOLD, plat::Color{0, 0, 0, 0}, 10),
                       plat::Rect2{plat::Vec2(3.0f, 7.0f), plat::Vec2(fill, 20.0f)});
    const auto font = UiTheme::font(true);
    const plat::Vec2 at((w - font->string_width(caption, 15)) * 0.5f, 23.0f);
    draw_string_outline(*font, at, caption, plat::HorizontalAlignment::LEFT, -1.0f, 15, 5, UiTheme::INK);
    draw_string(*font, at, caption, plat::HorizontalAlignment::LEFT, -1.0f, 15, plat::Color{1, 1, 1, 1});
}
