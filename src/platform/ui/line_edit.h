#pragma once

#include <functional>
#include <string>

#include "platform/ui/control.h"

namespace plat {

// One line of editable text. Typed text arrives as TEXT events (UTF-8) while it has focus; the text
// input hook turns the system's text input (and a phone's on-screen keyboard) on when it gains focus and
// off when it loses it. The caret and the selection count characters, and so does the maximum length.
// Arrows, Home, End, Backspace, Delete and Shift for selecting work as usual; Enter submits.
class LineEdit : public Control {
public:
    // Called with true and the control's rectangle in UI space when editing starts, false when it ends.
    using TextInputHook = std::function<void(bool active, const Rect2& area)>;
    static void set_text_input_hook(TextInputHook hook);
    // The hook in use (by default SDL's text input, when SDL's video is running).
    static const TextInputHook& text_input_hook();

    LineEdit();
    ~LineEdit() override;

    const std::string& text() const { return _text; }
    // Sets the text from code (cut to the maximum length); no text_changed.
    void set_text(std::string text);
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string text);
    // In characters; 0 is unlimited. A shorter maximum cuts the text.
    int max_length() const { return _max_length; }
    void set_max_length(int chars);
    bool is_editable() const { return _editable; }
    void set_editable(bool on) { _editable = on; }

    size_t caret() const { return _caret; }
    void set_caret(size_t char_index);
    bool has_selection() const { return _sel_from != _sel_to; }
    size_t selection_from() const { return std::min(_sel_from, _sel_to); }
    size_t selection_to() const { return std::max(_sel_from, _sel_to); }
    void select(size_t from, size_t to);
    void select_all() { select(0, _length); }
    void deselect() { _sel_from = _sel_to = _caret; }
    std::string selected_text() const;
    // Inserts at the caret in place of the selection, as typing does (emits text_changed).
    void insert_text_at_caret(std::string_view text);

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"LineEdit"}; }
    void on_gui_input(const InputEvent& event) override;

protected:
    void on_draw() override;
    void on_focus_entered() override;
    void on_focus_exited() override;

private:
    void _delete_selection();
    void _changed();
    void _move_caret(size_t to, bool extend);
    size_t _char_at(float x) const;
    float _x_of(size_t char_index) const;

    std::string _text;
    std::string _placeholder;
    size_t _length = 0; // in characters
    int _max_length = 0;
    bool _editable = true;
    size_t _caret = 0;
    size_t _sel_from = 0, _sel_to = 0;
    bool _mouse_selecting = false;
    float _scroll = 0.0f;
    bool _input_active = false;
};

} // namespace plat
