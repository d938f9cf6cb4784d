#pragma once

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"

namespace plat {

// A list of items shown as a popup (style box "panel", hovered item "hover", radio items with the icons
// "radio_checked" and "radio_unchecked"); choosing one emits index_pressed and closes it; ui_cancel or a
// click elsewhere closes it too.
class PopupMenu : public PanelContainer {
public:
    PopupMenu();
    void add_item(std::string text, bool radio = false);
    void set_item_checked(int index, bool on);
    void clear();
    int item_count() const;
    Button* item_button(int index) const;
    // Opens at a UI-space position (kept inside the interface), focusing the item `focus_index`.
    void popup_at(Vec2 position, float min_width = 0.0f, int focus_index = 0);

    Signal<int> index_pressed;

    std::vector<std::string_view> theme_types() const override { return {"PopupMenu"}; }
    void on_gui_input(const InputEvent& event) override;

private:
    VBoxContainer* _list;
};

// A button showing the selected item of a list; pressing it opens the list as a popup below it.
class OptionButton : public Button {
public:
    OptionButton();
    ~OptionButton() override;

    void add_item(std::string text);
    void clear();
    int item_count() const { return int(_items.size()); }
    const std::string& item_text(int index) const { return _items.at(size_t(index)); }
    int selected() const { return _selected; }
    // Selects from code: no item_selected.
    void select(int index);
    PopupMenu* popup() const { return _popup.get(); }

    Signal<int> item_selected;

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"OptionButton", "Button"}; }

protected:
    void on_draw() override;

private:
    void _open();
    std::vector<std::string> _items;
    int _selected = -1;
    Weak<PopupMenu> _popup;
};

// A modal question: a centred panel with the message and OK and cancel buttons over a dimmed
// interface. Input beneath is blocked while it is open; ui_cancel cancels.
class ConfirmationDialog : public Control {
public:
    ConfirmationDialog();

    void set_text(std::string text) { _message->set_text(std::move(text)); }
    const std::string& text() const { return _message->text(); }
    void set_ok_button_text(std::string text) { _ok->set_text(std::move(text)); }
    void set_cancel_button_text(std::string text) { _cancel->set_text(std::move(text)); }
    Button* ok_button() const { return _ok; }
    Button* cancel_button() const { return _cancel; }
    Label* label() const { return _message; }
    // Shows it (it must be inside a Gui) and focuses OK.
    void popup_centered();
    void close();

    Signal<> confirmed;
    Signal<> canceled;

    std::vector<std::string_view> theme_types() const override { return {"ConfirmationDialog"}; }
    void on_gui_input(const InputEvent& event) override;

protected:
    void on_draw() override;

private:
    PanelContainer* _panel;
    Label* _message;
    Button* _ok;
    Button* _cancel;
};

} // namespace plat
