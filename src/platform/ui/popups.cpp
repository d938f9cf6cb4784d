/*
 * Builds three controls that open through the Gui's popup handling: a menu of items, a button that
 * picks from such a menu, and a confirmation dialog. A pressed menu item closes its menu and then
 * emits index_pressed; OptionButton listens to that, updates its selection and emits item_selected
 * if it changed. Closing or emitting can run code that destroys the control, so handlers hold a
 * Weak reference to it and test it before going on. Child controls belong to the tree; the raw
 * pointers to them own nothing.
 */
#include "platform/ui/popups.h"

#include <algorithm>

#include "platform/core/translation.h"
#include "platform/ui/gui.h"

namespace plat {

// PopupMenu
// --------------------------------------------------------------------------------------------------

namespace {

// An item of a popup menu: a flat button that takes the menu's hover look.
class PopupItem : public Button {
public:
    PopupItem(std::string text, bool radio) : Button(std::move(text)), _radio(radio) {
        set_text_alignment(HorizontalAlignment::LEFT);
        set_flat(true);
    }
    std::vector<std::string_view> theme_types() const override { return {"PopupMenu", "Button"}; }
    void set_checked(bool on) {
        _checked = on;
        queue_redraw();
    }

protected:
    // Null for plain items. Drawing and measuring both ask here, so the space reserved for the
    // icon matches what is drawn.
    std::shared_ptr<const Texture2D> _radio_icon() const {
        return _radio ? theme_icon(_checked ? "radio_checked" : "radio_unchecked") : nullptr;
    }
    void on_draw() override {
        auto hover = theme_stylebox("hover");
        Rect2 r{Vec2(0.0f), size()};
        // Keyboard focus looks the same as hovering, so the arrow keys and the mouse share one
        // highlight.
        bool lit = is_hovered() || has_focus();
        if (hover && lit) draw_style_box(*hover, r);
        auto font = theme_font("font");
        int fs = theme_font_size("font_size");
        float x = hover ? hover->content_margin(Side::LEFT) : 4.0f;
        if (auto icon = _radio_icon()) {
            draw_texture(icon, Vec2(x, std::floor((size().y - float(icon->height())) * 0.5f)));
            x += float(icon->width() + theme_constant("h_separation"));
        }
        float base = std::round((size().y - font->height(fs)) * 0.5f + font->ascent(fs));
        Color c = lit ? theme_color("font_hover_color") : theme_color("font_color");
        draw_string(*font, Vec2(x, base), text(), HorizontalAlignment::LEFT, -1, fs, c);
    }
    Vec2 get_minimum_size() const override {
        auto font = theme_font("font");
        int fs = theme_font_size("font_size");
        auto hover = theme_stylebox("hover");
        // Text 80 wide with an icon of 16 and a separation of 4 needs 100, before the margins of
        // the hover box are added.
        Vec2 m(font->string_width(text(), fs), font->height(fs));
        if (auto icon = _radio_icon()) {
            m.x += float(icon->width() + theme_constant("h_separation"));
            m.y = std::max(m.y, float(icon->height()));
        }
        if (hover) m += hover->minimum_size();
        return glm::ceil(m);
    }

private:
    bool _radio;
    bool _checked = false;
};

} // namespace

PopupMenu::PopupMenu() {
    hide();
    _list = add_child(std::make_unique<VBoxContainer>());
}

void PopupMenu::add_item(std::string text, bool radio) {
    // The count before adding is the new item's index. The handler captures it, so it stays right
    // only while items are appended or cleared together, not removed singly.
    int index = item_count();
    auto* b = _list->add_child(std::make_unique<PopupItem>(std::move(text), radio));
    b->pressed.connect(
        [this, index] {
            Weak<PopupMenu> self = this;
            // The menu closes before the signal goes out, so a handler finds it already closed and
            // may open another popup.
            if (gui()) gui()->close_popup(this);
            if (self) index_pressed.emit(index);
        },
        this);
}

// An index out of range is ignored, since the cast of a null pointer gives null. Other radio items
// are not unchecked; that is up to the caller.
void PopupMenu::set_item_checked(int index, bool on) {
    if (auto* item = dynamic_cast<PopupItem*>(item_button(index))) item->set_checked(on);
}

// The next item added gets index 0 again.
void PopupMenu::clear() {
    for (Control* c : _list->child_controls()) _list->remove_child(c);
}

int PopupMenu::item_count() const {
    return int(_list->child_controls().size());
}

Button* PopupMenu::item_button(int index) const {
    auto items = _list->child_controls();
    if (index < 0 || size_t(index) >= items.size()) return nullptr;
    return dynamic_cast<Button*>(items[size_t(index)]);
}

void PopupMenu::popup_at(Vec2 position, float min_width, int focus_index) {
    if (!gui()) return;
    // Separation and minimum width must be set before the size is measured below.
    _list->add_theme_constant_override("separation", theme_constant("v_separation"));
    set_custom_minimum_size(Vec2(min_width, 0.0f));
    // With the anchors at the top left, the four offsets set below are simply the edges of the
    // menu's rectangle.
    set_anchors_preset(LayoutPreset::TOP_LEFT);
    gui()->open_popup(this, false);
    Vec2 s = combined_minimum_size();
    Vec2 area = gui()->size();
    // Kept inside the interface: moved up above the point when there is no room below.
    Vec2 p = position;
    // In an area of 800 by 600, a menu of 200 by 150 asked for at (700, 500) opens at (600, 450).
    // One larger than the area starts at 0.
    if (p.x + s.x > area.x) p.x = std::max(0.0f, area.x - s.x);
    if (p.y + s.y > area.y) p.y = std::max(0.0f, area.y - s.y);
    set_offset(Side::LEFT, p.x);
    set_offset(Side::TOP, p.y);
    set_offset(Side::RIGHT, p.x + s.x);
    set_offset(Side::BOTTOM, p.y + s.y);
    gui()->update_layout();
    // The inner max keeps the clamp's upper bound from going below 0 in an empty menu, where
    // item_button(0) then gives null and nothing is focused. With 3 items, index 7 focuses the
    // last.
    if (Button* b = item_button(std::clamp(focus_index, 0, std::max(0, item_count() - 1)))) b->grab_focus();
}

void PopupMenu::on_gui_input(const InputEvent& e) {
    if (gui() && gui()->is_action_pressed(e, "ui_cancel", false)) {
        // Accepted before closing, so the menu is not used after close_popup. index_pressed is not
        // emitted.
        accept_event();
        gui()->close_popup(this);
    }
}

// OptionButton
// ------------------------------------------------------------------------------------------------

OptionButton::OptionButton() {
    set_text_alignment(HorizontalAlignment::LEFT);
    pressed.connect([this] { _open(); }, this);
}

OptionButton::~OptionButton() = default;

void OptionButton::add_item(std::string text) {
    _items.push_back(std::move(text));
    // The first item is selected by itself, also after clear(), so a button with items shows one
    // of them. No signal is emitted.
    if (_selected < 0) select(0);
    update_minimum_size();
}

void OptionButton::clear() {
    _items.clear();
    _selected = -1;
    set_text("");
}

void OptionButton::select(int index) {
    // An invalid index keeps the current selection; -1 does not deselect, only clear() does.
    if (index < 0 || size_t(index) >= _items.size()) return;
    _selected = index;
    set_text(_items[size_t(index)]);
}

void OptionButton::_open() {
    if (!gui() || _items.empty()) return;
    // The menu is made on the first opening and then reused, so index_pressed is connected once
    // per menu. If the menu is gone, the Weak reference is null and a new one is made.
    PopupMenu* menu = _popup.get();
    if (!menu) {
        // The popup is a child of the button: it goes with it.
        menu = add_child(std::make_unique<PopupMenu>());
        menu->index_pressed.connect(
            [this](int index) {
                Weak<OptionButton> self = this;
                // Compared before select() overwrites _selected; choosing the current item again
                // emits nothing.
                bool changed = index != _selected;
                select(index);
                if (self && changed) item_selected.emit(index);
                // Tested again because an item_selected handler may have destroyed the button.
                if (self) grab_focus();
            },
            this);
        _popup = menu;
    }
    // Refilled at each opening, since the items or the selection may have changed since the last
    // one.
    menu->clear();
    for (const std::string& item : _items) menu->add_item(item, true);
    menu->set_item_checked(_selected, true);
    Rect2 r = global_rect();
    // Opens at the button's lower left corner, at least as wide as the button, with the selected
    // item focused.
    menu->popup_at(Vec2(r.position.x, r.end().y), r.size.x, std::max(0, _selected));
}

Vec2 OptionButton::get_minimum_size() const {
    // Wide enough for its longest item and the arrow.
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    float w = 0.0f;
    // Measures all items, not just the one shown, so the button keeps its width when the selection
    // changes.
    for (const std::string& item : _items) w = std::max(w, font->string_width(item, fs));
    auto arrow = theme_icon("arrow");
    // Matches the triangle on_draw falls back to, which is twice 0.3 of the font size wide: 12 at
    // size 20.
    float aw = arrow ? float(arrow->width()) : fs * 0.6f;
    Vec2 m(w + aw + float(theme_constant("h_separation")), font->height(fs));
    if (auto s = theme_stylebox("normal")) m += s->minimum_size();
    return glm::ceil(m);
}

void OptionButton::on_draw() {
    Button::on_draw();
    auto style = _state_style();
    Rect2 content = style ? style->content_rect(Rect2{Vec2(0.0f), size()}) : Rect2{Vec2(0.0f), size()};
    if (auto arrow = theme_icon("arrow")) {
        Vec2 s(float(arrow->width()), float(arrow->height()));
        draw_texture(arrow, Vec2(content.end().x - s.x,
                                 content.position.y + std::floor((content.size.y - s.y) * 0.5f)));
    } else {
        float a = float(theme_font_size("font_size")) * 0.3f;
        // The centre lies half the triangle's width from the right edge, so its right corner
        // touches the content's end.
        Vec2 c(content.end().x - a, content.position.y + content.size.y * 0.5f);
        Vec2 tri[3] = {c + Vec2(-a, -a * 0.5f), c + Vec2(a, -a * 0.5f), c + Vec2(0, a * 0.5f)};
        draw_colored_polygon(tri, _state_font_color());
    }
}

// ConfirmationDialog
// ------------------------------------------------------------------------------------------

ConfirmationDialog::ConfirmationDialog() {
    hide();
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The dialog covers the whole area and stops the mouse, while the centring container lets it
    // through, so clicks beside the panel end at the dialog.
    set_mouse_filter(MouseFilter::STOP);
    auto* center = add_child(std::make_unique<CenterContainer>());
    center->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    center->set_mouse_filter(MouseFilter::IGNORE);
    _panel = center->add_child(std::make_unique<PanelContainer>());
    auto* column = _panel->add_child(std::make_unique<VBoxContainer>());
    column->add_theme_constant_override("separation", 16);
    _message = column->add_child(std::make_unique<Label>());
    _message->set_autowrap(true);
    // An autowrapping label reports a minimum width of 1, so without this the message would not
    // claim a readable width.
    _message->set_custom_minimum_size(Vec2(360, 0));
    _message->set_horizontal_alignment(HorizontalAlignment::CENTER);
    auto* row = column->add_child(std::make_unique<HBoxContainer>());
    row->set_alignment(BoxContainer::Alignment::CENTER);
    row->add_theme_constant_override("separation", 16);
    _ok = row->add_child(std::make_unique<Button>(tr("OK")));
    _cancel = row->add_child(std::make_unique<Button>(tr("Abbrechen")));
    for (Button* b : {_ok, _cancel}) b->set_custom_minimum_size(Vec2(120, 0));
    _ok->pressed.connect(
        [this] {
            Weak<ConfirmationDialog> self = this;
            // Closes first, so a confirmed handler can open another popup without this one in the
            // way.
            close();
            if (self) confirmed.emit();
        },
        this);
    _cancel->pressed.connect(
        [this] {
            Weak<ConfirmationDialog> self = this;
            close();
            if (self) canceled.emit();
        },
        this);
}

void ConfirmationDialog::popup_centered() {
    // Set again at each opening, so the panel follows a theme changed in between. Outside a Gui
    // the call does nothing.
    if (!gui()) return;
    // The panel's look is the dialog type's, not a plain panel container's.
    _panel->add_theme_stylebox_override("panel", theme_stylebox("panel"));
    gui()->open_popup(this, true);
    _ok->grab_focus();
}

// Emits neither signal, so code that closes the dialog itself gets no answer from it.
void ConfirmationDialog::close() {
    if (gui())
        gui()->close_popup(this);
    else
        hide();
}

// Takes the same path as the cancel button: close, then emit canceled if the dialog still exists.
void ConfirmationDialog::on_gui_input(const InputEvent& e) {
    if (gui() && gui()->is_action_pressed(e, "ui_cancel", false)) {
        accept_event();
        Weak<ConfirmationDialog> self = this;
        close();
        if (self) canceled.emit();
    }
}

void ConfirmationDialog::on_draw() {
    draw_rect(Rect2{Vec2(0.0f), size()}, theme_color("dim_color"));
}

} // namespace plat
