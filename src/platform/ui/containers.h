#pragma once

#include "platform/ui/control.h"

namespace plat {

class Viewport3D;

// A control that places its children; they can no longer be moved by their own anchors and offsets.
// Containers let the pointer pass to their parent by default.
class Container : public Control {
public:
    Container() { set_mouse_filter(MouseFilter::PASS); }
    std::vector<std::string_view> theme_types() const override { return {"Container"}; }

protected:
    // Visible child controls, in order.
    std::vector<Control*> _visible_children() const;
    // Places a child into `area` by its size flags (fill, or its minimum size at the begin, centre or end).
    static void _fit_by_flags(Control& child, const Rect2& area);
};

// Children in a row (HBox) or column (VBox) with `separation` between them: each gets its minimum size;
// those with EXPAND share what space is left by their stretch ratios. `alignment` places the row when
// nothing expands.
class BoxContainer : public Container {
public:
    enum class Alignment { BEGIN, CENTER, END };
    explicit BoxContainer(bool vertical) : _vertical(vertical) {}

    bool is_vertical() const { return _vertical; }
    Alignment alignment() const { return _alignment; }
    void set_alignment(Alignment a) { _alignment = a; }
    // Theme constant "separation"; set_separation overrides it.
    void set_separation(int pixels) { add_theme_constant_override("separation", pixels); }
    int separation() const { return theme_constant("separation"); }

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override {
        return {_vertical ? "VBoxContainer" : "HBoxContainer", "BoxContainer"};
    }

protected:
    void sort_children() override;

private:
    bool _vertical;
    Alignment _alignment = Alignment::BEGIN;
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer(false) {}
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer(true) {}
};

// Children in rows of `columns` cells; a column is as wide as its widest child, a row as tall as its
// tallest. Columns (rows) holding an EXPAND child share the space left. Constants "h_separation" and
// "v_separation".
class GridContainer : public Container {
public:
    int columns() const { return _columns; }
    void set_columns(int columns);
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"GridContainer"}; }

protected:
    void sort_children() override;

private:
    int _columns = 1;
};

// Children fill it minus the constants "margin_left", "margin_top", "margin_right", "margin_bottom".
class MarginContainer : public Container {
public:
    void set_margin_all(int pixels);
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"MarginContainer"}; }

protected:
    void sort_children() override;
};

// Children at their minimum size, centred.
class CenterContainer : public Container {
public:
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"CenterContainer"}; }

protected:
    void sort_children() override;
};

// Draws its style box "panel"; children keep their own layout. Stops the pointer.
class Panel : public Control {
public:
    std::vector<std::string_view> theme_types() const override { return {"Panel"}; }

protected:
    void on_draw() override;
};

// Draws its style box "panel" and fits its children inside the box's content margins.
class PanelContainer : public Container {
public:
    PanelContainer() { set_mouse_filter(MouseFilter::STOP); }
    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"PanelContainer"}; }

protected:
    void on_draw() override;
    void sort_children() override;
};

// Shows the texture of an off-screen 3D viewport stretched over itself; with `stretch` the viewport is
// resized to the control's size.
class ViewportContainer : public Container {
public:
    void set_viewport(Viewport3D* viewport);
    Viewport3D* viewport() const;
    void set_stretch(bool on) { _stretch = on; }
    std::vector<std::string_view> theme_types() const override { return {"ViewportContainer"}; }

protected:
    void on_draw() override;
    void sort_children() override;

private:
    Weak<Viewport3D> _viewport;
    bool _stretch = true;
};

} // namespace plat
