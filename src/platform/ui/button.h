#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace plat {

class Button;

// Toggle buttons of one group are exclusive: pressing one releases the others.
class ButtonGroup {
public:
    // When off, pressing the pressed button of the group keeps it pressed.
    bool allow_unpress = false;
    Button* pressed_button() const;
    std::vector<Button*> buttons() const;

private:
    friend class Button;
    std::vector<Weak<Button>> _buttons;
};

// A push or toggle button with text and an optional icon. It draws the style box of its state ("normal",
// "hover", "pressed", "hover_pressed", "disabled"), "focus" over it while focused, and its text in the
// matching "font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
// "font_disabled_color" or "font_focus_color". A click (released over it) or ui_accept presses it.
class Button : public Control {
public:
    enum class DrawMode { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED };

    Button();
    explicit Button(std::string text) : Button() { set_text(std::move(text)); }
    ~Button() override;

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    const std::shared_ptr<const Texture2D>& icon() const { return _icon; }
    void set_icon(std::shared_ptr<const Texture2D> icon);
    // The icon scaled to fit the content height instead of its own size.
    void set_expand_icon(bool on);
    bool is_flat() const { return _flat; }
    void set_flat(bool on);
    void set_clip_text(bool on);
    void set_text_alignment(HorizontalAlignment a);

    bool is_disabled() const { return _disabled; }
    void set_disabled(bool on);
    bool is_toggle_mode() const { return _toggle; }
    void set_toggle_mode(bool on) { _toggle = on; }
    bool is_pressed() const { return _pressed; }
    // Changes a toggle button's state as a press would (emitting toggled) ...
    void set_pressed(bool pressed);
    // ... or silently.
    void set_pressed_no_signal(bool pressed);
    void set_button_group(std::shared_ptr<ButtonGroup> group);
    const std::shared_ptr<ButtonGroup>& button_group() const { return _group; }
    // Whether the pointer is held down on it now.
    bool is_held() const { return _held; }
    DrawMode draw_mode() const;

    bool can_take_navigation_focus() const override {
        return Control::can_take_navigation_focus() && !_disabled;
    }

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"Button"}; }
    void on_gui_input(const InputEvent& event) override;

protected:
    void on_draw() override;
    void on_mouse_exited() override { queue_redraw(); }
    void on_press_cancelled() override {
        _held = false;
        queue_redraw();
    }
    // The pressed action: toggles and emits; false when the button was freed by a handler.
    bool _press();
    // The style box name of the current state, falling back to "normal" when the theme lacks it.
    std::shared_ptr<const StyleBox> _state_style() const;
    Color _state_font_color() const;
    // Space taken by the text and icon.
    Vec2 _content_size() const;
    void _draw_content(const Rect2& area);

private:
    std::string _text;
    std::shared_ptr<const Texture2D> _icon;
    std::shared_ptr<ButtonGroup> _group;
    HorizontalAlignment _align = HorizontalAlignment::CENTER;
    bool _expand_icon = false;
    bool _flat = false;
    bool _clip = false;
    bool _disabled = false;
    bool _toggle = false;
    bool _pressed = false;
    bool _held = false;
};

// A toggle button with an indicator (the theme's "checked"/"unchecked" icons, or a drawn default) beside its
// text: the base of the check box and the switch.
class ToggleIndicatorButton : public Button {
public:
    Vec2 get_minimum_size() const override;

protected:
    ToggleIndicatorButton(Vec2 default_size, bool indicator_right);
    void on_draw() override;

private:
    Vec2 _indicator_size() const;

    Vec2 _default_size;
    bool _right;
};

// A toggle button drawn as a check box left of its text.
class CheckBox : public ToggleIndicatorButton {
public:
    CheckBox();
    explicit CheckBox(std::string text) : CheckBox() { set_text(std::move(text)); }
    std::vector<std::string_view> theme_types() const override { return {"CheckBox", "Button"}; }
};

// A toggle button drawn as a switch right of its text.
class CheckButton : public ToggleIndicatorButton {
public:
    CheckButton();
    explicit CheckButton(std::string text) : CheckButton() { set_text(std::move(text)); }
    std::vector<std::string_view> theme_types() const override { return {"CheckButton", "Button"}; }
};

} // namespace plat
