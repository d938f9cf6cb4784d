#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/weak.h"
#include "platform/input/input_event.h"
#include "platform/ui/canvas_item.h"
#include "platform/ui/style_box.h"
#include "platform/ui/theme.h"

namespace plat {

class Gui;

// A rectangle of the interface. Its edges follow anchors (fractions of the parent's size) plus offsets in
// pixels; a size below its minimum grows in its grow direction. Inside a container the container places
// it, using its size flags. Positions are in the parent control's space (or UI space at the top).
class Control : public CanvasItem {
public:
    enum class LayoutPreset {
        TOP_LEFT,
        TOP_RIGHT,
        BOTTOM_LEFT,
        BOTTOM_RIGHT,
        CENTER_LEFT,
        CENTER_TOP,
        CENTER_RIGHT,
        CENTER_BOTTOM,
        CENTER,
        LEFT_WIDE,
        TOP_WIDE,
        RIGHT_WIDE,
        BOTTOM_WIDE,
        VCENTER_WIDE,
        HCENTER_WIDE,
        FULL_RECT,
    };
    enum class GrowDirection { BEGIN, END, BOTH };
    // Bit flags; SHRINK_BEGIN is none of them.
    enum SizeFlags : int {
        SHRINK_BEGIN = 0,
        FILL = 1,
        EXPAND = 2,
        EXPAND_FILL = 3,
        SHRINK_CENTER = 4,
        SHRINK_END = 8
    };
    enum class MouseFilter { STOP, PASS, IGNORE };
    enum class FocusMode { NONE, CLICK, ALL };

    Control() = default;
    explicit Control(std::string name) : CanvasItem(std::move(name)) {}
    ~Control() override;

    // Layout ------------------------------------------------------------------------------------------
    float anchor(Side side) const { return _anchor[size_t(side)]; }
    // Keeps the offsets; the rectangle moves with the new anchor.
    void set_anchor(Side side, float value);
    float offset(Side side) const { return _offset[size_t(side)]; }
    void set_offset(Side side, float value);
    // Anchors and offsets of a preset; `margin` insets wide presets from the parent's edges.
    void set_anchors_preset(LayoutPreset preset);
    void set_offsets_preset(LayoutPreset preset, float margin = 0.0f);
    void set_anchors_and_offsets_preset(LayoutPreset preset, float margin = 0.0f);

    GrowDirection h_grow_direction() const { return _grow[0]; }
    GrowDirection v_grow_direction() const { return _grow[1]; }
    void set_h_grow_direction(GrowDirection d) { _grow[0] = d; }
    void set_v_grow_direction(GrowDirection d) { _grow[1] = d; }

    // The rectangle from the last layout, in the parent's space before this control's own transform.
    Vec2 position() const { return _position; }
    Vec2 size() const { return _size; }
    Rect2 rect() const { return Rect2{_position, _size}; }
    // Moves or sizes the control by changing its offsets (anchors stay), and lays it out at once.
    void set_position(Vec2 position);
    void set_size(Vec2 size);
    // The rectangle in UI space (its transformed bounds).
    Rect2 global_rect() const;
    Vec2 global_position() const;
    // Whether a UI-space point lies on the control (through its transform).
    bool has_global_point(Vec2 point) const;

    Vec2 custom_minimum_size() const { return _custom_minimum_size; }
    void set_custom_minimum_size(Vec2 size);
    // The larger of the custom minimum and what the content needs.
    Vec2 combined_minimum_size() const;
    // Call when what get_minimum_size() answers has changed.
    void update_minimum_size();

    int h_size_flags() const { return _size_flags[0]; }
    int v_size_flags() const { return _size_flags[1]; }
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    float stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(float ratio);

    // Transform about the pivot (relative to the top-left corner).
    Vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vec2 pivot) { _pivot = pivot; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale) { _scale = scale; }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) { _rotation = radians; }
    Transform2D local_transform() const override;

    // Children draw (and take the pointer) only inside this control's rectangle.
    bool clip_contents() const { return _clip_contents; }
    void set_clip_contents(bool on);

    // Input -------------------------------------------------------------------------------------------
    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode mode);
    // Moves the keyboard focus here (when the focus mode is not NONE and the control is in a Gui).
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Explicit neighbours for the navigation actions; unset sides are found by geometry.
    void set_focus_neighbor(Side side, Control* neighbor) { _focus_neighbor[size_t(side)] = neighbor; }
    Control* focus_neighbor(Side side) const { return _focus_neighbor[size_t(side)].get(); }
    // Whether focus navigation may land here: visible in the tree, focus mode ALL, and enabled.
    virtual bool can_take_navigation_focus() const;

    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(std::string text) { _tooltip = std::move(text); }

    // Marks the current input event handled: it goes no further.
    void accept_event();
    // The Gui above this control, or null.
    Gui* gui() const { return _gui; }
    bool is_hovered() const;

    // Theme -------------------------------------------------------------------------------------------
    void set_theme(std::shared_ptr<const Theme> theme);
    const std::shared_ptr<const Theme>& theme() const { return _theme; }

    Color theme_color(std::string_view name, std::string_view type = {}) const;
    int theme_constant(std::string_view name, std::string_view type = {}) const;
    int theme_font_size(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<const Font> theme_font(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<const StyleBox> theme_stylebox(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<const Texture2D> theme_icon(std::string_view name, std::string_view type = {}) const;
    bool has_theme_stylebox(std::string_view name, std::string_view type = {}) const;

    void add_theme_color_override(std::string_view name, const Color& c);
    void add_theme_constant_override(std::string_view name, int v);
    void add_theme_font_size_override(std::string_view name, int v);
    void add_theme_font_override(std::string_view name, std::shared_ptr<const Font> f);
    void add_theme_stylebox_override(std::string_view name, std::shared_ptr<const StyleBox> s);
    void add_theme_icon_override(std::string_view name, std::shared_ptr<const Texture2D> t);
    void remove_theme_overrides();

    // The theme types this control reads, most specific first ("CheckBox", "Button").
    virtual std::vector<std::string_view> theme_types() const { return {"Control"}; }

    // Signals -----------------------------------------------------------------------------------------
    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<const InputEvent&> gui_input;
    Signal<> minimum_size_changed;

    // What the content needs, before the custom minimum; containers and widgets override it.
    virtual Vec2 get_minimum_size() const { return Vec2(0.0f); }

    // Lays out this control in a parent rectangle of `parent_size`, then its children. The Gui calls it
    // every frame; tests may call it on a free-standing tree.
    void layout(Vec2 parent_size);

    // The Gui calls these with the event in the control's own space.
    virtual void on_gui_input(const InputEvent& event) { (void)event; }
    virtual void on_mouse_entered() {}
    virtual void on_mouse_exited() {}
    virtual void on_focus_entered() {}
    virtual void on_focus_exited() {}
    virtual void on_resized() {}
    // A press on this control was taken over by another (a scroll container started dragging).
    virtual void on_press_cancelled() {}
    virtual void on_theme_changed() {}
    // Text for the tooltip at a point in the control's space (the tooltip text by default).
    virtual std::string tooltip_at(Vec2 local) const {
        (void)local;
        return _tooltip;
    }

    // Containers place a child into a rectangle in their own space.
    static void fit_child_in_rect(Control& child, const Rect2& rect);
    // The controls among the children, in order.
    std::vector<Control*> child_controls() const;

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_visibility_changed() override;
    // Containers position their children here, after this control's own rectangle is known.
    virtual void sort_children() {}

private:
    friend class Gui;
    template <class T, class M>
    T _lookup(const M& overrides, std::string_view name, std::string_view type, T def, auto&& get) const;
    Vec2 _parent_size() const;
    void _apply_rect(Vec2 parent_size);
    void _propagate_theme_changed();

    std::array<float, 4> _anchor{0, 0, 0, 0};
    std::array<float, 4> _offset{0, 0, 0, 0};
    std::array<GrowDirection, 2> _grow{GrowDirection::END, GrowDirection::END};
    Vec2 _position{0.0f};
    Vec2 _size{0.0f};
    Vec2 _last_parent_size{0.0f};
    Vec2 _custom_minimum_size{0.0f};
    std::array<int, 2> _size_flags{FILL, FILL};
    float _stretch_ratio = 1.0f;
    Vec2 _pivot{0.0f};
    Vec2 _scale{1.0f};
    float _rotation = 0.0f;
    bool _clip_contents = false;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    std::array<Weak<Control>, 4> _focus_neighbor;
    std::string _tooltip;
    Gui* _gui = nullptr;

    std::shared_ptr<const Theme> _theme;
    std::map<std::string, Color, std::less<>> _color_overrides;
    std::map<std::string, int, std::less<>> _constant_overrides;
    std::map<std::string, int, std::less<>> _font_size_overrides;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> _font_overrides;
    std::map<std::string, std::shared_ptr<const StyleBox>, std::less<>> _style_overrides;
    std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> _icon_overrides;

    mutable Vec2 _min_cache{0.0f};
    mutable uint64_t _min_stamp = 0;
};

} // namespace plat
