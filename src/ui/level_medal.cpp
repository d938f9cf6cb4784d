/*
 * Paints one medal from the public level and locked fields. on_draw works out every measure from
 * the control's current size, so the medal can be resized freely; at the minimum of 62 by 62 the
 * radius is 29.
 */
#include "ui/level_medal.h"

#include <algorithm>
#include <string>

#include "ui/icon_art.h"
#include "ui/ui_theme.h"

LevelMedal::LevelMedal() : plat::Control("LevelMedal") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size(plat::Vec2(62.0f, 62.0f));
    set_v_size_flags(SHRINK_CENTER);
}

void LevelMedal::on_draw() {
    const plat::Vec2 c = size() * 0.5f;
    const float r = std::min(size().x, size().y) * 0.5f - 2.0f;
    if (r <= 0.0f) return;
    if (locked) {
        draw_circle(c, r, UiTheme::INK);
        draw_circle(c, r - 3.0f, plat::Color{0.36f, 0.32f, 0.30f, 1.0f});
        IconArt::draw(*this, "menu:lock", c, 1.25f * r);
        return;
    }
    // Painted back to front: a shadow 2 px lower, the ink rim, then two gold discs, so the order
    // of these calls matters.
    draw_circle(c + plat::Vec2(0.0f, 2.0f), r, UiTheme::INK);
    draw_circle(c, r, UiTheme::INK);
    draw_circle(c, r - 3.0f, plat::Color::hex("e8a52a"));
    draw_circle(c - plat::Vec2(0.0f, 1.5f), r - 6.0f, plat::Color::hex("ffd45c"));
    draw_arc(c, r - 9.0f, 1.1f * plat::PI, 1.6f * plat::PI, 12, plat::Color{1.0f, 1.0f, 1.0f, 0.6f}, 3.0f,
             true);
    const int s = int(1.05f * r);
    const auto font = UiTheme::font(true);
    const std::string text = std::to_string(level);
    // The y is the text's baseline: at radius 29 the font size is 30 and the baseline lies 10.8 px
    // below the centre.
    const plat::Vec2 at(c.x - font->string_width(text, s) * 0.5f, c.y + 0.36f * float(s));
    draw_string_outline(*font, at, text, plat::HorizontalAlignment::LEFT, -1.0f, s, 6, UiTheme::INK);
    draw_string(*font, at, text, plat::HorizontalAlignment::LEFT, -1.0f, s, plat::Color::hex("fff8e0"));
}
