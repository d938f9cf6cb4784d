/*
 * Lays out, measures and draws a block of text. The laid-out lines are cached in _lines along with
 * the width, font and font size they were made for. Setters that affect the layout put -2 in
 * _lines_width, and lines() rebuilds when any of the three no longer matches. on_draw and, under
 * autowrap, get_minimum_size read this cache, so they agree on the number of lines.
 */
#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/text_layout.h"

namespace plat {

void Label::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // No real width equals -2, so the next lines() call lays the text out again.
    _lines_width = -2.0f;
    update_minimum_size();
}

// Alignment only shifts finished lines, so the cache and the minimum size stay valid and a redraw
// is enough.
void Label::set_horizontal_alignment(HorizontalAlignment a) {
    _h_align = a;
    queue_redraw();
}
void Label::set_vertical_alignment(VerticalAlignment a) {
    _v_align = a;
    queue_redraw();
}
void Label::set_autowrap(bool on) {
    _autowrap = on;
    _lines_width = -2.0f;
    update_minimum_size();
}
void Label::set_clip_text(bool on) {
    _clip = on;
    set_clip_contents(on);
    _lines_width = -2.0f;
    update_minimum_size();
}
void Label::set_ellipsis(bool on) {
    _ellipsis = on;
    _lines_width = -2.0f;
    update_minimum_size();
}

void Label::on_resized() {
    if (_autowrap || _ellipsis) {
        _lines_width = -2.0f;
        // With ellipsis alone the minimum size does not depend on the width, so dropping the lines
        // suffices.
        if (_autowrap) update_minimum_size(); // its height follows the width
    }
}

float Label::line_height() const {
    auto font = theme_font("font");
    return font->height(theme_font_size("font_size")) + float(theme_constant("line_spacing"));
}

// The returned reference points into the cache, so its contents change with the next rebuild.
// _lines_font is only compared, not dereferenced.
const std::vector<std::string>& Label::lines() const {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    float width = size().x;
    if (_lines_width != width || _lines_font != font.get() || _lines_size != fs) {
        _lines = TextLayout::wrap(*font, fs, _text, width, _autowrap);
        if (_ellipsis && width > 0.0f)
            for (std::string& l : _lines) l = TextLayout::ellipsize(*font, fs, l, width);
        _lines_width = width;
        _lines_font = font.get();
        _lines_size = fs;
    }
    return _lines;
}

Vec2 Label::get_minimum_size() const {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    float lh = line_height();
    float outline = float(theme_constant("outline_size"));
    if (_autowrap) {
        // Any width serves; the height is what the current width needs.
        float h = size().x > 0.0f ? lh * float(lines().size())
                                  : lh * float(TextLayout::wrap(*font, fs, _text, 0, false).size());
        return Vec2(1.0f, std::ceil(h - float(theme_constant("line_spacing"))));
    }
    auto ls = TextLayout::wrap(*font, fs, _text, 0, false);
    // Each line height includes the spacing below it, and the last line needs none: three lines of
    // height 20 with spacing 4 give 3 * 24 - 4 = 68.
    float h = lh * float(ls.size()) - float(theme_constant("line_spacing"));
    // Text that may be cut asks for one line's height, and for no more width than the ellipsis
    // itself.
    if (_clip || _ellipsis) {
        float w = _ellipsis ? font->string_width("\xE2\x80\xA6", fs) : 0.0f;
        return Vec2(std::ceil(w), std::ceil(font->height(fs)));
    }
    float w = 0.0f;
    for (const std::string& l : ls) w = std::max(w, font->string_width(l, fs));
    return glm::ceil(Vec2(w + outline, h));
}

void Label::on_draw() {
    auto font = theme_font("font");
    int fs = theme_font_size("font_size");
    const auto& ls = lines();
    float lh = line_height();
    float total = lh * float(ls.size()) - float(theme_constant("line_spacing"));
    float y = 0.0f;
    // A block taller than the box gets a negative y here and overflows equally above and below.
    if (_v_align == VerticalAlignment::CENTER)
        y = std::floor((size().y - total) * 0.5f);
    else if (_v_align == VerticalAlignment::BOTTOM)
        y = size().y - total;
    Color color = theme_color("font_color");
    int outline = theme_constant("outline_size");
    Color outline_color = theme_color("font_outline_color");
    float ascent = font->ascent(fs);
    // Outlines of every line first, so no outline covers the text of the line above.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        float ly = y;
        for (const std::string& line : ls) {
            if (_clip && ly + lh > size().y + 0.5f && &line != &ls.front()) break;
            float w = font->string_width(line, fs);
            float x = 0.0f;
            if (_h_align == HorizontalAlignment::CENTER)
                x = std::floor((size().x - w) * 0.5f);
            else if (_h_align == HorizontalAlignment::RIGHT)
                x = size().x - w;
            Vec2 base(x, std::round(ly + ascent));
            if (pass == 0)
                draw_string_outline(*font, base, line, HorizontalAlignment::LEFT, -1, fs, outline,
                                    outline_color);
            else
                draw_string(*font, base, line, HorizontalAlignment::LEFT, -1, fs, color);
            ly += lh;
        }
    }
}

} // namespace plat
