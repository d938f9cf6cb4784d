#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace plat {

enum class VerticalAlignment { TOP, CENTER, BOTTOM };

// Text in the theme's "font" at "font_size" and "font_color", with an outline of "outline_size" in
// "font_outline_color" (0: none). Lines break at '\n'; with autowrap they also break between words to fit
// the width. With clipping the text is cut at the edge; with ellipsis it ends in "…" when too wide.
// Lets the pointer through by default.
class Label : public Control {
public:
    Label() { set_mouse_filter(MouseFilter::IGNORE); }
    explicit Label(std::string text) : Label() { set_text(std::move(text)); }

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    HorizontalAlignment horizontal_alignment() const { return _h_align; }
    void set_horizontal_alignment(HorizontalAlignment a);
    VerticalAlignment vertical_alignment() const { return _v_align; }
    void set_vertical_alignment(VerticalAlignment a);
    bool autowrap() const { return _autowrap; }
    void set_autowrap(bool on);
    bool clip_text() const { return _clip; }
    void set_clip_text(bool on);
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool on);

    // The lines as laid out for the current width.
    const std::vector<std::string>& lines() const;
    float line_height() const;

    Vec2 get_minimum_size() const override;
    std::vector<std::string_view> theme_types() const override { return {"Label"}; }

protected:
    void on_draw() override;
    void on_resized() override;
    void on_theme_changed() override { _lines_width = -2.0f; }

private:
    std::string _text;
    HorizontalAlignment _h_align = HorizontalAlignment::LEFT;
    VerticalAlignment _v_align = VerticalAlignment::TOP;
    bool _autowrap = false;
    bool _clip = false;
    bool _ellipsis = false;
    mutable std::vector<std::string> _lines;
    mutable float _lines_width = -2.0f; // the width the lines were made for
    mutable const Font* _lines_font = nullptr;
    mutable int _lines_size = 0;
};

} // namespace plat
