/*
 * Turns pointer and ui_accept input into presses, and draws the button from the resulting state.
 * Input reaches on_gui_input, which calls _press for a completed click; that flips a toggle
 * through set_pressed, which also releases the rest of the group. Drawing asks draw_mode for the
 * state and picks the style box and font colour from it. Signal handlers may free the button, so
 * the code holds a weak reference to itself and tests it before touching members after an emit.
 * The check box and switch reuse all this and only add an indicator and narrow the content area.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gui.h"
#include "platform/ui/text_layout.h"

namespace plat {

Button* ButtonGroup::pressed_button() const {
    // Members are held weakly, so entries of freed buttons are skipped here until set_button_group
    // removes them.
    for (const auto& b : _buttons)
        if (b && b->is_pressed()) return b.get();
    return nullptr;
}

std::vector<Button*> ButtonGroup::buttons() const {
    std::vector<Button*> out;
    for (const auto& b : _buttons)
        if (b) out.push_back(b.get());
    return out;
}

Button::Button() {
    set_focus_mode(FocusMode::ALL);
}

Button::~Button() = default;

void Button::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    update_minimum_size();
}

void Button::set_icon(std::shared_ptr<const Texture2D> icon) {
    _icon = std::move(icon);
    update_minimum_size();
}

void Button::set_expand_icon(bool on) {
    _expand_icon = on;
    update_minimum_size();
}

void Button::set_flat(bool on) {
    _flat = on;
    queue_redraw();
}

void Button::set_clip_text(bool on) {
    _clip = on;
    update_minimum_size();
}

void Button::set_text_alignment(HorizontalAlignment a) {
    _align = a;
    queue_redraw();
}

void Button::set_disabled(bool on) {
    if (_disabled == on) return;
    _disabled = on;
    // Forgets a press in progress, so a release that arrives after the button is enabled again
    // does not count as a click.
    if (on) _held = false;
    queue_redraw();
}

void Button::set_pressed_no_signal(bool p) {
    if (!_toggle || _pressed == p) return;
    _pressed = p;
    queue_redraw();
}

void Button::set_pressed(bool p) {
    // Stopping on an unchanged state also keeps a repeated call from emitting toggled twice.
    if (!_toggle || _pressed == p) return;
    Weak<Button> self = this;
    _pressed = p;
    queue_redraw();
    // This button is already marked pressed when the others release, so their toggled handlers see
    // it as the group's pressed button. Releasing passes false and so does not start another
    // round. This button's own toggled comes last.
    if (p && _group)
        for (Button* other : _group->buttons())
            if (other != this && other->is_pressed()) other->set_pressed(false);
    if (!self) return;
    toggled.emit(p);
}

void Button::set_button_group(std::shared_ptr<ButtonGroup> group) {
    // Leaving the old group first means that setting the same group again does not list the button
    // twice. Entries of freed buttons are dropped in the same sweep.
    if (_group)
        std::erase_if(_group->_buttons, [this](const Weak<Button>& b) { return !b || b.get() == this; });
    _group = std::move(group);
    if (_group) _group->_buttons.push_back(this);
}

bool Button::_press() {
    Weak<Button> self = this;
    if (_toggle) {
        if (_pressed && _group && !_group->allow_unpress) {
            // The pressed member of an exclusive group stays pressed.
        } else {
            set_pressed(!_pressed);
            if (!self) return false;
        }
    }
    // Emitted after toggled, and also when the group kept the button pressed, so handlers hear of
    // every press and not only of changes.
    pressed.emit();
    return bool(self);
}

Button::DrawMode Button::draw_mode() const {
    if (_disabled) return DrawMode::DISABLED;
    bool hovered = is_hovered();
    // A held button looks pressed only while the pointer is over it, so dragging off shows it as
    // NORMAL. A toggle that is on stays PRESSED without the pointer.
    bool down = (_toggle && _pressed) || (_held && hovered);
    if (down) return hovered ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    return hovered ? DrawMode::HOVER : DrawMode::NORMAL;
}

void Button::on_gui_input(const InputEvent& e) {
    if (_disabled) {
        // A disabled button still accepts mouse buttons, though it does nothing with them.
        if (e.type == InputEvent::Type::MOUSE_BUTTON) accept_event();
        return;
    }
    Weak<Button> self = this;
    if (e.type == InputEvent::Type::MOUSE_BUTTON && e.mouse_button == MouseButton::LEFT) {
        accept_event();
        if (e.pressed) {
            _held = true;
            queue_redraw();
            // Nothing may touch the button after this emit, since a handler can free it; the
            // branch goes straight to the return.
            button_down.emit();
        } else if (_held) {
            _held = false;
            queue_redraw();
            // Released over the button: a press. Outside it: nothing but the release.
            bool inside =
                e.position.x >= 0 && e.position.y >= 0 && e.position.x < size().x && e.position.y < size().y;
            // The right and bottom edges lie outside: on a button 100 wide, x = 0 counts and x =
            // 100 does not. When the press frees the button, button_up is not emitted.
            if (inside && !_press()) return;
            if (!self) return;
            button_up.emit();
        }
        return;
    }
    // An accept action runs down, press and up within one event, so it never sets the held state.
    if (gui() && gui()->is_action_pressed(e, "ui_accept", false)) {
        accept_event();
        button_down.emit();
        if (!self) return;
        if (!_press()) return;
        button_up.emit();
    }
}

std::shared_ptr<const StyleBox> Button::_state_style() const {
    const char* name = "normal";
    switch (draw_mode()) {
    case DrawMode::NORMAL:
        name = "normal";
        break;
    case DrawMode::HOVER:
        name = "hover";
        break;
    case DrawMode::PRESSED:
        name = "pressed";
        break;
    case DrawMode::HOVER_PRESSED:
        name = has_theme_stylebox("hover_pressed") ? "hover_pressed" : "pressed";
        break;
    case DrawMode::DISABLED:
        name = "disabled";
        break;
    }
    // A theme may lack "normal" as well, so callers must be ready for null.
    if (auto s = theme_stylebox(name)) return s;
    return theme_stylebox("normal");
}

Color Button::_state_font_color() const {
    switch (draw_mode()) {
    case DrawMode::HOVER:
        return theme_color("font_hover_color");
    case DrawMode::PRESSED:
        return theme_color("font_pressed_color");
    case DrawMode::HOVER_PRESSED:
        return theme_color("font_hover_pressed_color");
    case DrawMode::DISABLED:
        return theme_color("font_disabled_color");
    case DrawMode::NORMAL:
        break;
    }
    // The focus colour applies only in the NORMAL state; hover, pressed and disabled colours take
    // precedence over it.
    return has_focus() ? theme_color("font_focus_color") : theme_color("font_color");
}

Vec2 Button::_content_size() const {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    Vec2 text_size(0.0f);
    // Clipped text asks for no width but keeps its line height. With text 40 by 20, a 16 by 16
    // icon and a separation of 4, the content is 60 by 20, or 20 by 20 when clipped.
    if (!_text.empty()) text_size = Vec2(_clip ? 0.0f : font->string_width(_text, fs), font->height(fs));
    Vec2 icon_size(0.0f);
    if (_icon && !_expand_icon) icon_size = Vec2(float(_icon->width()), float(_icon->height()));
    float sep = (!_text.empty() && _icon) ? float(theme_constant("h_separation")) : 0.0f;
    return Vec2(text_size.x + icon_size.x + sep, std::max(text_size.y, icon_size.y));
}

Vec2 Button::get_minimum_size() const {
    Vec2 m = glm::ceil(_content_size());
    // The "normal" box is used in every state, so hovering or pressing does not change the minimum
    // size.
    if (auto s = theme_stylebox("normal")) m += s->minimum_size();
    return m;
}

void Button::_draw_content(const Rect2& area) {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    float x = area.position.x;
    float sep = float(theme_constant("h_separation"));
    std::string shown = _clip ? TextLayout::ellipsize(*font, fs, _text, area.size.x) : _text;
    float tw = _text.empty() ? 0.0f : font->string_width(shown, fs);
    Vec2 isz(0.0f);
    if (_icon) {
        isz = Vec2(float(_icon->width()), float(_icon->height()));
        // Scales by height and keeps the proportions: a 32 by 64 icon in an area 16 high becomes 8
        // by 16. The test avoids dividing by a zero height.
        if (_expand_icon && isz.y > 0.0f) isz = isz * (area.size.y / isz.y);
    }
    // Icon, gap and text are aligned as one block: 60 wide in an area of 100, it starts 20 in when
    // centred.
    float total = tw + isz.x + ((_icon && tw > 0.0f) ? sep : 0.0f);
    if (_align == HorizontalAlignment::CENTER)
        x += std::floor((area.size.x - total) * 0.5f);
    else if (_align == HorizontalAlignment::RIGHT)
        x += area.size.x - total;
    Color modulate = _disabled ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1};
    if (_icon) {
        draw_texture_rect(_icon,
                          Rect2{Vec2(x, area.position.y + std::floor((area.size.y - isz.y) * 0.5f)), isz},
                          false, modulate);
        x += isz.x + sep;
    }
    if (!shown.empty()) {
        // Centres the line and then goes down to the baseline: height 30, font height 20 and
        // ascent 15 give 5 + 15 = 20.
        float baseline =
            area.position.y + std::round((area.size.y - font->height(fs)) * 0.5f + font->ascent(fs));
        int outline = theme_constant("outline_size");
        // The outline goes first so that the text is drawn over it.
        if (outline > 0)
            draw_string_outline(*font, Vec2(x, baseline), shown, HorizontalAlignment::LEFT, -1, fs, outline,
                                theme_color("font_outline_color"));
        draw_string(*font, Vec2(x, baseline), shown, HorizontalAlignment::LEFT, -1, fs, _state_font_color());
    }
}

void Button::on_draw() {
    Rect2 r{Vec2(0.0f), size()};
    auto style = _state_style();
    if (style && !_flat) draw_style_box(*style, r);
    if (has_focus())
        if (auto f = theme_stylebox("focus")) draw_style_box(*f, r);
    // A flat button skips drawing its box but keeps the box's margins, so switching flat does not
    // move the content.
    _draw_content(style ? style->content_rect(r) : r);
}

// Check boxes
// -------------------------------------------------------------------------------------------------

namespace {

// Icons of the tick box and the switch when the theme has none.
void draw_default_check(CanvasItem& ci, const Rect2& box, bool on, bool switch_style) {
    if (switch_style) {
        // The track is two end circles joined by a rectangle. At 32 by 16 the radius is 8 and the
        // centres are at x = 8 and 24; the knob, of radius 6, sits at 24 when on and at 8 when
        // off.
        float h = box.size.y, w = box.size.x, r = h * 0.5f;
        Color track = on ? Color{0.35f, 0.65f, 0.35f, 1} : Color{0.3f, 0.3f, 0.3f, 1};
        ci.draw_circle(box.position + Vec2(r, r), r, track);
        ci.draw_circle(box.position + Vec2(w - r, r), r, track);
        ci.draw_rect(Rect2{box.position + Vec2(r, 0), Vec2(w - 2 * r, h)}, track);
        ci.draw_circle(box.position + Vec2(on ? w - r : r, r), r - 2.0f, Color{0.95f, 0.95f, 0.95f, 1});
        return;
    }
    ci.draw_rect(box, Color{0.15f, 0.15f, 0.15f, 1});
    ci.draw_rect(box, Color{0.8f, 0.8f, 0.8f, 1}, false, 2.0f);
    if (on) {
        Vec2 p = box.position, s = box.size;
        // The points are fractions of the box, so the tick scales with it; its line is at least 2
        // thick.
        Vec2 pts[3] = {p + s * Vec2(0.22f, 0.52f), p + s * Vec2(0.42f, 0.72f), p + s * Vec2(0.78f, 0.3f)};
        ci.draw_polyline(pts, Color{0.95f, 0.95f, 0.95f, 1}, std::max(2.0f, s.x * 0.12f), true);
    }
}

constexpr float DEFAULT_CHECK_SIZE = 16.0f;
constexpr Vec2 DEFAULT_SWITCH_SIZE{32.0f, 16.0f};

} // namespace

ToggleIndicatorButton::ToggleIndicatorButton(Vec2 default_size, bool indicator_right)
    : _default_size(default_size), _right(indicator_right) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::LEFT);
}

Vec2 ToggleIndicatorButton::_indicator_size() const {
    auto icon = theme_icon(is_pressed() ? "checked" : "unchecked");
    return icon ? Vec2(float(icon->width()), float(icon->height())) : _default_size;
}

Vec2 ToggleIndicatorButton::get_minimum_size() const {
    Vec2 isz = _indicator_size();
    Vec2 m = Button::get_minimum_size();
    m.x += isz.x + (text().empty() ? 0.0f : float(theme_constant("h_separation")));
    float margins = 0.0f;
    if (auto s = theme_stylebox("normal")) margins = s->minimum_size().y;
    // The button's own height already includes the margins, so the indicator must add them before
    // comparing: a height of 28 against 24 + 8 gives 32.
    m.y = std::max(m.y, isz.y + margins);
    return m;
}

void ToggleIndicatorButton::on_draw() {
    Rect2 r{Vec2(0.0f), size()};
    auto style = _state_style();
    if (style && !is_flat()) draw_style_box(*style, r);
    if (has_focus())
        if (auto f = theme_stylebox("focus")) draw_style_box(*f, r);
    Rect2 content = style ? style->content_rect(r) : r;
    auto icon = theme_icon(is_pressed() ? "checked" : "unchecked");
    Vec2 isz = _indicator_size();
    float x = _right ? content.end().x - isz.x : content.position.x;
    Rect2 box{Vec2(x, content.position.y + std::floor((content.size.y - isz.y) * 0.5f)), isz};
    if (icon)
        draw_texture_rect(icon, box);
    else
        draw_default_check(*this, box, is_pressed(), _right);
    float sep = float(theme_constant("h_separation"));
    // The text gets what the indicator and gap leave: with content 100 wide, a 16 wide box and a
    // gap of 4, it starts at 20 and has 80.
    if (_right)
        _draw_content(Rect2{content.position, content.size - Vec2(isz.x + sep, 0)});
    else
        _draw_content(Rect2{content.position + Vec2(isz.x + sep, 0), content.size - Vec2(isz.x + sep, 0)});
}

CheckBox::CheckBox() : ToggleIndicatorButton(Vec2(DEFAULT_CHECK_SIZE), false) {}

CheckButton::CheckButton() : ToggleIndicatorButton(DEFAULT_SWITCH_SIZE, true) {}

} // namespace plat
