#pragma once

#include <memory>

#include "platform/ui/control.h"

namespace plat {

// A rectangle of one colour.
class ColorRect : public Control {
public:
    explicit ColorRect(Color color = Color{1, 1, 1, 1}) : _color(color) {}
    const Color& color() const { return _color; }
    void set_color(const Color& c) {
        _color = c;
        queue_redraw();
    }
    std::vector<std::string_view> theme_types() const override { return {"ColorRect"}; }

protected:
    void on_draw() override { draw_rect(Rect2{Vec2(0.0f), size()}, _color); }

private:
    Color _color;
};

// A texture drawn into the control. Unless it expands, its minimum size is the texture's size.
class TextureRect : public Control {
public:
    enum class StretchMode {
        SCALE,
        TILE,
        KEEP,
        KEEP_CENTERED,
        KEEP_ASPECT,
        KEEP_ASPECT_CENTERED,
        KEEP_ASPECT_COVERED
    };

    TextureRect() { set_mouse_filter(MouseFilter::PASS); }
    const std::shared_ptr<const Texture2D>& texture() const { return _texture; }
    void set_texture(std::shared_ptr<const Texture2D> texture);
    void set_stretch_mode(StretchMode mode);
    // When on, the texture's size no longer sets the minimum size.
    void set_expand(bool on);
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"TextureRect"}; }

protected:
    void on_draw() override;

private:
    std::shared_ptr<const Texture2D> _texture;
    StretchMode _stretch = StretchMode::SCALE;
    bool _expand = false;
};

// Shared behaviour of ranges: a value between min and max, snapped to steps when the user changes it.
class Range : public Control {
public:
    double min_value() const { return _min; }
    double max_value() const { return _max; }
    double step() const { return _step; }
    double value() const { return _value; }
    void set_min(double v);
    void set_max(double v);
    void set_step(double v) { _step = v; }
    // Sets the value from code: clamped to the range, neither snapped to the step nor announced.
    void set_value_no_signal(double v);
    void set_value(double v) { set_value_no_signal(v); }
    // 0 at min, 1 at max.
    double ratio() const;

    Signal<double> value_changed;

protected:
    // A change by the user: snapped, clamped and announced when it changed.
    void _set_value_by_user(double v);

private:
    double _min = 0.0, _max = 100.0, _step = 1.0, _value = 0.0;
};

// A horizontal track ("slider") with the filled part ("grabber_area", "grabber_area_highlight" while
// hovered or focused) and a grabber icon ("grabber", "grabber_highlight"). Dragging or clicking sets the
// value; ui_left and ui_right step it.
class HSlider : public Range {
public:
    HSlider() { set_focus_mode(FocusMode::ALL); }
    bool is_dragging() const { return _dragging; }
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"HSlider"}; }
    void on_gui_input(const InputEvent& event) override;

protected:
    void on_draw() override;
    void on_mouse_entered() override { queue_redraw(); }
    void on_mouse_exited() override { queue_redraw(); }

private:
    Vec2 _grabber_size() const;
    double _value_at(float x) const;
    bool _dragging = false;
};

// A bar filled to the ratio of its value ("background", "fill"), with the percentage as text when shown.
class ProgressBar : public Range {
public:
    ProgressBar() { set_mouse_filter(MouseFilter::PASS); }
    void set_show_percentage(bool on) {
        _show_percentage = on;
        update_minimum_size();
    }
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"ProgressBar"}; }

protected:
    void on_draw() override;

private:
    bool _show_percentage = false;
};

} // namespace plat
