/*
 * Draws textures, sliders and progress bars from the control's size and theme. The slider and the
 * progress bar keep their number in Range, which holds it within its limits and gives them its
 * ratio for drawing. Changes from code go through the silent setters, while the slider's pointer
 * and key input goes through _set_value_by_user, the one path here that snaps to the step and
 * emits value_changed.
 */
#include "platform/ui/simple_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/gui.h"

namespace plat {

// TextureRect
// ------------------------------------------------------------------------------------------------

void TextureRect::set_texture(std::shared_ptr<const Texture2D> texture) {
    _texture = std::move(texture);
    update_minimum_size();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    _stretch = mode;
    queue_redraw();
}

void TextureRect::set_expand(bool on) {
    _expand = on;
    update_minimum_size();
}

Vec2 TextureRect::get_minimum_size() const {
    if (_expand || !_texture) return Vec2(0.0f);
    return Vec2(float(_texture->width()), float(_texture->height()));
}

void TextureRect::on_draw() {
    // An empty texture would make the scale factors below divide by zero.
    if (!_texture || _texture->width() <= 0 || _texture->height() <= 0) return;
    Vec2 ts(float(_texture->width()), float(_texture->height()));
    Vec2 s = size();
    switch (_stretch) {
    case StretchMode::SCALE:
        draw_texture_rect(_texture, Rect2{Vec2(0.0f), s});
        break;
    case StretchMode::TILE:
        draw_texture_rect(_texture, Rect2{Vec2(0.0f), s}, true);
        break;
    case StretchMode::KEEP:
        draw_texture_rect(_texture, Rect2{Vec2(0.0f), ts});
        break;
    case StretchMode::KEEP_CENTERED:
        // Flooring keeps the texture on whole pixels; one larger than the control gets a negative
        // offset and sticks out on both sides.
        draw_texture_rect(_texture, Rect2{glm::floor((s - ts) * 0.5f), ts});
        break;
    case StretchMode::KEEP_ASPECT:
    case StretchMode::KEEP_ASPECT_CENTERED: {
        // The smaller factor fits the whole texture in: 100x50 in a 200x200 control scales by 2 to
        // 200x100, and centring puts it at y 50.
        float k = std::min(s.x / ts.x, s.y / ts.y);
        Vec2 d = ts * k;
        Vec2 p = _stretch == StretchMode::KEEP_ASPECT ? Vec2(0.0f) : (s - d) * 0.5f;
        draw_texture_rect(_texture, Rect2{p, d});
        break;
    }
    case StretchMode::KEEP_ASPECT_COVERED: {
        // The centre part of the texture with the control's aspect fills the control.
        float k = std::max(s.x / ts.x, s.y / ts.y);
        // The control's size in texture pixels: for 100x50 in 200x200 the larger factor is 4, so a
        // 50x50 region starting at x 25 is drawn.
        Vec2 src = s / k;
        draw_texture_rect_region(_texture, Rect2{Vec2(0.0f), s}, Rect2{(ts - src) * 0.5f, src});
        break;
    }
    }
}

// Range
// ------------------------------------------------------------------------------------------------------

void Range::set_min(double v) {
    _min = v;
    _value = std::max(_value, _min);
    queue_redraw();
}

void Range::set_max(double v) {
    _max = v;
    // If max is below min, min wins, so the value never drops under it.
    _value = std::min(_value, std::max(_min, _max));
    queue_redraw();
}

void Range::set_value_no_signal(double v) {
    // std::clamp needs its upper bound to be no lower than the lower one, hence the inner max.
    _value = std::clamp(v, _min, std::max(_min, _max));
    queue_redraw();
}

double Range::ratio() const {
    // An empty or reversed range has no width to divide by and counts as 0.
    if (_max <= _min) return 0.0;
    return std::clamp((_value - _min) / (_max - _min), 0.0, 1.0);
}

void Range::_set_value_by_user(double v) {
    // Steps count from min, not from zero: with min 1 and step 2, 4.2 becomes 5. Clamping comes
    // after, so max stays reachable off the grid: in 0 to 10 with step 4, 10 snaps to 12 and is
    // clamped to 10.
    if (_step > 0.0) v = _min + std::round((v - _min) / _step) * _step;
    v = std::clamp(v, _min, std::max(_min, _max));
    if (v == _value) return;
    _value = v;
    queue_redraw();
    // Emitted last, so a handler that reads value() sees the new one.
    value_changed.emit(v);
}

// HSlider
// ----------------------------------------------------------------------------------------------------

Vec2 HSlider::_grabber_size() const {
    auto icon = theme_icon(is_hovered() || has_focus() ? "grabber_highlight" : "grabber");
    if (!icon) icon = theme_icon("grabber");
    if (icon) return Vec2(float(icon->width()), float(icon->height()));
    return Vec2(16.0f);
}

Vec2 HSlider::get_minimum_size() const {
    Vec2 g = _grabber_size();
    float track = 0.0f;
    if (auto s = theme_stylebox("slider")) track = s->minimum_size().y;
    return Vec2(g.x, std::max(g.y, track));
}

// Finds the value that puts the grabber's centre under x, so half a grabber at each end is out of
// reach. With width 216 and a grabber of 16, x 108 gives (108 - 8) / 200 = 0.5. The floor of 1
// avoids a division by zero when the grabber fills the control.
double HSlider::_value_at(float x) const {
    float g = _grabber_size().x;
    float usable = std::max(1.0f, size().x - g);
    double t = std::clamp(double(x - g * 0.5f) / double(usable), 0.0, 1.0);
    return min_value() + t * (max_value() - min_value());
}

void HSlider::on_gui_input(const InputEvent& e) {
    if (e.type == InputEvent::Type::MOUSE_BUTTON && e.mouse_button == MouseButton::LEFT) {
        accept_event();
        // A press starts the drag and a release ends it; motion changes the value only in between.
        _dragging = e.pressed;
        if (e.pressed) _set_value_by_user(_value_at(e.position.x));
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_MOTION && _dragging) {
        accept_event();
        _set_value_by_user(_value_at(e.position.x));
        return;
    }
    if (!gui()) return;
    // Without a step, a key moves a twentieth of the range: 0.05 for 0 to 1.
    double delta = step() > 0.0 ? step() : (max_value() - min_value()) / 20.0;
    if (gui()->is_action_pressed(e, "ui_left")) {
        accept_event();
        _set_value_by_user(value() - delta);
    } else if (gui()->is_action_pressed(e, "ui_right")) {
        accept_event();
        _set_value_by_user(value() + delta);
    }
}

void HSlider::on_draw() {
    Vec2 g = _grabber_size();
    auto track = theme_stylebox("slider");
    float th = track ? std::max(track->minimum_size().y, 4.0f) : 4.0f;
    Rect2 tr{Vec2(0.0f, std::floor((size().y - th) * 0.5f)), Vec2(size().x, th)};
    if (track) draw_style_box(*track, tr);
    // The reverse of _value_at: the grabber's left edge travels the width less the grabber, and
    // the fill below ends at its centre.
    float gx = float(ratio()) * (size().x - g.x);
    bool lit = is_hovered() || has_focus();
    auto fill = theme_stylebox(lit ? "grabber_area_highlight" : "grabber_area");
    if (!fill) fill = theme_stylebox("grabber_area");
    if (fill && gx + g.x * 0.5f > 0.0f) draw_style_box(*fill, Rect2{tr.position, Vec2(gx + g.x * 0.5f, th)});
    auto icon = theme_icon(lit ? "grabber_highlight" : "grabber");
    if (!icon) icon = theme_icon("grabber");
    Vec2 gp(gx, std::floor((size().y - g.y) * 0.5f));
    if (icon) {
        draw_texture(icon, gp);
    } else {
        draw_circle(gp + g * 0.5f, g.x * 0.5f, Color{0.9f, 0.9f, 0.9f, 1});
        if (lit) draw_arc(gp + g * 0.5f, g.x * 0.5f, 0.0f, TAU, 24, Color{1, 1, 1, 1}, 1.5f, true);
    }
}

// ProgressBar
// ------------------------------------------------------------------------------------------------

Vec2 ProgressBar::get_minimum_size() const {
    Vec2 m(0.0f);
    if (auto bg = theme_stylebox("background")) m = bg->minimum_size();
    if (_show_percentage) {
        auto font = theme_font("font");
        int fs = theme_font_size("font_size");
        m.y = std::max(m.y, font->height(fs));
        // Room is kept for the widest text in use, so the minimum size doesn't change with the
        // value.
        m.x = std::max(m.x, font->string_width("100%", fs));
    }
    return glm::ceil(m);
}

void ProgressBar::on_draw() {
    Rect2 r{Vec2(0.0f), size()};
    if (auto bg = theme_stylebox("background")) draw_style_box(*bg, r);
    float w = float(ratio()) * size().x;
    if (auto fill = theme_stylebox("fill"); fill && w > 0.0f)
        draw_style_box(*fill, Rect2{Vec2(0.0f), Vec2(w, size().y)});
    if (_show_percentage) {
        auto font = theme_font("font");
        int fs = theme_font_size("font_size");
        // Rounds to the nearest percent, so 0.996 already reads "100%".
        std::string text = std::to_string(int(std::lround(ratio() * 100.0))) + "%";
        // Centres the font's height, then goes down by the ascent to the baseline: height 40 with
        // a font of 20 and an ascent of 15 gives 25.
        float base = std::round((size().y - font->height(fs)) * 0.5f + font->ascent(fs));
        draw_string(*font, Vec2(0.0f, base), text, HorizontalAlignment::CENTER, size().x, fs,
                    theme_color("font_color"));
    }
}

} // namespace plat
