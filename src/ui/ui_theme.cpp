/*
 * Builds the shared theme and its two fonts on demand and keeps them in one cache. On a miss
 * theme() runs _build_theme, which calls font() and so fills the font slots along the way. The
 * theme is put together from flat boxes made by box, button faces derived from one colour by
 * faces, and pixel icons, each registered under a state name and a control type. Those names are
 * what ties a style to its control, so they have to be kept exactly.
 */
#include "ui/ui_theme.h"

#include <algorithm>
#include <cmath>

#include "platform/core/files.h"
#include "ui/chunky.h"
#include "ui/frame.h"

using plat::Color;
using plat::Side;
using plat::Theme;

namespace {

// An empty pointer means not built yet. The theme holds the fonts it was built with, so all three
// are dropped together.
struct Cache {
    std::shared_ptr<const Theme> theme;
    std::shared_ptr<const plat::Font> bold;
    std::shared_ptr<const plat::Font> regular;
};

Cache& cache() {
    static Cache c;
    return c;
}

Color alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Fills both font slots. The display font, when its file loads, takes the heavy system font as
// fallback for characters it lacks; otherwise that system font is the bold one. The platform's
// default font stands in where a lookup gave nothing.
void build_fonts() {
    Cache& c = cache();
    auto black = plat::Font::system({"Segoe UI Black", "Arial Black", "Roboto Black", "sans-serif"}, 900);
    auto display = plat::Font::load_file(plat::asset_path(UiTheme::DISPLAY_FONT));
    if (display) {
        if (black) display->set_fallbacks({black});
        c.bold = display;
    } else {
        c.bold = black;
    }
    c.regular = plat::Font::system({"Segoe UI Semibold", "Segoe UI", "Roboto Medium", "Roboto", "sans-serif"}, 600);
    if (!c.bold) c.bold = plat::Font::default_font();
    if (!c.regular) c.regular = plat::Font::default_font();
}

} // namespace

std::shared_ptr<const plat::Font> UiTheme::font(bool bold) {
    Cache& c = cache();
    // Testing the bold slot is enough, since build_fonts fills the two together.
    if (!c.bold) build_fonts();
    return bold ? c.bold : c.regular;
}

// Returns a new box each time, so a caller can go on to change it, as the focus ring and the
// slider track do, without touching other styles.
UiTheme::BoxPtr UiTheme::box(const Color& bg, const Color& border, int radius, int border_width, int pad) {
    auto s = std::make_shared<plat::StyleBoxFlat>();
    s->bg_color = bg;
    s->border_color = border;
    s->set_border_width_all(float(border_width));
    s->set_corner_radius_all(float(radius));
    s->anti_aliased = true;
    s->set_content_margin(Side::LEFT, float(pad));
    s->set_content_margin(Side::RIGHT, float(pad));
    s->set_content_margin(Side::TOP, 0.6f * float(pad));
    s->set_content_margin(Side::BOTTOM, 0.6f * float(pad));
    return s;
}

Color UiTheme::saturated(const Color& c, float factor) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    // Black and greys have no hue to strengthen, and going on would divide by zero.
    if (mx <= 0.0f || mx == mn) return c;
    // Works by moving the smaller channels relative to the largest. For (0.8, 0.6, 0.4) and factor
    // 1.5, s goes from 0.5 to 0.75, the new minimum is 0.2 and the scale 1.5, giving (0.8, 0.5,
    // 0.2).
    float s = std::min(1.0f, (mx - mn) / mx * factor);
    // Each channel keeps its place between the value and the new minimum: hue and value stay.
    float new_min = mx * (1.0f - s), scale = (mx - new_min) / (mx - mn);
    auto ch = [&](float v) { return mx - (mx - v) * scale; };
    return Color{ch(c.r), ch(c.g), ch(c.b), c.a};
}

UiTheme::Faces UiTheme::faces(const Color& c) {
    // One lip serves the four enabled faces, so only the front changes colour between them. The
    // map's keys are the theme's own state names, which lets callers loop over the map and
    // register each face unchanged.
    Color lip = saturated(c.darkened(0.38f), 1.15f);
    Faces f;
    f["normal"] = Chunky::make(c, lip);
    f["hover"] = Chunky::make(c.lightened(0.18f), lip);
    f["pressed"] = Chunky::make(c.darkened(0.08f), lip, true);
    f["hover_pressed"] = Chunky::make(c.darkened(0.04f), lip, true);
    // One grey face for every colour.
    f["disabled"] = Chunky::make(Color{0.56f, 0.52f, 0.47f, 0.6f}, Color{0.3f, 0.25f, 0.22f, 0.6f}, false, 0.0f);
    return f;
}

// The reference is to the cache slot itself: after clear_cache it reads empty until the next call
// here refills it. A copied pointer keeps the old theme alive.
const std::shared_ptr<const Theme>& UiTheme::theme() {
    Cache& c = cache();
    if (!c.theme) c.theme = _build_theme();
    return c.theme;
}

void UiTheme::clear_cache() {
    cache() = Cache{};
}

std::shared_ptr<Theme> UiTheme::_build_theme() {
    auto t = std::make_shared<Theme>();
    const Color clear{0, 0, 0, 0}, white{1, 1, 1, 1};
    t->set_default_font(font(false));
    t->set_default_font_size(20);
    auto bold = font(true);

    // Push buttons and drop-down buttons: cream chunky faces, a gold ring around the focused one.
    Faces cream = faces(CREAM);
    auto focus = box(clear, GOLD, 18, 4, 18);
    // Without its centre the box is only a ring, and the expand margins push that ring outwards,
    // clear of the button's face.
    focus->draw_center = false;
    focus->expand_margin = {5, 5, 5, 2};
    for (const char* type : {"Button", "OptionButton"}) {
        for (const auto& [state, style] : cream) t->set_stylebox(state, type, style);
        t->set_stylebox("focus", type, focus);
        for (const char* name : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                                 "font_focus_color"})
            t->set_color(name, type, INK);
        t->set_color("font_disabled_color", type, Color{0.25f, 0.2f, 0.2f, 0.8f});
        t->set_font("font", type, bold);
        t->set_font_size("font_size", type, 22);
    }
    t->set_icon("arrow", "OptionButton", arrow_icon());

    t->set_color("font_color", "Label", CREAM);
    t->set_color("font_outline_color", "Label", INK);
    t->set_constant("outline_size", "Label", 6);

    t->set_stylebox("panel", "Panel", std::make_shared<Frame>());
    t->set_stylebox("panel", "PanelContainer", std::make_shared<Frame>());

    auto track = box(alpha(Color{0, 0, 0, 1}, 0.45f), alpha(white, 0.08f), 8, 1, 4);
    // Replaces the 2.4 (0.6 of the pad of 4) that box set on these two sides.
    track->set_content_margin(Side::TOP, 5);
    track->set_content_margin(Side::BOTTOM, 5);
    t->set_stylebox("slider", "HSlider", track);
    t->set_stylebox("grabber_area", "HSlider", box(GOLD, clear, 8, 0, 4));
    t->set_stylebox("grabber_area_highlight", "HSlider", box(Color::hex("ffd97a"), clear, 8, 0, 4));
    // Hovering leaves the knob as it is; the filled part of the track brightens instead.
    t->set_icon("grabber", "HSlider", knob_icon());
    t->set_icon("grabber_highlight", "HSlider", knob_icon());

    t->set_stylebox("panel", "PopupMenu", box(Color{0.186f, 0.12f, 0.072f, 0.97f}, GOLD, 12, 2, 8));
    t->set_stylebox("hover", "PopupMenu", box(alpha(GOLD, 0.25f), clear, 8, 0, 6));
    t->set_color("font_color", "PopupMenu", CREAM);
    t->set_color("font_hover_color", "PopupMenu", white);
    t->set_font("font", "PopupMenu", bold);
    t->set_font_size("font_size", "PopupMenu", 20);
    t->set_constant("v_separation", "PopupMenu", 10);
    t->set_icon("radio_checked", "PopupMenu", check_icon(true, 20));
    t->set_icon("radio_unchecked", "PopupMenu", check_icon(false, 20));

    // The two boxes differ in colour only: equal border and padding keep the text still when the
    // state changes. Pressed looks like normal because the icon shows whether the box is ticked.
    auto calm = box(alpha(white, 0.05f), alpha(white, 0.1f), 12, 2, 14);
    auto lit = box(alpha(white, 0.1f), GOLD, 12, 2, 14);
    t->set_stylebox("normal", "CheckBox", calm);
    t->set_stylebox("pressed", "CheckBox", calm);
    t->set_stylebox("hover", "CheckBox", lit);
    t->set_stylebox("hover_pressed", "CheckBox", lit);
    t->set_stylebox("focus", "CheckBox", lit);
    // Disabled check boxes and switches keep the platform's plain look, not the chunky button face.
    auto plain = std::make_shared<plat::StyleBoxEmpty>();
    plain->set_content_margin_all(4);
    t->set_stylebox("disabled", "CheckBox", plain);
    for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
        t->set_stylebox(state, "CheckButton", plain);
    t->set_icon("checked", "CheckBox", check_icon(true, 30));
    t->set_icon("unchecked", "CheckBox", check_icon(false, 30));
    t->set_constant("h_separation", "CheckBox", 14);
    for (const char* name : {"font_color", "font_pressed_color", "font_focus_color"}) t->set_color(name, "CheckBox", CREAM);
    t->set_color("font_hover_color", "CheckBox", white);
    t->set_color("font_hover_pressed_color", "CheckBox", white);
    t->set_font("font", "CheckBox", font(false));
    t->set_font_size("font_size", "CheckBox", 19);

    t->set_stylebox("scroll", "VScrollBar", box(alpha(Color{0, 0, 0, 1}, 0.3f), clear, 6, 0, 3));
    t->set_stylebox("grabber", "VScrollBar", box(alpha(GOLD, 0.7f), clear, 6, 0, 3));
    t->set_stylebox("grabber_highlight", "VScrollBar", box(GOLD, clear, 6, 0, 3));
    t->set_stylebox("grabber_pressed", "VScrollBar", box(GOLD, clear, 6, 0, 3));

    t->set_color("default_color", "RichTextLabel", CREAM);
    return t;
}
