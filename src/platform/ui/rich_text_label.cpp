/*
 * Turns BBCode into styled spans, breaks those into lines of measured words and draws them.
 * Setting the text parses it once and keeps the spans; measuring and drawing each build the lines
 * afresh from those spans and the current width, so no stored layout can go stale. Height, line
 * count and drawing share one layout routine and therefore agree on where lines break.
 */
#include "platform/ui/rich_text_label.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace plat {

// Only "[" can begin a tag, so it is the one character replaced; a lone "]" is read as plain text.
// "[b]" becomes "[lb]b]", which parses back to "[b]".
std::string RichTextLabel::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[')
            out += "[lb]";
        else
            out += c;
    }
    return out;
}

// `cur` is the style of the text being gathered, and each stack entry keeps the style from before
// its tag opened, so closing a tag is a plain restore. A tag left open lasts to the end of the
// text.
std::vector<RichTextLabel::Span> RichTextLabel::parse(std::string_view s) {
    struct State {
        std::string tag;
        Span style;
    };
    std::vector<Span> spans;
    std::vector<State> stack;
    Span cur;
    std::string text;
    // Has to run before `cur` changes, or text already gathered would take the next style. Empty
    // text makes no span, so adjacent tags leave none behind.
    auto flush = [&] {
        if (text.empty()) return;
        Span sp = cur;
        sp.text = std::move(text);
        text.clear();
        spans.push_back(std::move(sp));
    };
    // Text after a centred paragraph starts a paragraph of its own.
    bool break_pending = false;
    auto add = [&](std::string_view t) {
        if (t.empty()) return;
        if (break_pending && t[0] != '\n') text.push_back('\n');
        break_pending = false;
        text.append(t);
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '[') {
            add(s.substr(i++, 1));
            continue;
        }
        size_t close = s.find(']', i);
        // With no "]" ahead nothing further can be a tag, so the rest goes in as text.
        if (close == std::string_view::npos) {
            add(s.substr(i));
            break;
        }
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "lb" || tag == "rb") {
            add(tag == "lb" ? "[" : "]");
        } else if (!tag.empty() && tag[0] == '/') {
            std::string_view name = tag.substr(1);
            // Closes the innermost open tag of that name and everything opened after it.
            auto it =
                std::find_if(stack.rbegin(), stack.rend(), [&](const State& st) { return st.tag == name; });
            if (it == stack.rend()) {
                known = false;
            } else {
                flush();
                // The saved style also undoes tags nested inside: in "[b]x[i]y[/b]z" the z is
                // neither bold nor italic, and a later "[/i]" finds no match and shows as text.
                cur = it->style;
                // The base of the next reverse iterator points at the same element as `it`, so the
                // matched entry goes too.
                stack.erase(std::next(it).base(), stack.end());
                if (name == "center") break_pending = true;
            }
        } else {
            // Changes go to a copy, so a rejected tag leaves the current style alone.
            Span next = cur;
            std::string name(tag.substr(0, tag.find('=')));
            std::string_view arg =
                tag.find('=') == std::string_view::npos ? std::string_view{} : tag.substr(tag.find('=') + 1);
            if (name == "b" && arg.empty())
                next.bold = true;
            else if (name == "i" && arg.empty())
                next.italic = true;
            else if (name == "center" && arg.empty())
                next.centered = true;
            else if (name == "color") {
                auto c = Color::parse_hex(arg);
                if (c)
                    next.has_color = true, next.color = *c;
                else
                    known = false;
            } else if (name == "font_size") {
                int v = 0;
                auto r = std::from_chars(arg.data(), arg.data() + arg.size(), v);
                // The whole argument must be a number: "12px" stops at "p" and is refused, as are
                // 0 and 257.
                if (r.ec == std::errc() && r.ptr == arg.data() + arg.size() && v >= 1 && v <= 256)
                    next.font_size = v;
                else
                    known = false;
            } else {
                known = false;
            }
            if (known) {
                // Flushing first makes spans.back() the text just before the tag. The newline is
                // then flushed under the old style: "a[center]b" gives "a", "\n" and a centred
                // "b".
                flush();
                // [center] starts a paragraph of its own.
                if (name == "center" && !spans.empty() && !spans.back().text.ends_with('\n'))
                    text.push_back('\n');
                flush();
                stack.push_back({name, cur});
                cur = next;
            }
        }
        if (!known) add(s.substr(i, close - i + 1));
        i = close + 1;
    }
    flush();
    return spans;
}

void RichTextLabel::set_text(std::string bbcode) {
    if (bbcode == _bbcode && !_spans.empty()) return;
    _bbcode = std::move(bbcode);
    _spans = parse(_bbcode);
    update_minimum_size();
}

std::string RichTextLabel::parsed_text() const {
    std::string out;
    for (const Span& s : _spans) out += s.text;
    return out;
}

void RichTextLabel::set_fit_content(bool on) {
    _fit_content = on;
    update_minimum_size();
}

const Font& RichTextLabel::_font_of(const Span& s) const {
    if (s.bold)
        if (auto f = theme_font("bold_font")) return *f;
    if (auto f = theme_font("normal_font")) return *f;
    return *theme_font("font");
}

int RichTextLabel::_size_of(const Span& s) const {
    if (s.font_size > 0) return s.font_size;
    int n = theme_font_size("normal_font_size");
    return n > 0 ? n : theme_font_size("font_size");
}

// Walks the spans word by word, filling the last line until a word no longer fits. A width of 0 or
// less turns wrapping off, leaving only the breaks in the text.
std::vector<RichTextLabel::Line> RichTextLabel::_layout(float width) const {
    std::vector<Line> lines(1);
    auto new_line = [&](bool centered) {
        lines.emplace_back();
        lines.back().centered = centered;
    };
    for (size_t si = 0; si < _spans.size(); ++si) {
        const Span& sp = _spans[si];
        const Font& font = _font_of(sp);
        int fs = _size_of(sp);
        std::string_view t = sp.text;
        size_t i = 0;
        // A line without words yet takes the alignment of the span that starts on it, so a centred
        // span after a newline centres its own line.
        if (lines.back().words.empty()) lines.back().centered = sp.centered;
        while (i < t.size()) {
            if (t[i] == '\n') {
                // Even an empty line is as tall as its font.
                Line& l = lines.back();
                l.ascent = std::max(l.ascent, font.ascent(fs));
                l.descent = std::max(l.descent, font.descent(fs));
                new_line(sp.centered);
                ++i;
                continue;
            }
            size_t end = i;
            while (end < t.size() && t[end] != ' ' && t[end] != '\n') ++end;
            size_t with_space = end < t.size() && t[end] == ' ' ? end + 1 : end;
            std::string_view word = t.substr(i, end - i);
            // The space is measured apart from the word so that it can't cause a wrap: at width
            // 100, a line at 60 still takes a word of 40 followed by a space. A further space in a
            // row becomes an empty word with a space, so every pass advances.
            Word w{si, std::string(t.substr(i, with_space - i)), font.string_width(word, fs),
                   with_space > end ? font.string_width(" ", fs) : 0.0f};
            Line* l = &lines.back();
            // A word wider than the whole width stays on a line of its own; without the check for
            // words it would leave an empty line above it.
            if (width > 0.0f && !l->words.empty() && l->width + w.width > width) {
                new_line(sp.centered);
                // Adding a line can move the vector's elements, so the pointer must be taken
                // again.
                l = &lines.back();
            }
            l->width += w.width + w.space;
            l->ascent = std::max(l->ascent, font.ascent(fs));
            l->descent = std::max(l->descent, font.descent(fs));
            l->words.push_back(std::move(w));
            i = with_space;
        }
    }
    // Lines that hold nothing take the theme font's height.
    const Font& base = _font_of(Span{});
    int fs = _size_of(Span{});
    for (Line& l : lines) {
        if (l.ascent == 0.0f && l.descent == 0.0f) l.ascent = base.ascent(fs), l.descent = base.descent(fs);
        // Trailing spaces take no room at the end of a line.
        if (!l.words.empty()) l.width -= l.words.back().space;
    }
    // A final newline ends its line without opening another: "a\n" is one line, "a\n\n" two. Empty
    // text keeps its single line and so has a height.
    if (lines.size() > 1 && lines.back().words.empty()) lines.pop_back();
    return lines;
}

// The separation counts between lines only: three lines of 20 with a separation of 4 make 68.
float RichTextLabel::content_height() const {
    auto lines = _layout(size().x);
    float sep = float(theme_constant("line_separation"));
    float h = 0.0f;
    for (const Line& l : lines) h += l.ascent + l.descent + sep;
    return std::max(0.0f, h - sep);
}

int RichTextLabel::line_count() const {
    return int(_layout(size().x).size());
}

Vec2 RichTextLabel::get_minimum_size() const {
    if (!_fit_content) return Vec2(0.0f);
    // The height depends on the current width, which is why a resize must update the minimum size
    // again.
    return Vec2(0.0f, std::ceil(content_height()));
}

void RichTextLabel::on_draw() {
    auto lines = _layout(size().x);
    float sep = float(theme_constant("line_separation"));
    Color def = theme_color("default_color");
    float y = 0.0f;
    for (const Line& l : lines) {
        float x = l.centered ? std::floor((size().x - l.width) * 0.5f) : 0.0f;
        // Only the baseline is rounded, not `y`, so rounding errors don't add up down the text.
        // Words of different sizes on a line share this baseline.
        float baseline = std::round(y + l.ascent);
        for (const Word& w : l.words) {
            const Span& sp = _spans[w.span];
            const Font& font = _font_of(sp);
            int fs = _size_of(sp);
            draw_shaped_text(font, font.shape(w.text, fs), Vec2(x, baseline), fs,
                             sp.has_color ? sp.color : def, 0, sp.italic ? 0.2f : 0.0f);
            x += w.width + w.space;
        }
        y += l.ascent + l.descent + sep;
    }
}

} // namespace plat
