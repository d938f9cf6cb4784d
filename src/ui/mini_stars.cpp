/*
 * Draws three star icons in fixed columns, the middle one larger and 3 px higher.
 */
#include "ui/mini_stars.h"

#include "ui/icon_art.h"

MiniStars::MiniStars() : plat::Control("MiniStars") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size(plat::Vec2(112.0f, 40.0f));
    set_v_size_flags(SHRINK_CENTER);
}

void MiniStars::on_draw() {
    const float xs[3] = {18.0f, 55.0f, 92.0f};
    const float cy = size().y * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        // A count of 2 lights stars 0 and 1; zero or less lights none, and more than three lights
        // all.
        const plat::Color colour =
            i < count ? plat::Color::hex("ffc23a") : plat::Color{1.0f, 1.0f, 1.0f, 0.3f};
        IconArt::draw(*this, "glyph:star", plat::Vec2(xs[i], cy - (middle ? 3.0f : 0.0f)),
                      middle ? 36.0f : 32.0f, colour);
    }
}
