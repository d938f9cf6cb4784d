/*
 * Turns anchors and offsets into rectangles, passes layout down the tree and resolves theme values
 * for a user interface control. layout() first fixes the control's own rectangle, then lets
 * sort_children() rewrite the children's offsets, then recurses, so sizes flow from parent to
 * child. Minimum sizes flow the other way: they are measured on demand and cached against one
 * counter shared by all controls, which update_minimum_size() advances. Theme lookups try the
 * control's overrides, then the themes of its ancestors, then the project and built-in themes.
 * Focus, hover and event handling are delegated to the Gui found on entering the tree, and these
 * calls do nothing or answer false while there is none.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/gui.h"

namespace plat {

namespace {

// Bumped by every change that can alter a minimum size, so cached minimum sizes stay valid until then.
uint64_t g_min_stamp = 1;

} // namespace

// Leaving the tree clears _gui, so the Gui is only told here when the control is destroyed while
// still attached to it.
Control::~Control() {
    if (_gui) _gui->_control_freed(this);
}

// The search starts at the parent and stops at the nearest Gui, so with nested Guis the innermost
// one owns the control. The pointer is kept until on_exit_tree().
void Control::on_enter_tree() {
    _gui = nullptr;
    for (Node* n = parent(); n; n = n->parent()) {
        if (Gui* g = dynamic_cast<Gui*>(n)) {
            _gui = g;
            break;
        }
    }
    // Theme lookups walk the ancestors, so a minimum size measured before entering the tree may no
    // longer hold under the new ones.
    update_minimum_size();
    queue_redraw();
}

void Control::on_exit_tree() {
    // Focus has to be given up before _gui is cleared, because has_focus() reads _gui.
    if (_gui && has_focus()) _gui->set_focus(nullptr);
    _gui = nullptr;
    update_minimum_size();
}

void Control::on_visibility_changed() {
    update_minimum_size();
    if (!is_visible() && _gui) {
        Control* f = _gui->focus_owner();
        // Hiding a control also hides what is below it, so the walk goes up from the focus owner:
        // focus is dropped if this control is the owner itself or one of its ancestors.
        for (Control* c = f; c; c = dynamic_cast<Control*>(c->parent()))
            if (c == this) {
                _gui->set_focus(nullptr);
                break;
            }
    }
}

void Control::set_anchor(Side side, float value) {
    _anchor[size_t(side)] = value;
    queue_redraw();
}

void Control::set_offset(Side side, float value) {
    _offset[size_t(side)] = value;
}

namespace {

// The result is in the order left, top, right, bottom, the index order of _anchor and _offset.
// Equal anchors on an axis pin the control to a point of the parent; 0 and 1 stretch it across.
// Each case sets only what differs from the top-left zeros.
std::array<float, 4> preset_anchors(Control::LayoutPreset p) {
    using LayoutPreset = Control::LayoutPreset;
    float l = 0, t = 0, r = 0, b = 0;
    switch (p) {
    case LayoutPreset::TOP_LEFT:
        break;
    case LayoutPreset::TOP_RIGHT:
        l = r = 1;
        break;
    case LayoutPreset::BOTTOM_LEFT:
        t = b = 1;
        break;
    case LayoutPreset::BOTTOM_RIGHT:
        l = r = t = b = 1;
        break;
    case LayoutPreset::CENTER_LEFT:
        t = b = 0.5f;
        break;
    case LayoutPreset::CENTER_TOP:
        l = r = 0.5f;
        break;
    case LayoutPreset::CENTER_RIGHT:
        l = r = 1, t = b = 0.5f;
        break;
    case LayoutPreset::CENTER_BOTTOM:
        l = r = 0.5f, t = b = 1;
        break;
    case LayoutPreset::CENTER:
        l = r = t = b = 0.5f;
        break;
    case LayoutPreset::LEFT_WIDE:
        b = 1;
        break;
    case LayoutPreset::TOP_WIDE:
        r = 1;
        break;
    case LayoutPreset::RIGHT_WIDE:
        l = r = b = 1;
        break;
    case LayoutPreset::BOTTOM_WIDE:
        t = b = r = 1;
        break;
    case LayoutPreset::VCENTER_WIDE:
        t = b = 0.5f, r = 1;
        break;
    case LayoutPreset::HCENTER_WIDE:
        l = r = 0.5f, b = 1;
        break;
    case LayoutPreset::FULL_RECT:
        r = b = 1;
        break;
    }
    return {l, t, r, b};
}

} // namespace

void Control::set_anchors_preset(LayoutPreset p) {
    _anchor = preset_anchors(p);
}

void Control::set_offsets_preset(LayoutPreset p, float margin) {
    // The control keeps its minimum size (or current size) and sits on the anchors; wide sides stretch.
    Vec2 s = glm::max(_size, combined_minimum_size());
    // Gives the two offsets of one axis from its anchors. With margin 10 and size 100: anchors 0
    // and 1 give 10 and -10, both 0 give 10 and 110, both 1 give -110 and -10, and both 0.5 give
    // -50 and 50, where the margin plays no part. The stretched case must be tested first, since
    // its first anchor is 0 too.
    auto axis = [&](float a0, float a1, int i) -> std::pair<float, float> {
        if (a0 == 0 && a1 == 1) return {margin, -margin};
        if (a0 == 0) return {margin, margin + s[i]};
        if (a0 == 1) return {-margin - s[i], -margin};
        return {-s[i] * 0.5f, s[i] * 0.5f}; // centred
    };
    // The anchors come from the preset and not from _anchor, so the offsets only fit once the same
    // preset's anchors are set as well.
    std::array<float, 4> a = preset_anchors(p);
    auto [l, r] = axis(a[0], a[2], 0);
    auto [t, b] = axis(a[1], a[3], 1);
    _offset = {l, t, r, b};
}

void Control::set_anchors_and_offsets_preset(LayoutPreset p, float margin) {
    set_anchors_preset(p);
    set_offsets_preset(p, margin);
    // The grow direction keeps the control on its anchor point when its minimum size later exceeds
    // the space between the offsets: away from the right or bottom edge, or evenly about a centre.
    switch (p) {
    case LayoutPreset::CENTER:
        _grow = {GrowDirection::BOTH, GrowDirection::BOTH};
        break;
    case LayoutPreset::CENTER_TOP:
        _grow[0] = GrowDirection::BOTH;
        break;
    case LayoutPreset::CENTER_BOTTOM:
        _grow = {GrowDirection::BOTH, GrowDirection::BEGIN};
        break;
    case LayoutPreset::CENTER_LEFT:
        _grow[1] = GrowDirection::BOTH;
        break;
    case LayoutPreset::CENTER_RIGHT:
        _grow = {GrowDirection::BEGIN, GrowDirection::BOTH};
        break;
    case LayoutPreset::TOP_RIGHT:
        _grow[0] = GrowDirection::BEGIN;
        break;
    case LayoutPreset::BOTTOM_LEFT:
        _grow[1] = GrowDirection::BEGIN;
        break;
    case LayoutPreset::BOTTOM_RIGHT:
        _grow = {GrowDirection::BEGIN, GrowDirection::BEGIN};
        break;
    default:
        break;
    }
}

// Finds the size that anchors are fractions of. A top-level control measures against the Gui even
// below another control; one with neither a Gui nor a parent control falls back to the size given
// to its last layout.
Vec2 Control::_parent_size() const {
    if (is_top_level() && _gui) return _gui->size();
    if (auto* p = dynamic_cast<Control*>(parent())) return p->size();
    if (_gui) return _gui->size();
    return _last_parent_size;
}

// Solves edge = anchor * parent size + offset for the four offsets, keeping the current size. In a
// parent 800 wide, a control 100 wide with both horizontal anchors at 1 that is moved to x = 600
// gets offsets -200 and -100.
void Control::set_position(Vec2 p) {
    Vec2 ps = _parent_size();
    Vec2 s = _size;
    _offset[0] = p.x - _anchor[0] * ps.x;
    _offset[1] = p.y - _anchor[1] * ps.y;
    _offset[2] = p.x + s.x - _anchor[2] * ps.x;
    _offset[3] = p.y + s.y - _anchor[3] * ps.y;
    layout(ps);
}

void Control::set_size(Vec2 s) {
    Vec2 ps = _parent_size();
    _offset[2] = _position.x + s.x - _anchor[2] * ps.x;
    _offset[3] = _position.y + s.y - _anchor[3] * ps.y;
    // The begin offsets are rewritten too: growth to the minimum size may have shifted _position
    // away from what the stored offsets say, and the new size must be measured from where the
    // control really is.
    _offset[0] = _position.x - _anchor[0] * ps.x;
    _offset[1] = _position.y - _anchor[1] * ps.y;
    layout(ps);
}

// With zero anchors the offsets are the edges themselves in the container's space, whatever its
// size. This replaces the child's own anchors and offsets but doesn't move it yet; the child's
// next layout() does, which is why layout() recurses after sort_children().
void Control::fit_child_in_rect(Control& child, const Rect2& r) {
    child._anchor = {0, 0, 0, 0};
    child._offset = {r.position.x, r.position.y, r.end().x, r.end().y};
}

// Computes the rectangle from anchors and offsets, then enlarges each axis that is below the
// minimum. Example: parent width 200, both anchors 0.5, offsets -20 and 20 give x = 80 and width
// 40. With a minimum of 60 the missing 20 puts x at 80 for END, 60 for BEGIN and 70 for BOTH.
void Control::_apply_rect(Vec2 ps) {
    _last_parent_size = ps;
    float l = _anchor[0] * ps.x + _offset[0], t = _anchor[1] * ps.y + _offset[1];
    float r = _anchor[2] * ps.x + _offset[2], b = _anchor[3] * ps.y + _offset[3];
    Vec2 pos(l, t), s(r - l, b - t);
    Vec2 min = combined_minimum_size();
    for (int i = 0; i < 2; ++i) {
        if (s[i] >= min[i]) continue;
        float grow = min[i] - s[i];
        if (_grow[size_t(i)] == GrowDirection::BEGIN)
            pos[i] -= grow;
        else if (_grow[size_t(i)] == GrowDirection::BOTH)
            pos[i] -= grow * 0.5f;
        s[i] = min[i];
    }
    // Position and size are both stored before on_resized() and the signal run, so handlers read
    // the new rectangle. A move without a change of size notifies nobody.
    _position = pos;
    if (s != _size) {
        _size = s;
        queue_redraw();
        on_resized();
        resized.emit();
    }
}

// The order matters: sort_children() needs this control's new size, and the children need the
// offsets it writes. Top-level children are skipped because their rectangle refers to the Gui's
// size, not to this control's.
void Control::layout(Vec2 parent_size) {
    _apply_rect(parent_size);
    sort_children();
    for (Control* c : child_controls())
        if (!c->is_top_level()) c->layout(_size);
}

// Controls queued for deletion are left out, so they get no further layout or theme notifications
// from here. Hidden controls are still included.
std::vector<Control*> Control::child_controls() const {
    std::vector<Control*> out;
    for (Node* n : children())
        if (auto* c = dynamic_cast<Control*>(n); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

Rect2 Control::global_rect() const {
    return global_transform().xform_rect(Rect2{Vec2(0.0f), _size});
}
Vec2 Control::global_position() const {
    return global_transform().xform(Vec2(0.0f));
}

// Taking the point back into local space keeps the test exact for rotated or scaled controls,
// where global_rect() is only a bounding box. The right and bottom edges are excluded: at width
// 100, x = 99.5 hits and x = 100 doesn't, so neighbours that touch don't both claim their shared
// edge.
bool Control::has_global_point(Vec2 point) const {
    Vec2 local = global_transform().affine_inverse().xform(point);
    return local.x >= 0 && local.y >= 0 && local.x < _size.x && local.y < _size.y;
}

void Control::set_custom_minimum_size(Vec2 size) {
    _custom_minimum_size = size;
    update_minimum_size();
}

Vec2 Control::combined_minimum_size() const {
    // The control's stamp starts at 0 and the shared one at 1, so the first call measures.
    // get_minimum_size() may ask children for theirs, and each answer is then reused until the
    // counter moves.
    if (_min_stamp != g_min_stamp) {
        _min_cache = glm::max(_custom_minimum_size, get_minimum_size());
        _min_stamp = g_min_stamp;
    }
    return _min_cache;
}

// The counter is shared, so one step outdates the cached sizes of all controls, including the
// containers above that depend on this one; no walk up the tree is needed.
void Control::update_minimum_size() {
    ++g_min_stamp;
    queue_redraw();
    minimum_size_changed.emit();
}

void Control::set_h_size_flags(int flags) {
    _size_flags[0] = flags;
    update_minimum_size();
}
void Control::set_v_size_flags(int flags) {
    _size_flags[1] = flags;
    update_minimum_size();
}
void Control::set_stretch_ratio(float ratio) {
    _stretch_ratio = ratio;
    update_minimum_size();
}

Transform2D Control::local_transform() const {
    return Transform2D::make(_position, _rotation, _scale, _pivot);
}

void Control::set_clip_contents(bool on) {
    _clip_contents = on;
}

void Control::set_focus_mode(FocusMode mode) {
    _focus_mode = mode;
    // A control that can't take focus mustn't keep it. Switching to CLICK leaves the focus where
    // it is.
    if (mode == FocusMode::NONE && has_focus()) release_focus();
}

void Control::grab_focus() {
    if (_focus_mode == FocusMode::NONE || !_gui || is_queued_for_deletion()) return;
    _gui->set_focus(this);
}

void Control::release_focus() {
    // The check keeps a control from clearing focus that belongs to another, and it also
    // guarantees that _gui isn't null.
    if (has_focus()) _gui->set_focus(nullptr);
}

bool Control::has_focus() const {
    return _gui && _gui->focus_owner() == this;
}

// Stricter than grab_focus(): a control in CLICK mode can be given focus by a call, but navigation
// passes over it.
bool Control::can_take_navigation_focus() const {
    return _focus_mode == FocusMode::ALL && is_visible_in_tree() && !is_queued_for_deletion();
}

void Control::accept_event() {
    if (_gui) _gui->set_input_as_handled();
}

bool Control::is_hovered() const {
    return _gui && _gui->hovered_control() == this;
}

// Theme ---------------------------------------------------------------------------------------------------

void Control::set_theme(std::shared_ptr<const Theme> theme) {
    _theme = std::move(theme);
    _propagate_theme_changed();
}

// Descendants are told even if they have a theme of their own, since entries missing there are
// looked up in the themes above. on_theme_changed() comes first so that a control can refresh what
// it derives from the theme before its minimum is measured again.
void Control::_propagate_theme_changed() {
    on_theme_changed();
    update_minimum_size();
    queue_redraw();
    for (Control* c : child_controls()) c->_propagate_theme_changed();
}

// Naming a type skips the overrides and theme_types(). Otherwise the nearest theme wins before the
// most specific type: for the types "CheckBox", "Button", a "Button" entry in the control's own
// theme beats a "CheckBox" entry in its parent's. An empty optional from `get` means that the
// search goes on; `def` is returned when nothing matches.
template <class T, class M>
T Control::_lookup(const M& overrides, std::string_view name, std::string_view type, T def,
                   auto&& get) const {
    std::vector<std::string_view> types;
    if (type.empty()) {
        if (auto it = overrides.find(name); it != overrides.end()) return it->second;
        types = theme_types();
    } else {
        types = {type};
    }
    for (const Node* n = this; n; n = n->parent()) {
        const Control* c = dynamic_cast<const Control*>(n);
        if (!c || !c->_theme) continue;
        for (std::string_view t : types)
            if (auto v = get(*c->_theme, name, t)) return *v;
    }
    if (const auto& project = Theme::project_default())
        for (std::string_view t : types)
            if (auto v = get(*project, name, t)) return *v;
    for (std::string_view t : types)
        if (auto v = get(Theme::builtin(), name, t)) return *v;
    return def;
}

Color Control::theme_color(std::string_view name, std::string_view type) const {
    return _lookup<Color>(
        _color_overrides, name, type, Color{1, 1, 1, 1},
        [](const Theme& th, std::string_view n, std::string_view t) { return th.color(n, t); });
}

int Control::theme_constant(std::string_view name, std::string_view type) const {
    return _lookup<int>(
        _constant_overrides, name, type, 0,
        [](const Theme& th, std::string_view n, std::string_view t) { return th.constant(n, t); });
}

int Control::theme_font_size(std::string_view name, std::string_view type) const {
    int v = _lookup<int>(
        _font_size_overrides, name, type, 0,
        [](const Theme& th, std::string_view n, std::string_view t) { return th.font_size(n, t); });
    // Zero or less counts as unset, even from an override, and leads to the default sizes: the
    // nearest ancestor theme that has one, then the project's, then the built-in theme's.
    if (v > 0) return v;
    for (const Node* n = this; n; n = n->parent())
        if (auto* c = dynamic_cast<const Control*>(n); c && c->_theme && c->_theme->default_font_size() > 0)
            return c->_theme->default_font_size();
    if (const auto& p = Theme::project_default(); p && p->default_font_size() > 0)
        return p->default_font_size();
    return Theme::builtin().default_font_size();
}

std::shared_ptr<const Font> Control::theme_font(std::string_view name, std::string_view type) const {
    auto f = _lookup<std::shared_ptr<const Font>>(
        _font_overrides, name, type, nullptr, [](const Theme& th, std::string_view n, std::string_view t) {
            auto v = th.font(n, t);
            // A null pointer becomes an empty optional; wrapped as a value it would end the search
            // at the first theme without this font.
            return v ? std::optional(v) : std::nullopt;
        });
    if (f) return f;
    for (const Node* n = this; n; n = n->parent())
        if (auto* c = dynamic_cast<const Control*>(n); c && c->_theme && c->_theme->default_font())
            return c->_theme->default_font();
    if (const auto& p = Theme::project_default(); p && p->default_font()) return p->default_font();
    return Font::default_font();
}

// May return null. An override holding null is returned as it is, so it hides the style boxes of
// the themes, and has_theme_stylebox() then answers false.
std::shared_ptr<const StyleBox> Control::theme_stylebox(std::string_view name, std::string_view type) const {
    return _lookup<std::shared_ptr<const StyleBox>>(
        _style_overrides, name, type, nullptr, [](const Theme& th, std::string_view n, std::string_view t) {
            auto v = th.stylebox(n, t);
            return v ? std::optional(v) : std::nullopt;
        });
}

bool Control::has_theme_stylebox(std::string_view name, std::string_view type) const {
    return theme_stylebox(name, type) != nullptr;
}

std::shared_ptr<const Texture2D> Control::theme_icon(std::string_view name, std::string_view type) const {
    return _lookup<std::shared_ptr<const Texture2D>>(
        _icon_overrides, name, type, nullptr, [](const Theme& th, std::string_view n, std::string_view t) {
            auto v = th.icon(n, t);
            return v ? std::optional(v) : std::nullopt;
        });
}

// Colours don't affect measurements, so a redraw is enough; the other overrides can change the
// minimum size and outdate it.
void Control::add_theme_color_override(std::string_view name, const Color& c) {
    _color_overrides[std::string(name)] = c;
    queue_redraw();
}
void Control::add_theme_constant_override(std::string_view name, int v) {
    _constant_overrides[std::string(name)] = v;
    update_minimum_size();
}
void Control::add_theme_font_size_override(std::string_view name, int v) {
    _font_size_overrides[std::string(name)] = v;
    // Only this control is notified, as children don't read its overrides.
    on_theme_changed();
    update_minimum_size();
}
void Control::add_theme_font_override(std::string_view name, std::shared_ptr<const Font> f) {
    _font_overrides[std::string(name)] = std::move(f);
    on_theme_changed();
    update_minimum_size();
}
void Control::add_theme_stylebox_override(std::string_view name, std::shared_ptr<const StyleBox> s) {
    _style_overrides[std::string(name)] = std::move(s);
    update_minimum_size();
}
void Control::add_theme_icon_override(std::string_view name, std::shared_ptr<const Texture2D> t) {
    _icon_overrides[std::string(name)] = std::move(t);
    update_minimum_size();
}
void Control::remove_theme_overrides() {
    _color_overrides.clear();
    _constant_overrides.clear();
    _font_size_overrides.clear();
    _font_overrides.clear();
    _style_overrides.clear();
    _icon_overrides.clear();
    _propagate_theme_changed();
}

} // namespace plat
