/*
 * Draws nothing for an empty key or a control without area; otherwise the shorter side sets the
 * icon's square.
 */
#include "ui/icon_box.h"

#include <algorithm>

#include "ui/icon_art.h"

IconBox::IconBox(std::string icon_key) : plat::Control("IconBox"), key(std::move(icon_key)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void IconBox::on_draw() {
    const float side = std::min(size().x, size().y);
    if (side > 0.0f && !key.empty()) IconArt::draw(*this, key, size() * 0.5f, side);
}
