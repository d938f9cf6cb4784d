#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/weak.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/ui/canvas_draw_list.h"
#include "platform/ui/canvas_item.h"
#include "platform/ui/control.h"

namespace plat {

class Label;
class PanelContainer;

// The root of the interface: every control in its subtree is laid out on its rectangle (UI space), gets
// input from it, and is drawn by it into a CanvasDrawList.
//
// Input goes through three stages, each of which may mark it handled and so end it: the raw handlers (the
// touch layer), then the controls (the one under the pointer for pointer events, passing up through
// PASS controls to their parents; the focused control and its parents for keys and buttons, then focus
// navigation), then the unhandled handlers (the game). A STOP control under the pointer ends a pointer
// event even when it does nothing with it; the mouse wheel passes on until a control uses it.
//
// In the frame: the input stage hands every event of Input::take_events() to push_input and calls
// process(real_dt); the draw stage, after the 3D renderer's draw_frame, fills a CanvasDrawList with draw()
// and gives it to CanvasRenderer::draw.
class Gui : public Node {
public:
    static constexpr float BASE_WIDTH = 1280.0f;
    static constexpr float BASE_HEIGHT = 720.0f;
    // The overlay layer for popups, dialogs and tooltips.
    static constexpr int OVERLAY_LAYER = 1024;

    Gui();
    ~Gui() override;

    // The interface's rectangle, from (0, 0).
    Vec2 size() const { return _size; }
    void set_size(Vec2 size) { _size = size; }
    // The base size expanded to a window's aspect: the short side stays at the base.
    static Vec2 size_for_window(Vec2i window_pixels);

    // The actions ui_up, ui_down, ui_left, ui_right, ui_accept and ui_cancel come from this map (default:
    // arrows, Enter, Space, Escape, the gamepad's pad, left stick, A and B).
    void set_input_map(const InputMap* map) { _map = map; }
    const InputMap& input_map() const { return _map ? *_map : _default_map; }
    static void add_default_actions(InputMap& map);
    // A press of the action (held-key repeats included unless `allow_echo` is off). For a stick, only
    // the event that pushes it past the dead zone counts, and the Gui's own repeats while it is held.
    bool is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = true) const;
    bool is_action_released(const InputEvent& event, std::string_view action) const;

    // A handler answers true to mark the event handled. Handlers with an owner node stop with it.
    using Handler = std::function<bool(const InputEvent&)>;
    int add_raw_input_handler(Handler handler, Node* owner = nullptr);
    int add_unhandled_input_handler(Handler handler, Node* owner = nullptr);
    void remove_input_handler(int id);
    // Runs the three stages; true when some stage handled the event.
    bool push_input(const InputEvent& event);
    // Marks the event being dispatched handled.
    void set_input_as_handled() { _handled = true; }
    bool is_input_handled() const { return _handled; }
    // Touches of the first finger that the raw stage leaves become left-button mouse events.
    void set_emulate_mouse_from_touch(bool on) { _emulate_mouse = on; }

    // Tooltips and the repeat of held gamepad navigation; call once a frame with the real time passed.
    void process(double real_dt);
    static constexpr double TOOLTIP_DELAY = 0.5;
    static constexpr double REPEAT_DELAY = 0.45;
    static constexpr double REPEAT_INTERVAL = 0.11;

    void update_layout();
    // Lays out, redraws what asked for it, and adds every visible item's triangles to the list.
    void draw(CanvasDrawList& list);

    Control* focus_owner() const { return _focus.get(); }
    void set_focus(Control* control);
    Control* hovered_control() const { return _hovered.get(); }
    // Whether the pointer is over a control that takes it (the game asks before treating a click as its
    // own).
    bool is_pointer_over_ui() const { return _hovered.get() != nullptr; }
    Vec2 pointer_position() const { return _pointer; }
    // The topmost control that takes the pointer at a UI-space point, or null.
    Control* control_at(Vec2 point) const;
    // Hands the pointer (the mouse and the finger `touch_index`) held on another control over to `taker`;
    // the other control is told its press was cancelled, so releasing never presses it.
    void take_over_press(Control* taker, int touch_index);
    // The control that navigation in that direction would focus from `from`, or null.
    Control* find_focus_neighbor(Control* from, Side direction) const;

    // Shows a control (anywhere in the Gui's subtree) as a top-level popup above everything, laid out on
    // the whole rectangle; pointer and key input then reach only it (a click elsewhere closes a
    // non-exclusive popup and is used up; an exclusive one blocks it). It stays owned by its parent.
    void open_popup(Control* popup, bool exclusive);
    void close_popup(Control* popup);
    Control* top_popup() const;

    Label* tooltip_label() const { return _tooltip_label; }
    Control* tooltip_panel() const;

    Signal<Control*> popup_closed;

protected:
    void on_enter_tree() override {}

private:
    friend class Control;
    struct HandlerEntry {
        int id;
        Handler fn;
        NodeRef owner;
        bool has_owner;
        bool unhandled;
    };
    struct Held {
        InputEvent event;
        double time = 0.0;
        bool repeating = false;
    };

    bool _run_handlers(bool unhandled, const InputEvent& event);
    void _gui_stage(const InputEvent& event);
    void _pointer_event(const InputEvent& event);
    void _key_event(const InputEvent& event);
    bool _deliver(Control* target, const InputEvent& event, bool pointer);
    void _update_hover(Vec2 point);
    void _collect_focusable(Node* node, std::vector<Control*>& out) const;
    Control* _pick(Node* node, Vec2 point) const;
    void _compose(Node* node, CanvasDrawList& list, const Transform2D& parent_xform, const Color& modulate,
                  int layer, bool clipped, const Rect2& clip);
    void _compose_item(CanvasItem* item, CanvasDrawList& list, const Transform2D& parent_xform,
                       const Color& modulate, int layer, bool clipped, const Rect2& clip);
    void _layout_subtree(Node* node);
    void _control_freed(Control* c);
    void _notify_press(Control* target);
    void _update_gamepad_hold(const InputEvent& event);
    void _hide_tooltip();

    Vec2 _size{BASE_WIDTH, BASE_HEIGHT};
    const InputMap* _map = nullptr;
    InputMap _default_map;
    std::vector<HandlerEntry> _handlers;
    int _last_handler_id = 0;
    bool _handled = false;
    bool _emulate_mouse = false;
    Vec2 _pointer{-1e9f};

    Weak<Control> _focus;
    Weak<Control> _hovered;
    Weak<Control> _mouse_capture;
    uint32_t _buttons_down = 0;
    std::vector<Weak<Control>> _touch_capture{std::vector<Weak<Control>>(10)};
    std::vector<std::pair<Weak<Control>, bool>> _popups; // control, exclusive

    std::vector<std::string> _axis_active; // navigation actions held by a stick
    std::vector<std::string> _axis_edges;  // those that the current event pushed past the dead zone
    std::vector<Held> _held;

    CanvasLayer* _overlay = nullptr;
    PanelContainer* _tooltip_panel = nullptr;
    Label* _tooltip_label = nullptr;
    Weak<Control> _tooltip_source;
    double _hover_time = 0.0;
    bool _tooltip_shown = false;
};

} // namespace plat
