/*
 * Drives the finished widgets through the Gui's input path and checks the state, signals and focus
 * that result. Most tests add a widget, connect counters to its signals, lay it out and then push
 * events, since hit testing needs the rectangles of a finished layout. Time-based behaviour is
 * advanced by hand with process(), so nothing waits on a real clock. The fixture also records when
 * a LineEdit turns text input on or off, through a hook shared by all line edits.
 */
#include <gtest/gtest.h>

#include "platform/ui/line_edit.h"
#include "platform/ui/popups.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/simple_widgets.h"
#include "ui_fixture.h"

using namespace plat;

class WidgetsTest : public UiTest {
protected:
    void SetUp() override {
        LineEdit::set_text_input_hook([this](bool on, const Rect2&) { hook_calls.push_back(on); });
    }
    // The hook is static and its lambda holds this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { LineEdit::set_text_input_hook(nullptr); }
    // Text arrives as an event of its own, separate from key presses, and may hold several
    // characters at once.
    bool type(const std::string& text) {
        InputEvent e;
        e.type = InputEvent::Type::TEXT;
        e.text = text;
        return gui->push_input(e);
    }
    // Sends the press without a release, unlike key(), and can carry modifiers such as shift.
    void press(Key k, uint32_t mods = 0) { gui->push_input(InputEvent::make_key(k, true, false, mods)); }
    // One entry per call of the hook: true when text input starts, false when it stops.
    std::vector<bool> hook_calls;
};

// Length, caret and selection count characters. The full text "äö★üß" is 5 characters but 11
// bytes, so a byte count would cut it much earlier.
TEST_F(WidgetsTest, LineEditCountsCharactersTypesUtf8AndEditsTheSelection) {
    auto* edit = add<LineEdit>(gui);
    edit->set_size(Vec2(200, 30));
    edit->set_max_length(5);
    std::vector<std::string> changes;
    edit->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    std::string submitted;
    edit->text_submitted.connect([&](const std::string& t) { submitted = t; });
    layout();
    edit->grab_focus();
    EXPECT_EQ(hook_calls, std::vector<bool>{true});

    EXPECT_TRUE(type("äö★"));
    EXPECT_TRUE(type("üßxyz")); // only two more characters fit
    EXPECT_EQ(edit->text(), "äö★üß");
    EXPECT_EQ(edit->caret(), 5u);
    // One signal per accepted input, not per character; the partly accepted second input also
    // counts once.
    EXPECT_EQ(changes.size(), 2u);
    // Whether a full field takes the event is left open: this fails only if the event is taken and
    // the text changes.
    EXPECT_FALSE(type("!") && edit->text() != "äö★üß");
    EXPECT_EQ(edit->text(), "äö★üß");

    // The caret goes from 5 to 4, then two shifted steps extend the selection back to 2, which
    // covers characters 2 and 3.
    press(Key::LEFT);
    press(Key::LEFT, MOD_SHIFT);
    press(Key::LEFT, MOD_SHIFT);
    EXPECT_EQ(edit->selected_text(), "★ü");
    type("\x01"); // control characters are dropped; the selection is replaced by nothing
    EXPECT_EQ(edit->text(), "äöß");
    // The caret stands at 2, where the selection was, so backspace removes the "ö" and not the
    // last character.
    press(Key::BACKSPACE);
    EXPECT_EQ(edit->text(), "äß");
    press(Key::HOME);
    press(Key::DELETE);
    EXPECT_EQ(edit->text(), "ß");
    press(Key::ENTER);
    EXPECT_EQ(submitted, "ß");

    // Text set from code is cut to the maximum length and raises no signal.
    size_t before = changes.size();
    // "Zwölf" is 5 characters in 6 bytes.
    edit->set_text("Zwölf Zeichen");
    EXPECT_EQ(edit->text(), "Zwölf");
    EXPECT_EQ(changes.size(), before);

    // Up and down still navigate away; leaving stops the text input.
    auto* below = add<Button>(gui, "next");
    below->set_position(Vec2(0, 100));
    layout();
    press(Key::DOWN);
    EXPECT_EQ(gui->focus_owner(), below);
    // Exactly one start and one stop: no edit in between called the hook again.
    EXPECT_EQ(hook_calls, (std::vector<bool>{true, false}));
}

// Escaping has to survive a round trip: the parsed text shows the name exactly as typed, tags
// included, and none of them changes the style.
TEST_F(WidgetsTest, RichTextEscapesUntrustedNamesAndParsesTheTagSubset) {
    std::string name = "[b]Evil[/b] [color=#ff0000]x";
    std::string bb = "[b]Spieler:[/b] " + RichTextLabel::escape(name);
    auto spans = RichTextLabel::parse(bb);
    // The whole name falls into one unstyled span together with the space before it, as no tag in
    // it is recognised.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[0].bold);
    EXPECT_EQ(spans[0].text, "Spieler:");
    EXPECT_FALSE(spans[1].bold);
    EXPECT_FALSE(spans[1].has_color);
    EXPECT_EQ(spans[1].text, " " + name);

    auto styled =
        RichTextLabel::parse("a[color=#00ff00]g[font_size=30]big[/font_size][/color][i]it[/i][bogus]z[/b]");
    // The spans are "a", "g", "big", "it" and the rest. Closing tags that follow each other
    // directly leave no empty span between them.
    ASSERT_EQ(styled.size(), 5u);
    EXPECT_TRUE(styled[1].has_color);
    EXPECT_EQ(styled[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(styled[2].font_size, 30);
    // Tags nest: the font size was opened inside the colour, so the span carries both.
    EXPECT_TRUE(styled[2].has_color);
    EXPECT_TRUE(styled[3].italic);
    EXPECT_EQ(styled[4].text, "[bogus]z[/b]"); // unknown and unopened tags show as text

    auto* rich =
        add<RichTextLabel>(gui, "Vorher[center]Titel[/center]Ein längerer Text, der umbrechen muss ★");
    rich->set_fit_content(true);
    rich->set_size(Vec2(150, 0));
    layout();
    // The three paragraphs give at least three lines, and wrapping at 150 px can only add more.
    EXPECT_GE(rich->line_count(), 3);
    EXPECT_GE(rich->size().y, rich->content_height() - 0.5f);
    EXPECT_NE(rich->parsed_text().find("Vorher\nTitel\nEin"), std::string::npos); // a paragraph of its own
}

// Code may set values between the steps, but the range still holds: 3.4 stays, 99 becomes 10, and
// neither emits.
TEST_F(WidgetsTest, SliderValueFromCodeNeitherSnapsNorEmitsButUserInputDoes) {
    auto* slider = add<HSlider>(gui);
    slider->set_min(0);
    slider->set_max(10);
    slider->set_step(1);
    slider->set_size(Vec2(216, 20)); // 200 px of travel with a 16 px grabber
    std::vector<double> values;
    slider->value_changed.connect([&](double v) { values.push_back(v); });
    layout();
    slider->set_value(3.4);
    EXPECT_DOUBLE_EQ(slider->value(), 3.4);
    slider->set_value(99);
    EXPECT_DOUBLE_EQ(slider->value(), 10);
    EXPECT_TRUE(values.empty());
    // The grabber's centre travels from x 8 to 208. At x 112 that is 104 / 200 · 10 = 5.2, which
    // snaps to 5.
    click(Vec2(8 + 100 + 4, 10)); // a little past the middle snaps to 5
    EXPECT_DOUBLE_EQ(slider->value(), 5);
    slider->grab_focus();
    press(Key::RIGHT);
    press(Key::RIGHT, 0);
    EXPECT_DOUBLE_EQ(slider->value(), 7);
    // The click counts once although it is a press and a release, and the two keys add one step
    // each.
    EXPECT_EQ(values, (std::vector<double>{5, 6, 7}));
}

// Follows the popup through both ways of closing: picking an item, which emits its index and
// returns the focus to the button, and clicking elsewhere, which picks nothing.
TEST_F(WidgetsTest, OptionButtonPicksFromItsPopupAndAClickBesideClosesIt) {
    auto* option = add<OptionButton>(gui);
    for (const char* s : {"Leicht", "Mittel", "Schwer"}) option->add_item(s);
    option->set_position(Vec2(100, 100));
    std::vector<int> picked;
    option->item_selected.connect([&](int i) { picked.push_back(i); });
    int unhandled = 0;
    gui->add_unhandled_input_handler([&](const InputEvent& e) {
        unhandled += e.type == InputEvent::Type::MOUSE_BUTTON ? 1 : 0;
        return false;
    });
    layout();
    EXPECT_EQ(option->text(), "Leicht");
    click(option->global_rect().center());
    ASSERT_TRUE(option->popup());
    EXPECT_EQ(gui->top_popup(), option->popup());
    // The first item is the current choice and gets the focus on opening, so one step down reaches
    // index 1.
    EXPECT_TRUE(option->popup()->item_button(0)->has_focus());
    press(Key::DOWN);
    press(Key::ENTER);
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_EQ(option->text(), "Mittel");
    EXPECT_EQ(gui->top_popup(), nullptr);
    EXPECT_TRUE(option->has_focus());

    click(option->global_rect().center());
    ASSERT_EQ(gui->top_popup(), option->popup());
    EXPECT_TRUE(click(Vec2(1000, 600))); // beside the popup: closes it and is used up
    EXPECT_EQ(gui->top_popup(), nullptr);
    // The counter has run since the start, so the clicks on the button itself left nothing
    // unhandled either.
    EXPECT_EQ(unhandled, 1); // only the release reached the game
    EXPECT_EQ(picked.size(), 1u);
}

// The button beneath covers the whole 1280 × 720 window, so any click that got past the dialog
// would raise below_pressed.
TEST_F(WidgetsTest, ConfirmationDialogIsModalAndReportsTheAnswer) {
    auto* below = add<Button>(gui, "unten");
    below->set_position(Vec2(0, 0));
    below->set_size(Vec2(1280, 720));
    int below_pressed = 0;
    below->pressed.connect([&] { ++below_pressed; });
    auto* dialog = add<ConfirmationDialog>(gui);
    dialog->set_text("Wirklich beenden?");
    int confirmed = 0, canceled = 0;
    dialog->confirmed.connect([&] { ++confirmed; });
    dialog->canceled.connect([&] { ++canceled; });
    layout();
    dialog->popup_centered();
    // The dialog needs a layout pass after opening before the rectangles of its button and label
    // can be read.
    layout();
    EXPECT_TRUE(dialog->ok_button()->has_focus());
    // Kept for the second opening below, which relies on the dialog coming up in the same place.
    Rect2 ok = dialog->ok_button()->global_rect();
    EXPECT_NEAR(dialog->label()->global_rect().center().x, 640.0f, 2.0f);

    int unhandled = 0;
    gui->add_unhandled_input_handler([&](const InputEvent& e) {
        unhandled += e.type == InputEvent::Type::MOUSE_WHEEL ? 1 : 0;
        return false;
    });
    InputEvent wheel;
    wheel.type = InputEvent::Type::MOUSE_WHEEL;
    wheel.delta = Vec2(0, 1);
    EXPECT_TRUE(gui->push_input(wheel)); // the game beneath never zooms while the dialog is open
    EXPECT_EQ(unhandled, 0);
    EXPECT_TRUE(click(Vec2(5, 5))); // beneath the dialog: blocked, dialog stays
    EXPECT_EQ(below_pressed, 0);
    EXPECT_TRUE(dialog->is_visible());
    press(Key::ESCAPE);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(dialog->is_visible());

    dialog->popup_centered();
    layout();
    click(ok.center());
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->is_visible());
    // The same point as before: once the dialog is closed, the button beneath receives clicks
    // again.
    click(Vec2(5, 5));
    EXPECT_EQ(below_pressed, 1);
}

// Ten rows of 50 px without separation make 500 px of content in a window of 200 px, hence a
// scroll range of 300.
TEST_F(WidgetsTest, ScrollContainerScrollsByWheelAndFollowsFocus) {
    auto* scroll = add<ScrollContainer>(gui);
    scroll->set_size(Vec2(300, 200));
    auto* column = add<VBoxContainer>(scroll);
    column->set_separation(0);
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(add<Button>(column, "Zeile"));
        rows.back()->set_custom_minimum_size(Vec2(0, 50));
    }
    layout();
    EXPECT_FLOAT_EQ(scroll->max_scroll(), 300.0f);
    EXPECT_LT(column->size().x, 300.0f); // room for the bar
    InputEvent wheel;
    wheel.type = InputEvent::Type::MOUSE_WHEEL;
    wheel.delta = Vec2(0, -1);
    wheel.position = Vec2(50, 50); // over a button: the wheel passes it to the scroll container
    EXPECT_TRUE(gui->push_input(wheel));
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), ScrollContainer::WHEEL_STEP);
    // Far more steps than the range holds: the position must stop at the end.
    for (int i = 0; i < 20; ++i) gui->push_input(wheel);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 300.0f);
    // What lies outside the window cannot be clicked.
    EXPECT_EQ(gui->control_at(Vec2(50, 250)), nullptr);

    // Focus scrolls the row into view at once, without a layout pass in between.
    rows[0]->grab_focus();
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 0.0f);
    // Row 7 covers 350..400 of the content, so it is fully visible for scroll positions from 200
    // up to the end at 300.
    rows[7]->grab_focus();
    layout();
    Rect2 r = rows[7]->global_rect();
    EXPECT_GE(r.position.y, 0.0f);
    EXPECT_LE(r.end().y, 200.0f + 0.01f);

    // A finger dragging over the content scrolls it.
    float before = scroll->scroll_vertical();
    gui->push_input(InputEvent::make_touch(0, true, Vec2(50, 100)));
    InputEvent drag;
    drag.type = InputEvent::Type::DRAG;
    drag.position = Vec2(50, 60);
    drag.relative = Vec2(0, -40);
    gui->push_input(drag);
    // Content follows the finger: moving up by 40 raises the scroll position by 40, capped at the
    // end of the range.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), std::min(300.0f, before + 40.0f));
    // Ends the touch so that it does not reach into the mouse drag that follows.
    gui->push_input(InputEvent::make_touch(0, false, Vec2(50, 60)));

    // Dragging with the mouse made from a touch: the button it started on is not pressed on release.
    scroll->set_scroll_vertical(0);
    layout();
    int pressed = 0;
    rows[1]->pressed.connect([&] { ++pressed; });
    InputEvent down = InputEvent::make_mouse_button(MouseButton::LEFT, true, Vec2(50, 75));
    down.from_touch = true;
    gui->push_input(down);
    InputEvent motion;
    motion.type = InputEvent::Type::MOUSE_MOTION;
    motion.from_touch = true;
    motion.position = Vec2(50, 65);
    motion.relative = Vec2(0, -10);
    gui->push_input(motion);
    // Once the drag scrolls, the button is let go before the release arrives; otherwise the
    // release over it would count as a press.
    EXPECT_FALSE(rows[1]->is_held());
    InputEvent up = InputEvent::make_mouse_button(MouseButton::LEFT, false, Vec2(50, 65));
    up.from_touch = true;
    gui->push_input(up);
    EXPECT_EQ(pressed, 0);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 10.0f);
    // Scrolled by 10, row 1 now covers 40..90, so y 75 still hits it.
    click(Vec2(50, 75)); // a plain click still presses
    EXPECT_EQ(pressed, 1);
}

TEST_F(WidgetsTest, TooltipAppearsAfterTheDelayInsideTheWindow) {
    auto* b = add<Button>(gui, "?");
    b->set_tooltip_text("Ein hilfreicher Hinweis");
    // The button sits in the bottom right corner of the window (1240 + 40 and 690 + 30), where a
    // tooltip placed beside the pointer would run over both edges.
    b->set_position(Vec2(1240, 690));
    b->set_size(Vec2(40, 30));
    layout();
    InputEvent move;
    move.type = InputEvent::Type::MOUSE_MOTION;
    move.position = Vec2(1270, 710);
    gui->push_input(move);
    // Half the delay must show nothing; the next call brings the total to one and a half delays.
    gui->process(Gui::TOOLTIP_DELAY * 0.5);
    EXPECT_FALSE(gui->tooltip_panel()->is_visible());
    gui->process(Gui::TOOLTIP_DELAY);
    ASSERT_TRUE(gui->tooltip_panel()->is_visible());
    EXPECT_EQ(gui->tooltip_label()->text(), "Ein hilfreicher Hinweis");
    Rect2 r = gui->tooltip_panel()->global_rect();
    EXPECT_GE(r.position.x, 0.0f);
    EXPECT_LE(r.end().x, 1280.0f + 0.01f);
    EXPECT_LE(r.end().y, 720.0f + 0.01f);
    // The pointer leaves the button, so the tooltip has to go by the next short frame, without
    // another delay.
    move.position = Vec2(10, 10);
    gui->push_input(move);
    gui->process(0.01);
    EXPECT_FALSE(gui->tooltip_panel()->is_visible());
}

TEST_F(WidgetsTest, ProgressBarAndTextureRectSizes) {
    auto* bar = add<ProgressBar>(gui);
    bar->set_max(200);
    bar->set_value(50);
    // The ratio is the value's share of the range, 50 / 200; the minimum was left at its default.
    EXPECT_DOUBLE_EQ(bar->ratio(), 0.25);
    auto tex = std::make_shared<Texture2D>(Image::create(32, 16));
    auto* rect = add<TextureRect>(gui);
    rect->set_texture(tex);
    layout();
    // No size was set, so the texture's 32 × 16 acts as the minimum size; expanding drops that
    // minimum and lets the rectangle shrink below its image.
    EXPECT_EQ(rect->size(), Vec2(32, 16));
    rect->set_expand(true);
    EXPECT_EQ(rect->combined_minimum_size(), Vec2(0, 0));
}
