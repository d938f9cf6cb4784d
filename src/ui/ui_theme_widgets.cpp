/*
 * Assembles the game's controls from platform buttons, labels and rows, adding looks, sounds and
 * motion. Factories that return a unique_ptr leave the control to the caller; segmented and
 * stepper add a row to the given parent and return plain pointers to controls inside it. Growth on
 * hover and focus comes from juice, which records its target scale in WidgetMotion, where pop_in
 * reads it so that an entrance and a hover agree on the final size.
 */
#include <algorithm>

#include "platform/ui/containers.h"
#include "services/audio.h"
#include "ui/card_button.h"
#include "ui/chunky.h"
#include "ui/stepper_pill.h"
#include "ui/ui_theme.h"
#include "ui/widget_motion.h"

using plat::Button;
using plat::Color;
using plat::Control;
using plat::Vec2;

namespace {

constexpr float JUICE_SCALE = 1.05f;
constexpr double JUICE_TIME = 0.12;
constexpr double MOVE_DB = -6.0;

void setup_button(Button& b, UiTheme::Action on_press, Vec2 min_size) {
    b.set_custom_minimum_size(min_size);
    b.set_focus_mode(Control::FocusMode::ALL);
    // The handler runs last: it may rebuild the page this button is on (queue_free keeps it alive).
    b.pressed.connect(
        [on_press = std::move(on_press)] {
            UiTheme::sound("ui_click");
            if (on_press) on_press();
        },
        &b);
    UiTheme::juice(b);
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

void UiTheme::sound(std::string_view name, double volume_db) {
    if (Audio* audio = Audio::instance()) audio->play(name, volume_db);
}

std::unique_ptr<plat::Label> UiTheme::label(const std::string& text, int size, const Color& colour, bool bold) {
    auto l = std::make_unique<plat::Label>(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_font_override("font", font(bold));
    l->add_theme_color_override("font_outline_color", INK);
    // Large text gets a thicker outline; below 30 the shared theme's outline of 6 stays in force.
    if (size >= 30) l->add_theme_constant_override("outline_size", 10);
    return l;
}

std::unique_ptr<Button> UiTheme::button(const std::string& text, Action on_press, Vec2 min_size) {
    auto b = std::make_unique<Button>(text);
    setup_button(*b, std::move(on_press), min_size);
    return b;
}

std::unique_ptr<Button> UiTheme::card(std::unique_ptr<Control> content, Action on_press, Vec2 min_size,
                                      const Color& colour) {
    auto b = std::make_unique<CardButton>();
    setup_button(*b, std::move(on_press), min_size);
    tint(*b, colour);
    // Without content the card is just a tinted button. The filter has to be set before the move,
    // which leaves `content` empty.
    if (content) {
        // A press anywhere on the card presses the card.
        ignore_mouse(*content);
        b->add_child(std::move(content));
    }
    return b;
}

// Overrides the five face states and leaves the focus ring to the theme. Returns the button it was
// given, so calls can be chained.
Button& UiTheme::tint(Button& button, const Color& colour) {
    for (const auto& [state, face] : faces(colour)) button.add_theme_stylebox_override(state, face);
    return button;
}

Button& UiTheme::primary(Button& button) {
    return tint(button, PRIMARY);
}

// Replaces only the two faces of the on state. tint sets these same two, so on a button that gets
// both, tint has to come first.
Button& UiTheme::selectable(Button& button) {
    auto on = Chunky::make(PRIMARY, SELECTED_LIP, true);
    button.add_theme_stylebox_override("pressed", on);
    button.add_theme_stylebox_override("hover_pressed", on);
    return button;
}

// Returns one button per name, in the same order, owned by the row. With no names the row is still
// added, empty.
std::vector<Button*> UiTheme::segmented(Control& parent, const std::vector<std::string>& names, Pick on_pick,
                                        int font_size, float min_height) {
    auto* row = parent.add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(8);
    row->set_h_size_flags(Control::EXPAND_FILL);
    // Pressing the button that is on keeps it on.
    auto group = std::make_shared<plat::ButtonGroup>();
    std::vector<Button*> out;
    for (size_t i = 0; i < names.size(); ++i) {
        auto* b = row->add_child(std::make_unique<Button>(names[i]));
        b->set_toggle_mode(true);
        b->set_button_group(group);
        b->set_focus_mode(Control::FocusMode::ALL);
        // Clipped text leaves every button the same minimum, so the row shares out equally.
        b->set_h_size_flags(Control::EXPAND_FILL);
        b->set_clip_text(true);
        b->set_custom_minimum_size(Vec2(0.0f, min_height));
        b->add_theme_font_size_override("font_size", font_size);
        int index = int(i);
        b->pressed.connect(
            [on_pick, index] {
                sound("ui_click");
                if (on_pick) on_pick(index);
            },
            b);
        selectable(*b);
        juice(*b);
        out.push_back(b);
    }
    return out;
}

// The row's minimum width is split between two square arrows, two gaps and the pill: at 300 by 48
// the pill gets 300 - 2 * 48 - 2 * 6 = 192. The arrows take no focus, so it stops once per
// stepper, on the pill.
StepperPill* UiTheme::stepper(Control& parent, std::vector<std::string> items, int selected, Pick on_change,
                              float width, float height) {
    auto* row = parent.add_child(std::make_unique<plat::HBoxContainer>());
    row->set_separation(6);
    row->set_custom_minimum_size(Vec2(width, height));

    auto make_arrow = [&](const char* glyph) {
        auto b = std::make_unique<Button>(glyph);
        b->set_focus_mode(Control::FocusMode::NONE);
        b->set_custom_minimum_size(Vec2(height, height));
        b->add_theme_font_size_override("font_size", 26);
        b->add_theme_stylebox_override("normal", Chunky::make(BRASS.lightened(0.25f), BRASS.darkened(0.45f)));
        b->add_theme_stylebox_override("hover", Chunky::make(BRASS.lightened(0.45f), BRASS.darkened(0.45f)));
        juice(*b);
        return b;
    };
    auto* left = row->add_child(make_arrow("‹"));
    auto* pill = row->add_child(std::make_unique<StepperPill>(std::move(items), selected, std::move(on_change)));
    auto* right = row->add_child(make_arrow("›"));

    pill->set_focus_mode(Control::FocusMode::ALL);
    pill->set_h_size_flags(Control::EXPAND_FILL);
    pill->set_clip_text(true);
    pill->add_theme_font_size_override("font_size", 19);
    pill->add_theme_stylebox_override("normal", box(Color{0.05f, 0.03f, 0.02f, 0.72f}, with_alpha(BRASS, 0.55f), 12, 2, 10));
    // One box for three states, with the border and padding of the normal one, so the value does
    // not shift.
    auto lit = box(Color{0.12f, 0.08f, 0.04f, 0.85f}, GOLD, 12, 2, 10);
    for (const char* state : {"pressed", "hover", "hover_pressed"}) pill->add_theme_stylebox_override(state, lit);
    const Color value = Color::hex("ffe08a"), white{1, 1, 1, 1};
    for (const char* name : {"font_color", "font_pressed_color", "font_focus_color"})
        pill->add_theme_color_override(name, value);
    pill->add_theme_color_override("font_hover_color", white);
    pill->add_theme_color_override("font_hover_pressed_color", white);
    // A click on the pill itself steps forward, just as the right arrow does. The arrows hold no
    // state and only call the pill, which was given the items and on_change.
    pill->pressed.connect([pill] { pill->step(1); }, pill);
    left->pressed.connect([pill] { pill->step(-1); }, pill);
    right->pressed.connect([pill] { pill->step(1); }, pill);
    return pill;
}

UiTheme::BoxPtr UiTheme::inset() {
    return box(Color{0.07f, 0.045f, 0.028f, 0.6f}, with_alpha(BRASS, 0.35f), 14, 2, 16);
}

// The handlers keep the control's address, so the control has to stay the same object; a
// unique_ptr to it may still change hands. The rest scale is recorded before the motion starts, so
// an entrance begun later aims at the grown size.
void UiTheme::juice(Control& control) {
    Control* c = &control;
    auto grow = [c](float s) {
        WidgetMotion& motion = WidgetMotion::of(*c);
        motion.set_rest_scale(s);
        motion.scale_to(Vec2(s), JUICE_TIME);
    };
    control.mouse_entered.connect(
        [c, grow] {
            // Checked on every entry, since a button can be disabled after this is set up.
            // Controls that are not buttons always respond.
            auto* b = dynamic_cast<Button*>(c);
            if (b && b->is_disabled()) return;
            sound("ui_move", MOVE_DB);
            grow(JUICE_SCALE);
        },
        c);
    control.mouse_exited.connect([grow] { grow(1.0f); }, c);
    control.focus_entered.connect(
        [grow] {
            sound("ui_move", MOVE_DB);
            grow(JUICE_SCALE);
        },
        c);
    control.focus_exited.connect([grow] { grow(1.0f); }, c);
}

void UiTheme::pop_in(Control& control, double delay) {
    // The start state is set at once, not after the delay, so the control stays invisible while it
    // waits. The fade takes 0.25 s and the growth 0.35 s, so it is opaque before it reaches full
    // size.
    Color m = control.modulate();
    m.a = 0.0f;
    control.set_modulate(m);
    control.set_scale(Vec2(0.92f));
    WidgetMotion& motion = WidgetMotion::of(control);
    motion.fade_to(1.0f, 0.25, delay);
    // A control already hovered or focused enters at its grown size.
    motion.scale_to(Vec2(motion.rest_scale()), 0.35, delay);
}

void UiTheme::ignore_mouse(Control& control) {
    // The filter is set once on what is there now; children added afterwards keep their own.
    control.set_mouse_filter(Control::MouseFilter::IGNORE);
    for (plat::Node* n : control.children())
        if (auto* c = dynamic_cast<Control*>(n)) ignore_mouse(*c);
}
