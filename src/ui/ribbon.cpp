/*
 * Sizes a banner to fit its text, then draws the panel and the outlined text centred across it.
 */
#include "ui/ribbon.h"

#include <cmath>

#include "ui/icon_art.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

Ribbon::Ribbon(std::string text, int font_size) : _text(std::move(text)), _font_size(font_size) {
    set_mouse_filter(MouseFilter::IGNORE);
    float w = std::ceil(UiTheme::font(true)->string_width(_text, _font_size));
    set_custom_minimum_size(Vec2(w + 120.0f, 60.0f));
}

void Ribbon::on_draw() {
    IconArt::draw_panel(*this, "ribbon", Rect2{Vec2(0.0f), size()});
    if (_text.empty()) return;
    auto font = UiTheme::font(true);
    float w = font->string_width(_text, _font_size);
    // Height 60 and font size 30 put y at 25 + 10.8 = 35.8.
    Vec2 at((size().x - w) / 2.0f, (size().y - 10.0f) / 2.0f + 0.36f * float(_font_size));
    // The outline goes first so that the lighter text lies on top of it.
    draw_string_outline(*font, at, _text, plat::HorizontalAlignment::LEFT, -1.0f, _font_size, 9, UiTheme::INK);
    draw_string(*font, at, _text, plat::HorizontalAlignment::LEFT, -1.0f, _font_size, Color::hex("fff4d8"));
}
