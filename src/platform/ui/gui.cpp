/*
 * Routes input to a tree of controls and composes that tree into a draw list. push_input offers an
 * event to raw handlers, then to the controls, then to unhandled handlers, and stops once _handled
 * is set. Pointer events go to the control under the pointer or the one holding the press, keys to
 * the focused control, and both climb through parent controls. process takes the elapsed time,
 * repeats held gamepad navigation and shows tooltips, while draw lays out the tree and then
 * composes it. Handlers may free controls, so many references kept across calls are weak.
 */
#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_container.h"

namespace plat {

namespace {

// _key_event casts the index to Side and find_focus_neighbor indexes its dirs table by that value,
// so the orders must agree.
const char* const NAV_ACTIONS[4] = {"ui_left", "ui_up", "ui_right", "ui_down"}; // by Side

bool is_pointer(const InputEvent& e) {
    using T = InputEvent::Type;
    return e.type == T::MOUSE_BUTTON || e.type == T::MOUSE_MOTION || e.type == T::MOUSE_WHEEL ||
           e.type == T::MAGNIFY || e.type == T::TOUCH || e.type == T::DRAG;
}

bool is_ancestor_or_self(const Node* ancestor, const Node* n) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

} // namespace

// Sets up the default actions and a hidden tooltip in its own overlay layer. Both tooltip controls
// ignore the mouse; otherwise the panel could become the hovered control itself and so be hidden
// at once. The tree owns them, and _control_freed clears the plain pointers kept here.
Gui::Gui() {
    set_name("Gui");
    add_default_actions(_default_map);
    _overlay = add_child(std::make_unique<CanvasLayer>(OVERLAY_LAYER));
    _overlay->set_name("Overlay");
    auto panel = std::make_unique<PanelContainer>();
    panel->set_name("Tooltip");
    panel->set_mouse_filter(Control::MouseFilter::IGNORE);
    panel->hide();
    _tooltip_panel = _overlay->add_child(std::move(panel));
    auto label = std::make_unique<Label>();
    label->set_mouse_filter(Control::MouseFilter::IGNORE);
    _tooltip_label = _tooltip_panel->add_child(std::move(label));
}

Gui::~Gui() {
    // Children first, while the Gui they report to is still whole.
    while (child_count() > 0) remove_child(get_child(0));
}

Control* Gui::tooltip_panel() const {
    return _tooltip_panel;
}

// Keeps one base dimension and enlarges the other, so the base area always fits. A window with
// twice the base aspect gets BASE_HEIGHT high and twice BASE_WIDTH wide. An empty window, which
// would divide by zero, gets the base size.
Vec2 Gui::size_for_window(Vec2i px) {
    if (px.x <= 0 || px.y <= 0) return Vec2(BASE_WIDTH, BASE_HEIGHT);
    float aspect = float(px.x) / float(px.y), base = BASE_WIDTH / BASE_HEIGHT;
    if (aspect >= base) return Vec2(std::round(BASE_HEIGHT * aspect), BASE_HEIGHT);
    return Vec2(BASE_WIDTH, std::round(BASE_WIDTH / aspect));
}

void Gui::add_default_actions(InputMap& map) {
    struct Def {
        const char* name;
        std::vector<InputBinding> bindings;
    };
    const Def defs[] = {
        {"ui_left",
         {InputBinding::key(Key::LEFT), InputBinding::gamepad_button(GamepadButton::DPAD_LEFT),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_X, -1)}},
        {"ui_right",
         {InputBinding::key(Key::RIGHT), InputBinding::gamepad_button(GamepadButton::DPAD_RIGHT),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_X, 1)}},
        {"ui_up",
         {InputBinding::key(Key::UP), InputBinding::gamepad_button(GamepadButton::DPAD_UP),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_Y, -1)}},
        {"ui_down",
         {InputBinding::key(Key::DOWN), InputBinding::gamepad_button(GamepadButton::DPAD_DOWN),
          InputBinding::gamepad_axis(GamepadAxis::LEFT_Y, 1)}},
        {"ui_accept",
         {InputBinding::key(Key::ENTER), InputBinding::key(Key::KP_ENTER), InputBinding::key(Key::SPACE),
          InputBinding::gamepad_button(GamepadButton::A)}},
        {"ui_cancel", {InputBinding::key(Key::ESCAPE), InputBinding::gamepad_button(GamepadButton::B)}},
    };
    for (const Def& d : defs) {
        if (map.has_action(d.name)) continue;
        map.add_action(d.name);
        for (const InputBinding& b : d.bindings) map.add_binding(d.name, b);
    }
}

// An axis sends a stream of events while the stick moves, so a plain axis event counts as a press
// only when _update_gamepad_hold listed the action in _axis_edges for it. Repeats have no edge and
// are judged by allow_echo alone.
bool Gui::is_action_pressed(const InputEvent& e, std::string_view action, bool allow_echo) const {
    if (!input_map().event_is_action(e, action)) return false;
    if (e.type == InputEvent::Type::GAMEPAD_AXIS) {
        if (e.echo) return allow_echo;
        return std::find(_axis_edges.begin(), _axis_edges.end(), action) != _axis_edges.end();
    }
    return e.pressed && (allow_echo || !e.echo);
}

bool Gui::is_action_released(const InputEvent& e, std::string_view action) const {
    if (e.type == InputEvent::Type::GAMEPAD_AXIS) return false;
    return input_map().event_is_action(e, action) && !e.pressed;
}

// has_owner is stored apart from the reference so that _run_handlers can tell a handler without an
// owner from one whose owner is gone.
int Gui::add_raw_input_handler(Handler handler, Node* owner) {
    _handlers.push_back(
        {++_last_handler_id, std::move(handler), owner ? owner->ref() : NodeRef{}, owner != nullptr, false});
    return _last_handler_id;
}

int Gui::add_unhandled_input_handler(Handler handler, Node* owner) {
    _handlers.push_back(
        {++_last_handler_id, std::move(handler), owner ? owner->ref() : NodeRef{}, owner != nullptr, true});
    return _last_handler_id;
}

// Only empties the function, since _run_handlers may be walking the list; the entry itself is
// erased at the end of a handler run.
void Gui::remove_input_handler(int id) {
    for (auto& h : _handlers)
        if (h.id == id) h.fn = nullptr;
}

// Runs the handlers of one kind in the order they were added until one takes the event. Those
// added during the run wait for the next event.
bool Gui::_run_handlers(bool unhandled, const InputEvent& event) {
    // By index over the ids present now: a handler may add or remove handlers.
    std::vector<int> ids;
    for (const auto& h : _handlers)
        if (h.unhandled == unhandled && h.fn) ids.push_back(h.id);
    for (int id : ids) {
        // Searched again each time, because a handler may grow the list or a nested push_input may
        // erase entries from it.
        auto it = std::find_if(_handlers.begin(), _handlers.end(),
                               [id](const HandlerEntry& h) { return h.id == id; });
        if (it == _handlers.end() || !it->fn) continue;
        if (it->has_owner && !it->owner.live()) {
            it->fn = nullptr;
            continue;
        }
        Handler fn = it->fn; // the handler may remove itself while it runs
        if (fn(event)) _handled = true;
        if (_handled) break;
    }
    std::erase_if(_handlers, [](const HandlerEntry& h) { return !h.fn; });
    return _handled;
}

bool Gui::push_input(const InputEvent& in) {
    // A handler may push another event from inside this call, so the outer call's flag is put
    // aside and restored at the end.
    bool outer_handled = _handled;
    _handled = false;
    InputEvent event = in;
    if (event.type == InputEvent::Type::GAMEPAD_AXIS) _update_gamepad_hold(event);
    if (event.type == InputEvent::Type::GAMEPAD_BUTTON) _update_gamepad_hold(event);

    _run_handlers(false, event);
    // Only the first finger is turned into a left mouse button. Raw handlers have already had the
    // touch itself; the controls and the unhandled handlers get the mouse event in its place.
    if (!_handled && _emulate_mouse && event.index == 0 &&
        (event.type == InputEvent::Type::TOUCH || event.type == InputEvent::Type::DRAG)) {
        InputEvent m;
        m.from_touch = true;
        m.position = event.position;
        if (event.type == InputEvent::Type::TOUCH) {
            m.type = InputEvent::Type::MOUSE_BUTTON;
            m.mouse_button = MouseButton::LEFT;
            m.pressed = event.pressed;
        } else {
            m.type = InputEvent::Type::MOUSE_MOTION;
            m.relative = event.relative;
        }
        event = m;
    }
    if (!_handled) _gui_stage(event);
    if (!_handled) _run_handlers(true, event);
    bool handled = _handled;
    // An edge belongs to this one event; left behind, it could make a later axis event look like a
    // press.
    _axis_edges.clear();
    _handled = outer_handled;
    return handled;
}

void Gui::_update_gamepad_hold(const InputEvent& e) {
    _axis_edges.clear();
    // Repeats come from process with echo set and must not be recorded as new holds.
    if (e.echo) return;
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"}) {
        if (e.type == InputEvent::Type::GAMEPAD_AXIS) {
            // Only axes bound to the action matter; a neutral value releases what the axis held.
            bool bound = false;
            for (const InputBinding& b : input_map().bindings(action))
                if (b.type == InputBinding::Type::GAMEPAD_AXIS && b.code == int(e.gamepad_axis)) bound = true;
            if (!bound) continue;
            bool active = input_map().event_is_action(e, action);
            auto it = std::find(_axis_active.begin(), _axis_active.end(), action);
            // Only the change to active counts. A stick pushed right and then further adds
            // ui_right once: the second event finds it in _axis_active and does nothing.
            if (active && it == _axis_active.end()) {
                _axis_active.push_back(action);
                _axis_edges.push_back(action);
                _held.push_back({e, 0.0, false});
            } else if (!active && it != _axis_active.end()) {
                _axis_active.erase(it);
                std::erase_if(_held, [&](const Held& h) {
                    return h.event.type == InputEvent::Type::GAMEPAD_AXIS &&
                           h.event.gamepad_axis == e.gamepad_axis && h.event.device == e.device;
                });
            }
        } else if (e.type == InputEvent::Type::GAMEPAD_BUTTON && input_map().event_is_action(e, action)) {
            // Dropping the older entry first keeps one hold per button, even if it is pressed
            // twice or bound to two actions.
            std::erase_if(_held, [&](const Held& h) {
                return h.event.type == InputEvent::Type::GAMEPAD_BUTTON &&
                       h.event.gamepad_button == e.gamepad_button && h.event.device == e.device;
            });
            if (e.pressed) _held.push_back({e, 0.0, false});
        }
    }
}

void Gui::process(double dt) {
    // Repeats of held gamepad navigation.
    std::vector<InputEvent> repeats;
    // Repeats are gathered first and pushed afterwards, because push_input can change _held while
    // it is being walked.
    for (Held& h : _held) {
        h.time += dt;
        double due = h.repeating ? REPEAT_INTERVAL : REPEAT_DELAY;
        if (h.time >= due) {
            // The excess carries over: passing the delay by 0.01 s starts the next interval at
            // 0.01, so the rate does not drift.
            h.time -= due;
            h.repeating = true;
            InputEvent r = h.event;
            r.echo = true;
            repeats.push_back(r);
        }
    }
    for (const InputEvent& r : repeats) push_input(r);

    // Tooltips: shown after the pointer rests on a control with a tooltip.
    Control* hovered = _hovered.get();
    if (!hovered || _tooltip_source.get() != hovered) {
        _hide_tooltip();
        _tooltip_source = hovered;
        _hover_time = 0.0;
    }
    if (hovered && !_tooltip_shown && _buttons_down == 0) {
        _hover_time += dt;
        std::string text = hovered->tooltip_at(hovered->global_transform().affine_inverse().xform(_pointer));
        if (_hover_time >= TOOLTIP_DELAY && !text.empty() && _tooltip_panel && _tooltip_label) {
            _tooltip_label->set_text(text);
            _tooltip_panel->show();
            _tooltip_panel->set_size(Vec2(0.0f));
            _tooltip_panel->layout(_size);
            Vec2 s = _tooltip_panel->size();
            // Below and right of the pointer, kept inside the window.
            Vec2 p = _pointer + Vec2(12.0f, 20.0f);
            // In a window 800 wide with a panel of 200, a pointer at 700 gives 712, which would
            // end at 912, so the panel moves to 600.
            if (p.x + s.x > _size.x) p.x = std::max(0.0f, _size.x - s.x);
            // Vertically it flips above the pointer, as sliding up could cover it: pointer 590,
            // panel 30 and window 600 give 556.
            if (p.y + s.y > _size.y) p.y = std::max(0.0f, _pointer.y - s.y - 4.0f);
            _tooltip_panel->set_position(p);
            _tooltip_shown = true;
        }
    }
}

void Gui::_hide_tooltip() {
    if (_tooltip_shown && _tooltip_panel) _tooltip_panel->hide();
    _tooltip_shown = false;
}

// Null clears the focus; a control of another Gui, or one that takes no focus, leaves it as it
// was. _focus changes before any handler runs, so handlers see the new owner and may themselves
// move the focus or free a control.
void Gui::set_focus(Control* control) {
    Control* old = _focus.get();
    if (old == control) return;
    if (control && (control->gui() != this || control->focus_mode() == Control::FocusMode::NONE)) return;
    _focus = control;
    if (old) {
        old->queue_redraw();
        Weak<Control> keep = control;
        old->on_focus_exited();
        old->focus_exited.emit();
        if (!keep && control) return; // the new owner went away in the handler
    }
    // The exit handlers may have given the focus to something else, in which case this control
    // must not report entering.
    if (control && _focus.get() == control) {
        control->queue_redraw();
        Weak<Control> keep = control;
        control->on_focus_entered();
        if (keep) control->focus_entered.emit();
        for (Node* n = keep ? control->parent() : nullptr; n; n = n->parent())
            if (auto* scroll = dynamic_cast<ScrollContainer*>(n)) scroll->focus_moved_inside(control);
    }
}

// Searches from the newest entry and passes over popups that are freed or hidden, so those do not
// block input while still listed.
Control* Gui::top_popup() const {
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (Control* c = it->first.get(); c && c->is_visible_in_tree()) return c;
    return nullptr;
}

void Gui::open_popup(Control* popup, bool exclusive) {
    if (!popup || popup->gui() != this) return;
    // Opening a popup that is already listed moves it to the top instead of listing it twice.
    std::erase_if(_popups, [&](auto& p) { return !p.first || p.first.get() == popup; });
    _popups.push_back({popup, exclusive});
    // Being top level takes it out of the normal layout, drawing and picking passes; draw and
    // control_at handle popups separately, and the layout has to be done here.
    popup->set_as_top_level(true);
    popup->show();
    popup->layout(_size);
    _hide_tooltip();
}

void Gui::close_popup(Control* popup) {
    bool found = false;
    for (auto& p : _popups)
        if (p.first.get() == popup) found = true;
    // Removed before hiding and emitting, so a handler of popup_closed finds the popup gone from
    // the list. A popup that was not listed is left as it is and emits nothing.
    std::erase_if(_popups, [&](auto& p) { return !p.first || p.first.get() == popup; });
    if (!found || !popup) return;
    popup->hide();
    popup_closed.emit(popup);
}

// Layout and drawing
// -----------------------------------------------------------------------------------------

void Gui::_layout_subtree(Node* node) {
    for (Node* n : node->children()) {
        if (auto* c = dynamic_cast<Control*>(n)) {
            if (!c->is_queued_for_deletion() && c->is_visible() && !c->is_top_level()) c->layout(_size);
        } else if (!dynamic_cast<CanvasItem*>(n)) {
            _layout_subtree(n); // controls below plain nodes and canvas layers lie on the whole rectangle
        }
    }
}

void Gui::update_layout() {
    _layout_subtree(this);
}

void Gui::draw(CanvasDrawList& list) {
    update_layout();
    _compose(this, list, Transform2D{}, Color{1, 1, 1, 1}, 0, false, Rect2{});
    // Popups over everything, in the order they opened; the tooltip above them.
    for (auto& p : _popups)
        if (Control* c = p.first.get(); c && c->is_visible_in_tree())
            _compose_item(c, list, Transform2D{}, Color{1, 1, 1, 1}, OVERLAY_LAYER, false, Rect2{});
    if (_tooltip_panel && _tooltip_panel->is_visible())
        _compose_item(_tooltip_panel, list, Transform2D{}, Color{1, 1, 1, 1}, OVERLAY_LAYER + 1, false,
                      Rect2{});
    // Leaves the list with no clip and on layer 0 for whatever is drawn into it next.
    list.clear_clip();
    list.set_layer(0);
}

void Gui::_compose(Node* node, CanvasDrawList& list, const Transform2D& parent_xform, const Color& modulate,
                   int layer, bool clipped, const Rect2& clip) {
    for (Node* n : node->children()) {
        // The overlay holds the tooltip, which draw composes itself at the end.
        if (n->is_queued_for_deletion() || n == _overlay) continue;
        if (auto* cl = dynamic_cast<CanvasLayer*>(n)) {
            if (cl->is_visible())
                _compose(cl, list, Transform2D{}, Color{1, 1, 1, 1}, cl->layer(), false, Rect2{});
            continue;
        }
        auto* item = dynamic_cast<CanvasItem*>(n);
        if (!item) {
            // A plain node breaks the chain of transform and tint but keeps the layer and the
            // clip.
            _compose(n, list, Transform2D{}, Color{1, 1, 1, 1}, layer, clipped, clip);
            continue;
        }
        if (item->is_top_level()) continue; // drawn with the popups
        _compose_item(item, list, parent_xform, modulate, layer, clipped, clip);
    }
}

void Gui::_compose_item(CanvasItem* item, CanvasDrawList& list, const Transform2D& parent_xform,
                        const Color& modulate, int layer, bool clipped, const Rect2& clip) {
    if (!item->is_visible()) return;
    Transform2D xform = parent_xform * item->local_transform();
    Color m = modulate;
    m.r *= item->modulate().r, m.g *= item->modulate().g, m.b *= item->modulate().b,
        m.a *= item->modulate().a;
    // Alpha is inherited by multiplying, so nothing below could show either. A queued redraw stays
    // queued until the item can be seen again.
    if (m.a <= 0.0f) return;
    if (item->is_redraw_queued()) item->redraw();
    // Clipping a control's contents cuts its own drawing and its children's to its rectangle.
    bool child_clipped = clipped;
    Rect2 child_clip = clip;
    if (auto* c = dynamic_cast<Control*>(item); c && c->clip_contents()) {
        Rect2 r = xform.xform_rect(Rect2{Vec2(0.0f), c->size()});
        // Intersected with the inherited clip, so a child cannot widen what its parent cut.
        child_clip = clipped ? clip.intersection(r) : r;
        child_clipped = true;
    }
    list.set_layer(layer);
    if (child_clipped)
        list.set_clip(child_clip);
    else
        list.clear_clip();
    // self_modulate tints only the item's own drawing; children get m. With alpha 0.5 for the
    // parent, modulate and self_modulate, the item is drawn at 0.125 and its children inherit
    // 0.25.
    Color self = m;
    const Color& sm = item->self_modulate();
    self.r *= sm.r, self.g *= sm.g, self.b *= sm.b, self.a *= sm.a;
    if (!item->recording().empty()) list.append(item->recording(), xform, self);
    _compose(item, list, xform, m, layer, child_clipped, child_clip);
}

// Picking
// ----------------------------------------------------------------------------------------------------

Control* Gui::_pick(Node* node, Vec2 point) const {
    // Children in reverse order: the last drawn is on top. Canvas layers on higher numbers are above.
    auto kids = node->children();
    std::vector<Node*> order(kids.rbegin(), kids.rend());
    // The sort is stable, so siblings on one layer keep the reversed order: A, B and a canvas
    // layer numbered 5 are tried as the layer, B, A.
    std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) {
        auto* la = dynamic_cast<CanvasLayer*>(a);
        auto* lb = dynamic_cast<CanvasLayer*>(b);
        return (la ? la->layer() : 0) > (lb ? lb->layer() : 0);
    });
    for (Node* n : order) {
        if (n->is_queued_for_deletion()) continue;
        if (auto* cl = dynamic_cast<CanvasLayer*>(n)) {
            if (!cl->is_visible()) continue;
            if (Control* c = _pick(cl, point)) return c;
            continue;
        }
        auto* c = dynamic_cast<Control*>(n);
        if (!c) {
            if (dynamic_cast<CanvasItem*>(n)) continue;
            if (Control* r = _pick(n, point)) return r;
            continue;
        }
        if (!c->is_visible() || c->is_top_level()) continue;
        bool inside = c->has_global_point(point);
        // Children cut off by clipping cannot be hit. Without clipping they may stick out of their
        // parent, so they are searched even if the point lies outside it.
        if (c->clip_contents() && !inside) continue;
        if (Control* r = _pick(c, point)) return r;
        if (inside && c->mouse_filter() != Control::MouseFilter::IGNORE) return c;
    }
    return nullptr;
}

// While a popup is open only it and its subtree can be hit; null then means a miss, which
// _pointer_event treats as a press beside the popup.
Control* Gui::control_at(Vec2 point) const {
    if (Control* popup = top_popup()) {
        if (!popup->has_global_point(point) && popup->clip_contents()) return nullptr;
        if (Control* c = _pick(popup, point)) return c;
        if (popup->has_global_point(point) && popup->mouse_filter() != Control::MouseFilter::IGNORE)
            return popup;
        return nullptr;
    }
    return _pick(const_cast<Gui*>(this), point);
}

void Gui::_update_hover(Vec2 point) {
    _pointer = point;
    Control* now = control_at(point);
    Control* before = _hovered.get();
    if (now == before) return;
    _hovered = now;
    if (before) {
        before->queue_redraw();
        before->on_mouse_exited();
        if (Weak<Control> b = before; b) before->mouse_exited.emit();
    }
    // The exit handlers may have moved the hover or freed the control; the weak _hovered shows
    // either.
    if (now && _hovered.get() == now) {
        now->queue_redraw();
        now->on_mouse_entered();
        if (_hovered.get() == now) now->mouse_entered.emit();
    }
}

// Dispatch
// ---------------------------------------------------------------------------------------------------

bool Gui::_deliver(Control* target, const InputEvent& event, bool pointer) {
    // Up the parents until a control takes it (or, for the pointer, until a STOP control ends it).
    // The wheel, pinches and finger drags pass STOP controls until one uses them (a scroll container
    // scrolls under its buttons).
    bool wheel = event.type == InputEvent::Type::MOUSE_WHEEL || event.type == InputEvent::Type::MAGNIFY ||
                 event.type == InputEvent::Type::DRAG ||
                 (event.type == InputEvent::Type::MOUSE_MOTION && event.from_touch);
    Weak<Control> c = target;
    while (c) {
        Control* ctl = c.get();
        if (!pointer || ctl->mouse_filter() != Control::MouseFilter::IGNORE) {
            // Each level gets its own copy, converted from the original global position, so
            // conversions do not add up on the way.
            InputEvent local = event;
            if (pointer) local.position = ctl->global_transform().affine_inverse().xform(event.position);
            Weak<Control> self = ctl;
            ctl->on_gui_input(local);
            if (self && !_handled) ctl->gui_input.emit(local);
            if (_handled) return true;
            if (!self) return true; // freed while handling it: nothing above may see it
            if (pointer && ctl->mouse_filter() == Control::MouseFilter::STOP && !wheel) {
                _handled = true;
                return true;
            }
        }
        // A popup ends the chain: what lies beneath it never sees the event.
        if (top_popup() == ctl) break;
        c = dynamic_cast<Control*>(ctl->parent());
    }
    return _handled;
}

void Gui::_gui_stage(const InputEvent& event) {
    if (!is_pointer(event)) {
        _key_event(event);
        return;
    }
    // While a popup is open the pointer belongs to the interface: nothing beneath sees it.
    bool popup_open = top_popup() != nullptr;
    // popup_open was read beforehand, as this event may close the popup and must still count as
    // used.
    _pointer_event(event);
    if (popup_open) _handled = true;
}

void Gui::_pointer_event(const InputEvent& event) {
    using T = InputEvent::Type;
    switch (event.type) {
    case T::MOUSE_MOTION: {
        _update_hover(event.position);
        // Moving hides the tooltip; it shows again once the pointer rests for the delay.
        _hide_tooltip();
        _hover_time = 0.0;
        // During a press the captured control gets the motion even outside its rectangle, so a
        // drag is not lost to its neighbours.
        Control* target = _mouse_capture ? _mouse_capture.get() : _hovered.get();
        if (target) _deliver(target, event, true);
        break;
    }
    case T::MOUSE_BUTTON: {
        _update_hover(event.position);
        _hide_tooltip();
        uint32_t bit = 1u << int(event.mouse_button);
        if (event.pressed) {
            Control* popup = top_popup();
            Control* target = control_at(event.position);
            if (popup && !target) {
                // A press beside a popup: closes it unless it is exclusive; used up either way.
                bool exclusive = false;
                for (auto& p : _popups)
                    if (p.first.get() == popup) exclusive = p.second;
                if (!exclusive) close_popup(popup);
                _handled = true;
                return;
            }
            // The first button down decides the capture, and it holds until the last is up: with
            // left then right pressed, releasing left keeps it.
            if (_buttons_down == 0) _mouse_capture = target;
            _buttons_down |= bit;
            if (target) _notify_press(target);
            if (target && event.mouse_button == MouseButton::LEFT) {
                // Clicking a control that takes focus by click moves the focus to it.
                for (Control* c = target; c; c = dynamic_cast<Control*>(c->parent())) {
                    if (c->focus_mode() != Control::FocusMode::NONE) {
                        c->grab_focus();
                        break;
                    }
                    // A STOP control that takes no focus shields the focusable ones above it.
                    if (c->mouse_filter() == Control::MouseFilter::STOP) break;
                }
            }
            Control* deliver_to = _mouse_capture ? _mouse_capture.get() : target;
            if (deliver_to) _deliver(deliver_to, event, true);
        } else {
            _buttons_down &= ~bit;
            // Read before the capture is cleared, so the control that holds the press also gets
            // the last release.
            Control* target = _mouse_capture ? _mouse_capture.get() : control_at(event.position);
            if (_buttons_down == 0) _mouse_capture = nullptr;
            if (target) _deliver(target, event, true);
            _update_hover(event.position);
        }
        break;
    }
    case T::MOUSE_WHEEL:
    case T::MAGNIFY: {
        if (Control* target = control_at(event.position)) _deliver(target, event, true);
        break;
    }
    case T::TOUCH: {
        // Ten fingers have a slot each; a higher index shares the last one.
        size_t i = size_t(std::clamp(event.index, 0, 9));
        Control* target = nullptr;
        if (event.pressed) {
            Control* popup = top_popup();
            target = control_at(event.position);
            if (popup && !target) {
                _handled = true;
                return;
            }
            _touch_capture[i] = target;
            if (target) _notify_press(target);
        } else {
            target = _touch_capture[i].get();
            _touch_capture[i] = nullptr;
        }
        if (target) _deliver(target, event, true);
        break;
    }
    case T::DRAG: {
        size_t i = size_t(std::clamp(event.index, 0, 9));
        if (Control* target = _touch_capture[i].get()) _deliver(target, event, true);
        break;
    }
    default:
        break;
    }
}

void Gui::_key_event(const InputEvent& event) {
    Control* focus = _focus.get();
    Control* popup = top_popup();
    // Focus beneath an open popup is passed over, so keys do not reach what the popup covers.
    if (focus && popup && !is_ancestor_or_self(popup, focus)) focus = nullptr;
    if (focus) {
        _deliver(focus, event, false);
        if (_handled) return;
    } else if (popup) {
        // A popup without focus inside still hears its keys (cancel closes it).
        _deliver(popup, event, false);
        if (_handled) return;
    }
    if (!focus) return;
    for (int s = 0; s < 4; ++s) {
        if (!is_action_pressed(event, NAV_ACTIONS[s])) continue;
        // With no neighbour the focus stays where it is, yet the event is still used up.
        if (Control* next = find_focus_neighbor(focus, Side(s))) next->grab_focus();
        _handled = true; // navigation is the interface's while a control has focus
        return;
    }
}

// Gathers in tree order, parents before children; a hidden layer or item takes its whole subtree
// out.
void Gui::_collect_focusable(Node* node, std::vector<Control*>& out) const {
    for (Node* n : node->children()) {
        if (n->is_queued_for_deletion()) continue;
        if (auto* cl = dynamic_cast<CanvasLayer*>(n); cl && !cl->is_visible()) continue;
        if (auto* ci = dynamic_cast<CanvasItem*>(n); ci && !ci->is_visible()) continue;
        if (auto* c = dynamic_cast<Control*>(n); c && c->can_take_navigation_focus()) out.push_back(c);
        _collect_focusable(n, out);
    }
}

Control* Gui::find_focus_neighbor(Control* from, Side direction) const {
    if (!from) return nullptr;
    // A neighbour set by hand wins if it can take focus now; otherwise the search by position
    // decides.
    if (Control* explicit_next = from->focus_neighbor(direction)) {
        if (explicit_next->gui() == this && explicit_next->can_take_navigation_focus()) return explicit_next;
    }
    std::vector<Control*> candidates;
    Node* scope = top_popup();
    _collect_focusable(scope ? scope : const_cast<Gui*>(this), candidates);
    const Vec2 dirs[4] = {Vec2(-1, 0), Vec2(0, -1), Vec2(1, 0), Vec2(0, 1)};
    Vec2 dir = dirs[int(direction)];
    Rect2 fr = from->global_rect();
    Vec2 fc = fr.center();
    int other = dir.x != 0.0f ? 1 : 0; // the axis across the direction
    Control* best = nullptr;
    float best_score = 1e30f;
    for (Control* c : candidates) {
        if (c == from) continue;
        Rect2 r = c->global_rect();
        Vec2 cc = r.center();
        float along = glm::dot(cc - fc, dir);
        // Only a control whose centre lies beyond this one's edge on that side counts as lying that way:
        // a small button below and a little to the right of a wide card is below it, not to its right.
        float half_extent = fr.size[1 - other] * 0.5f;
        // Moving right from a control 80 wide, a centre 100 further on passes 40.5 and counts; one
        // 30 further on does not.
        if (along <= half_extent + 0.5f) continue;
        // The gap between the two rectangles across the direction (0 when they overlap there).
        float lo = std::max(fr.position[other], r.position[other]);
        float hi = std::min(fr.end()[other], r.end()[other]);
        float gap = lo < hi ? 0.0f : lo - hi;
        // Controls in line with this one (overlapping it across the direction) come before any other.
        float out_of_line = gap > 0.0f ? 10000.0f : 0.0f;
        // The lowest score wins, and the first found wins a tie. In line, 100 along and 20 off
        // centre scores 102; 60 along but 5 out of line and 45 off centre scores 10114.5, so the
        // farther control in line is chosen.
        float score = along + out_of_line + gap * 10.0f + std::abs(cc[other] - fc[other]) * 0.1f;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

void Gui::take_over_press(Control* taker, int touch_index) {
    auto take = [&](Weak<Control>& capture) {
        Control* old = capture.get();
        if (!old || old == taker) return;
        // Moved before the old control is told, so the new owner is already in place when its
        // handler runs. With no press captured the taker gets nothing.
        capture = taker;
        old->on_press_cancelled();
    };
    if (_buttons_down != 0) take(_mouse_capture);
    take(_touch_capture[size_t(std::clamp(touch_index, 0, 9))]);
}

void Gui::_notify_press(Control* target) {
    for (Node* n = target; n; n = n->parent())
        if (auto* scroll = dynamic_cast<ScrollContainer*>(n)) scroll->pointer_pressed_inside();
}

// Clears the plain tooltip pointers, which process and draw test for null before use.
void Gui::_control_freed(Control* c) {
    if (c == _tooltip_panel) _tooltip_panel = nullptr;
    if (c == _tooltip_label) _tooltip_label = nullptr;
}

} // namespace plat
