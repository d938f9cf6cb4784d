/*
 * Draws a text as a centred QR code on a card, encoding it once on entry and reusing the matrix at
 * each draw.
 */
#include "ui/qr_view.h"

#include <algorithm>
#include <cmath>

#include "ui/ui_theme.h"

QrView::QrView() : plat::Control("QrView") {
    set_custom_minimum_size(plat::Vec2(MIN_SIDE, MIN_SIDE));
    set_mouse_filter(MouseFilter::IGNORE);
}

void QrView::on_enter_tree() {
    Control::on_enter_tree();
    if (_encoded) return;
    // Later entries stop above, so a text changed after the first one is not encoded.
    _encoded = true;
    _modules = QrCode::encode(text);
    queue_redraw();
}

float QrView::module_size(plat::Vec2 size, int n) {
    // The 4 is two quiet modules on each side: 132 pixels and 21 modules give 126 / 25 = 5.04.
    return std::max(0.0f, std::min(size.x, size.y) - 6.0f) / float(n + 4);
}

plat::Vec2 QrView::origin(plat::Vec2 size, int n) {
    const float side = module_size(size, n) * float(n);
    return plat::Vec2(std::round((size.x - side) * 0.5f), std::round((size.y - side) * 0.5f));
}

void QrView::on_draw() {
    draw_style_box(*UiTheme::box(plat::Color::hex("fff8e8"), UiTheme::INK, 10, 3, 0),
                   plat::Rect2{plat::Vec2(), size()});
    const int n = int(_modules.size());
    // A text too long to encode leaves an empty matrix, so just the card is drawn.
    if (n == 0) return;
    const float m = module_size(size(), n);
    const plat::Vec2 at = origin(size(), n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < int(_modules[size_t(y)].size()); ++x)
            if (_modules[size_t(y)][size_t(x)])
                draw_rect(plat::Rect2{at + plat::Vec2(float(x) * m, float(y) * m), plat::Vec2(m, m)}, UiTheme::INK);
}
