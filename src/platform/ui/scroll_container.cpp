/*
 * Shows a child taller than the container by moving it up by the scroll offset, and draws a bar
 * for it. Wheel, bar, finger and focus changes all end in set_scroll_vertical, which clamps the
 * offset and moves the child; sort_children applies the same offset when the container lays out
 * its child. The scroll range comes from the child's minimum height and the container's height
 * each time it is needed, so bar, grabber and clamping follow either one.
 */
#include "platform/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/gui.h"

namespace plat {

ScrollContainer::ScrollContainer() {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::STOP);
}

// The first visible child is the content; others are ignored, and callers must handle null when
// there is none.
Control* ScrollContainer::_content() const {
    for (Control* c : child_controls())
        if (c->is_visible()) return c;
    return nullptr;
}

float ScrollContainer::_bar_width() const {
    int w = theme_constant("bar_width");
    return float(w > 0 ? w : 10);
}

float ScrollContainer::max_scroll() const {
    Control* c = _content();
    if (!c) return 0.0f;
    return std::max(0.0f, c->combined_minimum_size().y - size().y);
}

bool ScrollContainer::_bar_visible() const {
    return max_scroll() > 0.0f;
}

// An unchanged offset returns early, so pushing against either end costs no redraw or layout.
// Otherwise the child moves at once, keeping its size and x.
void ScrollContainer::set_scroll_vertical(float px) {
    float v = std::clamp(px, 0.0f, max_scroll());
    if (v == _scroll) return;
    _scroll = v;
    queue_redraw();
    if (Control* c = _content()) {
        Vec2 pos = c->position();
        pos.y = -_scroll;
        fit_child_in_rect(*c, Rect2{pos, c->size()});
        c->layout(size());
    }
}

Vec2 ScrollContainer::get_minimum_size() const {
    // It can be as short as it likes; its width is the content's plus the bar.
    Control* c = _content();
    if (!c) return Vec2(0.0f);
    return Vec2(c->combined_minimum_size().x + (_bar_visible() ? _bar_width() : 0.0f), 0.0f);
}

void ScrollContainer::sort_children() {
    Control* c = _content();
    if (!c) return;
    // The content may have shrunk or the container grown since the last scroll: with a height of
    // 200, content going from 500 to 300 pulls an offset of 250 back to 100.
    _scroll = std::clamp(_scroll, 0.0f, max_scroll());
    float w = size().x - (_bar_visible() ? _bar_width() : 0.0f);
    // Content shorter than the container is stretched to fill it.
    float h = std::max(size().y, c->combined_minimum_size().y);
    fit_child_in_rect(*c, Rect2{Vec2(0.0f, -_scroll), Vec2(std::max(0.0f, w), h)});
}

// The grabber covers the visible share of the track, but at least 24 and at most the whole track.
// At height 200 with content of 500 it is 80 long; scrolled 150 of 300, it sits at (200 - 80) *
// 0.5 = 60.
Rect2 ScrollContainer::_grabber_rect() const {
    Control* c = _content();
    float content_h = c ? std::max(size().y, c->combined_minimum_size().y) : size().y;
    float track = size().y;
    float gh = std::max(24.0f, track * size().y / std::max(1.0f, content_h));
    gh = std::min(gh, track);
    float max = max_scroll();
    float gy = max > 0.0f ? (track - gh) * (_scroll / max) : 0.0f;
    return Rect2{Vec2(size().x - _bar_width(), gy), Vec2(_bar_width(), gh)};
}

void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control) return;
    Rect2 r = control->global_rect();
    Rect2 mine = global_rect();
    // Distances in the container's own space (it is not scaled by the scroll).
    float top = r.position.y - mine.position.y, bottom = r.end().y - mine.position.y;
    if (top < 0.0f)
        set_scroll_vertical(_scroll + top);
    else if (bottom > size().y)
        set_scroll_vertical(_scroll + std::min(bottom - size().y, top));
}

void ScrollContainer::focus_moved_inside(Control* control) {
    if (_follow_focus) ensure_control_visible(control);
}

// Each press starts its own count; a distance left from the last drag would claim the new press
// too early.
void ScrollContainer::pointer_pressed_inside() {
    _drag_distance = 0.0f;
    _drag_claimed = false;
}

void ScrollContainer::_drag_by(float dy, int touch_index) {
    // Movement adds up in both directions, so steps of 3, -3 and 3 reach 9 and pass the threshold.
    // The press is taken over once, while scrolling follows the finger from the first movement.
    _drag_distance += std::abs(dy);
    if (!_drag_claimed && _drag_distance >= DRAG_THRESHOLD && gui()) {
        _drag_claimed = true;
        gui()->take_over_press(this, touch_index);
    }
    set_scroll_vertical(_scroll - dy);
}

void ScrollContainer::on_gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type == T::MOUSE_WHEEL) {
        if (max_scroll() <= 0.0f || e.delta.y == 0.0f) return;
        float before = _scroll;
        set_scroll_vertical(_scroll - e.delta.y * WHEEL_STEP);
        // A wheel step that moves nothing, as at either end, leaves the event unaccepted.
        if (_scroll != before) accept_event();
        return;
    }
    if (e.type == T::MOUSE_BUTTON && e.mouse_button == MouseButton::LEFT) {
        if (e.pressed && _bar_visible() && e.position.x >= size().x - _bar_width()) {
            Rect2 g = _grabber_rect();
            _dragging_bar = true;
            if (e.position.y >= g.position.y && e.position.y < g.end().y) {
                // Remembering where the grabber was held keeps it from jumping under the pointer
                // at the first motion.
                _drag_grab_offset = e.position.y - g.position.y;
            } else {
                // A click on the track jumps the grabber's centre there.
                _drag_grab_offset = g.size.y * 0.5f;
                // This is the grabber's free travel, the inverse of _grabber_rect: at height 200
                // with a grabber of 80 and a range of 300, a click at 100 gives (100 - 40) / 120 *
                // 300 = 150. A grabber that fills the track has no travel to divide by.
                float track = size().y - g.size.y;
                if (track > 0.0f)
                    set_scroll_vertical((e.position.y - _drag_grab_offset) / track * max_scroll());
            }
            accept_event();
        } else if (!e.pressed) {
            _dragging_bar = false;
        }
        queue_redraw();
        return;
    }
    if (e.type == T::MOUSE_MOTION) {
        bool over_bar = _bar_visible() && e.position.x >= size().x - _bar_width();
        if (over_bar != _bar_hovered) {
            _bar_hovered = over_bar;
            queue_redraw();
        }
        // A bar drag comes before touch scrolling, since the two move the content in opposite
        // directions.
        if (_dragging_bar) {
            float track = size().y - _grabber_rect().size.y;
            if (track > 0.0f) set_scroll_vertical((e.position.y - _drag_grab_offset) / track * max_scroll());
            accept_event();
        } else if (e.from_touch) {
            // A finger moving over the content (a touch seen as the mouse) drags it.
            _drag_by(e.relative.y, 0);
            accept_event();
        }
        return;
    }
    if (e.type == T::DRAG) {
        // A finger dragged over the content scrolls it.
        _drag_by(e.relative.y, e.index);
        accept_event();
    }
}

void ScrollContainer::on_draw() {
    if (!_bar_visible()) return;
    Rect2 track{Vec2(size().x - _bar_width(), 0.0f), Vec2(_bar_width(), size().y)};
    if (auto s = theme_stylebox("scroll", "VScrollBar")) draw_style_box(*s, track);
    const char* name = _dragging_bar ? "grabber_pressed" : _bar_hovered ? "grabber_highlight" : "grabber";
    auto g = theme_stylebox(name, "VScrollBar");
    if (!g) g = theme_stylebox("grabber", "VScrollBar");
    if (g) draw_style_box(*g, _grabber_rect());
}

} // namespace plat
