/*
 * Edits a single line of UTF-8 text with a caret, a selection and horizontal scrolling. Positions
 * are kept as character indices and turned into byte offsets only where _text is cut or measured.
 * Input enters through on_gui_input, which moves the caret with _move_caret or edits through
 * _delete_selection and insert_text_at_caret; user edits end in _changed, which emits
 * text_changed. Gaining and losing focus switches the system's text input through one hook shared
 * by all fields.
 */
#include "platform/ui/line_edit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/gui.h"
#include "platform/core/utf8.h"

namespace plat {

namespace {

void sdl_text_input(bool active, const Rect2& area) {
    // Without SDL's video subsystem the default hook does nothing, so fields still work with
    // events from elsewhere.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (active) {
        SDL_Rect r{int(area.position.x), int(area.position.y), int(area.size.x), int(area.size.y)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// The static is built on the first call, so the hook exists whenever it is first asked for. It may
// be set to an empty function; callers test it before calling.
LineEdit::TextInputHook& hook_slot() {
    static LineEdit::TextInputHook hook = sdl_text_input;
    return hook;
}

// Typed text without control characters (a paste of several lines becomes one line).
std::string printable(std::string_view in) {
    std::string out;
    for (size_t pos = 0; pos < in.size();) {
        uint32_t cp = Utf8::decode(in, pos);
        // Drops both control ranges and DEL without putting a space in their place: "ab\ncd"
        // becomes "abcd".
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
        Utf8::append(out, cp);
    }
    return out;
}

} // namespace

void LineEdit::set_text_input_hook(TextInputHook hook) {
    hook_slot() = std::move(hook);
}
const LineEdit::TextInputHook& LineEdit::text_input_hook() {
    return hook_slot();
}

LineEdit::LineEdit() {
    set_focus_mode(FocusMode::ALL);
    set_clip_contents(true);
}

// A field destroyed while it is being edited would otherwise leave the system's text input on.
LineEdit::~LineEdit() {
    if (_input_active && hook_slot()) hook_slot()(false, Rect2{});
}

// The text is cleaned and cut first, because the caret is then clamped to the resulting length: a
// caret at 8 moves to 5 when the new text has 5 characters. The selection collapses there.
void LineEdit::set_text(std::string text) {
    text = printable(text);
    if (_max_length > 0) text = std::string(Utf8::truncate(text, size_t(_max_length)));
    _text = std::move(text);
    _length = Utf8::length(_text);
    _caret = std::min(_caret, _length);
    _sel_from = _sel_to = _caret;
    update_minimum_size();
}

void LineEdit::set_placeholder(std::string text) {
    _placeholder = std::move(text);
    queue_redraw();
}

void LineEdit::set_max_length(int chars) {
    _max_length = std::max(0, chars);
    // set_text does the cutting, so a shorter maximum also clamps the caret, drops the selection
    // and emits no text_changed.
    if (_max_length > 0 && _length > size_t(_max_length)) set_text(_text);
}

void LineEdit::set_caret(size_t i) {
    _move_caret(std::min(i, _length), false);
}

// The ends may come in either order, and the caret goes to the second: select(5, 2) covers
// characters 2 to 5 with the caret at 2.
void LineEdit::select(size_t from, size_t to) {
    _sel_from = std::min(from, _length);
    _sel_to = std::min(to, _length);
    _caret = _sel_to;
    queue_redraw();
}

std::string LineEdit::selected_text() const {
    // Character indices become byte offsets: in "äbc" the selection 1 to 2 is bytes 2 to 3, since
    // "ä" takes two bytes.
    size_t a = Utf8::offset_of(_text, selection_from()), b = Utf8::offset_of(_text, selection_to());
    return _text.substr(a, b - a);
}

// Emits nothing; the caller must call _changed once its whole edit is done.
void LineEdit::_delete_selection() {
    if (!has_selection()) return;
    size_t from = selection_from();
    size_t a = Utf8::offset_of(_text, from), b = Utf8::offset_of(_text, selection_to());
    _text.erase(a, b - a);
    _length = Utf8::length(_text);
    _caret = _sel_from = _sel_to = from;
}

void LineEdit::insert_text_at_caret(std::string_view typed) {
    std::string add = printable(typed);
    bool had_selection = has_selection();
    // The selection goes first so that its characters count as free room: with a maximum of 10, a
    // full field and 3 characters selected, 3 new ones fit.
    _delete_selection();
    if (_max_length > 0) {
        size_t room = size_t(_max_length) > _length ? size_t(_max_length) - _length : 0;
        add = std::string(Utf8::truncate(add, room));
    }
    if (add.empty()) {
        // Nothing was inserted, but removing the selection still changed the text.
        if (had_selection) _changed();
        return;
    }
    size_t at = Utf8::offset_of(_text, _caret);
    _text.insert(at, add);
    size_t n = Utf8::length(add);
    _length += n;
    _caret += n;
    _sel_from = _sel_to = _caret;
    _changed();
}

void LineEdit::_changed() {
    update_minimum_size();
    text_changed.emit(_text);
}

// Expects an index within the text; callers clamp it. When extending, _sel_from is the fixed end
// and _sel_to follows the caret: from caret 4, Shift+Right gives 4 to 5.
void LineEdit::_move_caret(size_t to, bool extend) {
    if (!extend) {
        _sel_from = _sel_to = to;
    } else {
        // The old caret becomes the fixed end, so this must run before _caret is overwritten.
        if (!has_selection()) _sel_from = _caret;
        _sel_to = to;
    }
    _caret = to;
    queue_redraw();
}

// Measured from the start of the text, without margin or scroll.
float LineEdit::_x_of(size_t char_index) const {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    return font->string_width(std::string_view(_text).substr(0, Utf8::offset_of(_text, char_index)), fs);
}

size_t LineEdit::_char_at(float x) const {
    // The character boundary nearest to x (in text space).
    size_t best = 0;
    float best_d = std::abs(x);
    for (size_t i = 1; i <= _length; ++i) {
        float d = std::abs(_x_of(i) - x);
        // A tie keeps the earlier boundary: with characters 10 wide, x = 15 gives boundary 1 and x
        // = 16 gives 2.
        if (d < best_d) best_d = d, best = i;
    }
    return best;
}

void LineEdit::on_gui_input(const InputEvent& e) {
    auto style = theme_stylebox("normal");
    float left = style ? style->content_margin(Side::LEFT) : 0.0f;
    // Mouse input is handled before the focus check, so it works in a field that has no focus yet.
    if (e.type == InputEvent::Type::MOUSE_BUTTON && e.mouse_button == MouseButton::LEFT) {
        accept_event();
        _mouse_selecting = e.pressed;
        // From control space to text space: x = 50 with a left margin of 4 and a scroll of 30 is
        // 76 in the text.
        if (e.pressed) _move_caret(_char_at(e.position.x - left + _scroll), (e.mods & MOD_SHIFT) != 0);
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_MOTION && _mouse_selecting) {
        accept_event();
        _move_caret(_char_at(e.position.x - left + _scroll), true);
        return;
    }
    if (!has_focus()) return;
    if (e.type == InputEvent::Type::TEXT) {
        accept_event();
        if (_editable) insert_text_at_caret(e.text);
        return;
    }
    if (e.type != InputEvent::Type::KEY || !e.pressed) return;
    bool shift = (e.mods & MOD_SHIFT) != 0, ctrl = (e.mods & MOD_CTRL) != 0;
    switch (e.key) {
    case Key::LEFT:
        // Without Shift a selection collapses to its near edge instead of moving one further: with
        // 2 to 5 selected, Left goes to 2 and Right to 5.
        _move_caret(has_selection() && !shift ? selection_from() : (_caret > 0 ? _caret - 1 : 0), shift);
        break;
    case Key::RIGHT:
        _move_caret(has_selection() && !shift ? selection_to() : std::min(_caret + 1, _length), shift);
        break;
    case Key::HOME:
        _move_caret(0, shift);
        break;
    case Key::END:
        _move_caret(_length, shift);
        break;
    case Key::BACKSPACE:
        if (!_editable) break;
        // The character before the caret is selected first, so one path deletes both cases. At the
        // start of the text nothing happens, but the key is still accepted.
        if (!has_selection() && _caret > 0) _sel_from = _caret - 1, _sel_to = _caret;
        if (has_selection()) {
            _delete_selection();
            _changed();
        }
        break;
    case Key::DELETE:
        if (!_editable) break;
        if (!has_selection() && _caret < _length) _sel_from = _caret, _sel_to = _caret + 1;
        if (has_selection()) {
            _delete_selection();
            _changed();
        }
        break;
    case Key::A:
        // A plain A is left unaccepted; its letter comes as a TEXT event.
        if (!ctrl) return;
        select_all();
        break;
    case Key::ENTER:
    case Key::KP_ENTER: {
        accept_event();
        // Handlers get a copy, so the submitted text stays intact even if one of them clears the
        // field.
        std::string copy = _text;
        text_submitted.emit(copy);
        return;
    }
    default:
        // Letters and the like arrive as TEXT; only keys used above are taken.
        return;
    }
    accept_event();
}

void LineEdit::on_focus_entered() {
    if (hook_slot()) hook_slot()(true, global_rect());
    _input_active = true;
}

void LineEdit::on_focus_exited() {
    if (_input_active && hook_slot()) hook_slot()(false, global_rect());
    _input_active = false;
    // Ends a drag whose button release may not reach this field.
    _mouse_selecting = false;
}

Vec2 LineEdit::get_minimum_size() const {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    // Independent of the text: a long text scrolls instead of widening the field.
    Vec2 m(std::ceil(font->height(fs)), std::ceil(font->height(fs)));
    if (auto s = theme_stylebox("normal")) m += s->minimum_size();
    return m;
}

void LineEdit::on_draw() {
    Rect2 r{Vec2(0.0f), size()};
    auto style = theme_stylebox("normal");
    if (style) draw_style_box(*style, r);
    Rect2 content = style ? style->content_rect(r) : r;
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    // Scroll so the caret stays inside the box.
    float caret_x = _x_of(_caret);
    // One pixel is kept for the caret: in a box 100 wide, a caret at 130 sets the scroll to 31 and
    // is drawn at 99.
    if (caret_x - _scroll > content.size.x - 1.0f) _scroll = caret_x - content.size.x + 1.0f;
    if (caret_x - _scroll < 0.0f) _scroll = caret_x;
    float baseline =
        content.position.y + std::round((content.size.y - font->height(fs)) * 0.5f + font->ascent(fs));
    float x0 = content.position.x - _scroll;
    // Drawn before the text so that the highlight lies behind it.
    if (has_selection() && has_focus()) {
        float a = _x_of(selection_from()), b = _x_of(selection_to());
        draw_rect(Rect2{Vec2(x0 + a, content.position.y), Vec2(b - a, content.size.y)},
                  theme_color("selection_color"));
    }
    if (_text.empty()) {
        draw_string(*font, Vec2(content.position.x, baseline), _placeholder, HorizontalAlignment::LEFT, -1,
                    fs, theme_color("font_placeholder_color"));
    } else {
        draw_string(*font, Vec2(x0, baseline), _text, HorizontalAlignment::LEFT, -1, fs,
                    theme_color("font_color"));
    }
    if (has_focus()) {
        draw_rect(Rect2{Vec2(x0 + caret_x, content.position.y), Vec2(1.0f, content.size.y)},
                  theme_color("caret_color"));
        if (auto f = theme_stylebox("focus")) draw_style_box(*f, r);
    }
}

} // namespace plat
