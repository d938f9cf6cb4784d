#pragma once

#include "platform/ui/containers.h"

namespace plat {

// Shows its one child control through a window that scrolls vertically: the child is as wide as the
// container (less the bar) and as tall as it needs. The wheel, dragging the bar, dragging the content on
// a touch screen, and focus moving to a control inside all scroll it. The bar uses the "VScrollBar"
// style boxes "scroll", "grabber", "grabber_highlight" and "grabber_pressed" and appears only when the
// content is taller than the container.
class ScrollContainer : public Container {
public:
    static constexpr float WHEEL_STEP = 60.0f;

    ScrollContainer();

    float scroll_vertical() const { return _scroll; }
    void set_scroll_vertical(float pixels);
    float max_scroll() const;
    // Scrolls as little as needed to show the control (a descendant) whole.
    void ensure_control_visible(Control* control);
    // Scrolls to a control that gains focus inside (on by default).
    void set_follow_focus(bool on) { _follow_focus = on; }
    bool follow_focus() const { return _follow_focus; }

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"ScrollContainer"}; }
    void on_gui_input(const InputEvent& event) override;
    // The Gui tells it when the focus moved inside, and when a press began inside.
    void focus_moved_inside(Control* control);
    void pointer_pressed_inside();
    // A finger moving this far drags the content and no longer presses what it started on.
    static constexpr float DRAG_THRESHOLD = 8.0f;

protected:
    void sort_children() override;
    void on_draw() override;

private:
    float _bar_width() const;
    bool _bar_visible() const;
    Rect2 _grabber_rect() const;
    Control* _content() const;
    void _drag_by(float dy, int touch_index);

    float _scroll = 0.0f;
    bool _follow_focus = true;
    bool _dragging_bar = false;
    float _drag_grab_offset = 0.0f;
    bool _bar_hovered = false;
    float _drag_distance = 0.0f;
    bool _drag_claimed = false;
};

} // namespace plat
