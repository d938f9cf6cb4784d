/*
 * Supplies the last two stops of a theme lookup: the project's default theme and the built-in one
 * behind it. The built-in theme is filled in a single pass, mostly with flat boxes from one
 * helper, and is built when first asked for. The project's theme lives in a slot that its getter
 * and setter share, and which is empty until something is stored there.
 */
#include "platform/ui/theme.h"

#include "platform/ui/style_box_flat.h"

namespace plat {

namespace {

std::shared_ptr<StyleBoxFlat> flat(Color bg, float radius, float margin_h, float margin_v,
                                   Color border = {0, 0, 0, 0}, float border_width = 0.0f) {
    // Handed back as non-const so that a caller can still adjust the box before the theme takes it
    // as const, as the button's focus box does.
    auto s = std::make_shared<StyleBoxFlat>();
    s->bg_color = bg;
    s->set_corner_radius_all(radius);
    s->border_color = border;
    s->set_border_width_all(border_width);
    // Explicit margins replace the default, which would be the border width, so adding a border
    // does not change the padding.
    s->set_content_margin(Side::LEFT, margin_h);
    s->set_content_margin(Side::RIGHT, margin_h);
    s->set_content_margin(Side::TOP, margin_v);
    s->set_content_margin(Side::BOTTOM, margin_v);
    return s;
}

// The platform's plain look: dark grey boxes with light text.
Theme make_builtin() {
    // Items are found by the exact type and name strings. A misspelt one raises no error here: the
    // lookup simply comes back empty and the search goes on elsewhere.
    Theme t;
    // Sets a default size but no default font, so default_font() of this theme is null.
    t.set_default_font_size(16);
    const Color text{0.875f, 0.875f, 0.875f, 1}, hover_text{0.95f, 0.95f, 0.95f, 1},
        dim{0.875f, 0.875f, 0.875f, 0.5f};
    const Color box{0.2f, 0.23f, 0.26f, 1}, box_hover{0.25f, 0.28f, 0.32f, 1},
        box_pressed{0.12f, 0.14f, 0.16f, 1};

    t.set_color("font_color", "Label", Color{1, 1, 1, 1});
    t.set_color("font_outline_color", "Label", Color{0, 0, 0, 1});
    t.set_constant("outline_size", "Label", 0);
    t.set_constant("line_spacing", "Label", 3);

    // The five states share radius and margins and differ in colour alone, so content keeps its
    // place when the state changes.
    t.set_stylebox("normal", "Button", flat(box, 3, 8, 4));
    t.set_stylebox("hover", "Button", flat(box_hover, 3, 8, 4));
    t.set_stylebox("pressed", "Button", flat(box_pressed, 3, 8, 4));
    t.set_stylebox("hover_pressed", "Button", flat(box_pressed, 3, 8, 4));
    t.set_stylebox("disabled", "Button", flat(Color{0.2f, 0.23f, 0.26f, 0.5f}, 3, 8, 4));
    // A frame without a centre: the border is 2 wide, and switching off the centre leaves what
    // lies beneath visible.
    auto focus = flat(Color{0, 0, 0, 0}, 3, 8, 4, Color{1, 1, 1, 0.75f}, 2);
    focus->draw_center = false;
    t.set_stylebox("focus", "Button", focus);
    // A lookup knows nothing of kinship between types, so items shared by these four are stored
    // once under each name.
    for (const char* type : {"Button", "CheckBox", "CheckButton", "OptionButton"}) {
        t.set_color("font_color", type, text);
        t.set_color("font_hover_color", type, hover_text);
        t.set_color("font_pressed_color", type, Color{1, 1, 1, 1});
        t.set_color("font_hover_pressed_color", type, Color{1, 1, 1, 1});
        t.set_color("font_focus_color", type, hover_text);
        t.set_color("font_disabled_color", type, dim);
        t.set_color("font_outline_color", type, Color{0, 0, 0, 1});
        t.set_constant("h_separation", type, 4);
    }
    // One box object serves all ten entries (two types, five states), so a change to it would show
    // in each of them.
    auto empty = std::make_shared<StyleBoxEmpty>();
    empty->set_content_margin_all(4);
    for (const char* type : {"CheckBox", "CheckButton"})
        for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
            t.set_stylebox(state, type, empty);

    t.set_stylebox("panel", "Panel", flat(Color{0.1f, 0.11f, 0.13f, 1}, 0, 0, 0));
    t.set_stylebox("panel", "PanelContainer", flat(Color{0.1f, 0.11f, 0.13f, 1}, 0, 4, 4));
    t.set_stylebox("panel", "PopupMenu",
                   flat(Color{0.1f, 0.11f, 0.13f, 1}, 3, 4, 4, Color{0.3f, 0.3f, 0.3f, 1}, 1));
    t.set_stylebox("hover", "PopupMenu", flat(Color{0.3f, 0.35f, 0.4f, 1}, 2, 8, 4));
    t.set_color("font_color", "PopupMenu", text);
    t.set_color("font_hover_color", "PopupMenu", Color{1, 1, 1, 1});
    t.set_constant("v_separation", "PopupMenu", 4);
    t.set_stylebox("panel", "ConfirmationDialog",
                   flat(Color{0.15f, 0.16f, 0.19f, 1}, 4, 16, 12, Color{0.35f, 0.35f, 0.35f, 1}, 1));
    t.set_color("dim_color", "ConfirmationDialog", Color{0, 0, 0, 0.5f});
    t.set_constant("separation", "ConfirmationDialog", 12);

    for (const char* type : {"BoxContainer", "HBoxContainer", "VBoxContainer"})
        t.set_constant("separation", type, 4);
    t.set_constant("h_separation", "GridContainer", 4);
    t.set_constant("v_separation", "GridContainer", 4);

    // The three slider boxes have the same radius and margins, so they differ in colour only.
    t.set_stylebox("slider", "HSlider", flat(Color{0.1f, 0.1f, 0.1f, 1}, 2, 0, 2));
    t.set_stylebox("grabber_area", "HSlider", flat(Color{0.5f, 0.55f, 0.6f, 1}, 2, 0, 2));
    t.set_stylebox("grabber_area_highlight", "HSlider", flat(Color{0.6f, 0.65f, 0.7f, 1}, 2, 0, 2));

    t.set_stylebox("background", "ProgressBar", flat(Color{0.1f, 0.1f, 0.1f, 1}, 3, 2, 2));
    t.set_stylebox("fill", "ProgressBar", flat(Color{0.4f, 0.6f, 0.8f, 1}, 3, 2, 2));
    t.set_color("font_color", "ProgressBar", text);

    t.set_stylebox("normal", "LineEdit",
                   flat(Color{0.1f, 0.1f, 0.1f, 1}, 3, 6, 4, Color{0.3f, 0.3f, 0.3f, 1}, 1));
    // The centre stays switched on here, unlike the button's focus box, but a background alpha of
    // 0 makes the draw call skip the fill, so just the border shows.
    t.set_stylebox("focus", "LineEdit", flat(Color{0, 0, 0, 0}, 3, 6, 4, Color{1, 1, 1, 0.75f}, 1));
    t.set_color("font_color", "LineEdit", text);
    t.set_color("font_placeholder_color", "LineEdit", Color{0.875f, 0.875f, 0.875f, 0.6f});
    t.set_color("caret_color", "LineEdit", Color{0.95f, 0.95f, 0.95f, 1});
    t.set_color("selection_color", "LineEdit", Color{0.5f, 0.5f, 0.5f, 0.5f});

    t.set_stylebox("scroll", "VScrollBar", flat(Color{0, 0, 0, 0.3f}, 3, 0, 0));
    // The grabber grows lighter and more opaque from rest through highlight to pressed: alpha 0.7,
    // 0.8, 0.9.
    t.set_stylebox("grabber", "VScrollBar", flat(Color{0.5f, 0.5f, 0.5f, 0.7f}, 3, 0, 0));
    t.set_stylebox("grabber_highlight", "VScrollBar", flat(Color{0.65f, 0.65f, 0.65f, 0.8f}, 3, 0, 0));
    t.set_stylebox("grabber_pressed", "VScrollBar", flat(Color{0.8f, 0.8f, 0.8f, 0.9f}, 3, 0, 0));
    t.set_constant("bar_width", "ScrollContainer", 10);

    t.set_color("default_color", "RichTextLabel", Color{1, 1, 1, 1});
    // The system font is requested while the theme is being built, so that work falls on the first
    // call of builtin().
    t.set_font("bold_font", "RichTextLabel", Font::system({"sans-serif"}, 700));
    t.set_constant("line_separation", "RichTextLabel", 3);
    return t;
}

// Being local to the function, the slot is initialised on first use, so it can be reached even
// while other static objects are being constructed.
std::shared_ptr<const Theme>& project_slot() {
    static std::shared_ptr<const Theme> theme;
    return theme;
}

} // namespace

const Theme& Theme::builtin() {
    // Built once, on the first call; later calls return the same object.
    static const Theme theme = make_builtin();
    return theme;
}

const std::shared_ptr<const Theme>& Theme::project_default() {
    // This is a reference to the slot itself, so it shows a later replacement. Copy the pointer to
    // hold on to one particular theme.
    return project_slot();
}

void Theme::set_project_default(std::shared_ptr<const Theme> theme) {
    // Gives up the slot's share of the previous theme; passing null empties the slot again.
    project_slot() = std::move(theme);
}

} // namespace plat
