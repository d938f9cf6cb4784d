/*
 * Loads the image once when constructed; on_frame then advances a clock and asks for a redraw, and
 * on_draw derives the bob from that clock.
 */
#include "ui/logo.h"

#include <cmath>

#include "core/defs.h"
#include "platform/core/files.h"
#include "platform/image/image.h"
#include "ui/ui_theme.h"

Logo::Logo() : plat::Control("Logo") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size(plat::Vec2(900.0f, HEIGHT + 34.0f));
    std::optional<plat::Image> image = plat::Image::load_png(plat::asset_path(TEX));
    // An unreadable or zero-sized image leaves _tex null, which also keeps the division by its
    // height in on_draw from meeting zero.
    if (image && image->width() > 0 && image->height() > 0)
        _tex = std::make_shared<const plat::Texture2D>(std::move(*image));
}

void Logo::on_frame(double delta) {
    _t += delta;
    queue_redraw();
}

void Logo::on_draw() {
    const float cx = size().x * 0.5f;
    float w = 0.0f;
    if (_tex) {
        w = HEIGHT * float(_tex->width()) / float(_tex->height());
        const float bob = 4.0f * float(std::sin(1.6 * _t));
        draw_texture_rect(_tex, plat::Rect2{plat::Vec2(cx - w * 0.5f, bob), plat::Vec2(w, HEIGHT)});
    }
    const std::string& subtitle = Defs::t("Vellmorrak");
    const auto font = UiTheme::font(true);
    const float text_w = font->string_width(subtitle, 30);
    // Without an image w is 0 and the text is centred; a 400 px wide logo shifts the text's centre
    // 58 px right (400 * 0.145).
    const plat::Vec2 at(cx + w * (WORD_CENTER - 0.5f) - text_w * 0.5f, HEIGHT + 24.0f);
    draw_string_outline(*font, at, subtitle, plat::HorizontalAlignment::LEFT, -1.0f, 30, 10, UiTheme::INK);
    draw_string(*font, at, subtitle, plat::HorizontalAlignment::LEFT, -1.0f, 30, UiTheme::CREAM);
}
