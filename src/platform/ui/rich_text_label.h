#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace plat {

// Text with a few BBCode tags: [b], [i], [color=#rrggbb] (or #rrggbbaa), [font_size=N] and [center],
// each closed by its [/tag]; [lb] and [rb] stand for "[" and "]". Unknown or malformed tags show as text.
// Bold text uses the theme font "bold_font", the rest "normal_font" (italics are slanted); sizes come from
// "normal_font_size", colour from "default_color". Lines wrap between words to the width; with fit
// content the minimum height is the text's height.
class RichTextLabel : public Control {
public:
    // Untrusted text (a player's name) made safe to put into BBCode: it shows exactly as given.
    static std::string escape(std::string_view text);

    struct Span {
        std::string text;
        bool bold = false;
        bool italic = false;
        bool has_color = false;
        Color color;
        int font_size = 0; // 0: the theme's
        bool centered = false;
    };
    // The spans of a BBCode text; exposed for tests and tools.
    static std::vector<Span> parse(std::string_view bbcode);

    RichTextLabel() = default;
    explicit RichTextLabel(std::string bbcode) { set_text(std::move(bbcode)); }

    const std::string& text() const { return _bbcode; }
    void set_text(std::string bbcode);
    // The text without its tags.
    std::string parsed_text() const;
    void set_fit_content(bool on);
    bool fit_content() const { return _fit_content; }

    // The height of the text at the current width.
    float content_height() const;
    int line_count() const;

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"RichTextLabel"}; }

protected:
    void on_draw() override;
    void on_resized() override { update_minimum_size(); }

private:
    struct Word {
        size_t span;
        std::string text; // with its trailing space, when it has one
        float width;
        float space; // width of the trailing space
    };
    struct Line {
        std::vector<Word> words;
        float width = 0.0f, ascent = 0.0f, descent = 0.0f;
        bool centered = false;
    };
    std::vector<Line> _layout(float width) const;
    const Font& _font_of(const Span& s) const;
    int _size_of(const Span& s) const;

    std::string _bbcode;
    std::vector<Span> _spans;
    bool _fit_content = false;
};

} // namespace plat
