#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/label.h"
#include "ui_fixture.h"

using namespace plat;

class InputFocusTest : public UiTest {
protected:
    Button* button_at(Node* parent, Vec2 pos, Vec2 size = Vec2(100, 40)) {
        auto* b = add<Button>(parent, "B");
        b->set_position(pos);
        b->set_size(size);
        return b;
    }
};

TEST_F(InputFocusTest, NavigationPicksTheGeometricNeighbourAndSkipsDisabledAndHidden) {
    // A 3 × 3 grid of buttons, 120 px apart.
    Button* grid[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid[r][c] = button_at(gui, Vec2(100 + 120 * c, 100 + 120 * r));
    layout();
    grid[1][1]->grab_focus();
    struct Step {
        Key key;
        Button* want;
    };
    const Step steps[] = {{Key::RIGHT, grid[1][2]}, {Key::RIGHT, grid[1][2]}, {Key::UP, grid[0][2]},
                          {Key::LEFT, grid[0][1]},  {Key::DOWN, grid[1][1]},  {Key::DOWN, grid[2][1]}};
    for (const Step& s : steps) {
        EXPECT_TRUE(key(s.key));
        EXPECT_EQ(gui->focus_owner(), s.want);
    }
    // Down the middle column from the top: the disabled middle button and a hidden one are passed over.
    grid[0][1]->grab_focus();
    grid[1][1]->set_disabled(true);
    key(Key::DOWN);
    EXPECT_EQ(gui->focus_owner(), grid[2][1]);
    grid[1][1]->set_disabled(false);
    grid[1][1]->hide();
    key(Key::UP);
    EXPECT_EQ(gui->focus_owner(), grid[0][1]);
    // Key repeats navigate too.
    grid[1][1]->show();
    EXPECT_TRUE(key(Key::DOWN, true));
    EXPECT_EQ(gui->focus_owner(), grid[1][1]);
}

// Wide cards, the first grown by its focus until it nearly touches a row of small buttons below that
// starts a little further right: sideways moves stay in the row of cards, up and down move between rows.
TEST_F(InputFocusTest, SidewaysNavigationStaysInTheRowOfWideCards) {
    Button* cards[2] = {button_at(gui, Vec2(94, 404), Vec2(370, 128)),
                        button_at(gui, Vec2(464, 404), Vec2(352, 122))};
    Button* dock[2] = {button_at(gui, Vec2(247, 542), Vec2(146, 90)),
                       button_at(gui, Vec2(407, 542), Vec2(146, 90))};
    layout();
    cards[0]->grab_focus();
    struct Step {
        Key key;
        Button* want;
    };
    const Step steps[] = {{Key::RIGHT, cards[1]}, {Key::LEFT, cards[0]}, {Key::DOWN, dock[0]},
                          {Key::RIGHT, dock[1]},  {Key::UP, cards[1]},   {Key::LEFT, cards[0]}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(gui->focus_owner(), s.want);
    }
}

TEST_F(InputFocusTest, ExplicitNeighboursWinAndGamepadStickRepeatsWhileHeld) {
    Button* a = button_at(gui, Vec2(0, 0));
    Button* b = button_at(gui, Vec2(200, 0));
    Button* far = button_at(gui, Vec2(600, 600));
    layout();
    a->set_focus_neighbor(Side::RIGHT, far);
    a->grab_focus();
    key(Key::RIGHT);
    EXPECT_EQ(gui->focus_owner(), far);

    a->set_focus_neighbor(Side::RIGHT, nullptr);
    a->grab_focus();
    // The stick counts once when pushed; holding it repeats after the delay.
    gui->push_input(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.9f));
    EXPECT_EQ(gui->focus_owner(), b);
    gui->push_input(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.95f));
    EXPECT_EQ(gui->focus_owner(), b);
    gui->push_input(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.0f));
    gui->push_input(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, -0.9f));
    EXPECT_EQ(gui->focus_owner(), a);
    gui->push_input(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.0f));
    gui->push_input(InputEvent::make_gamepad_button(0, GamepadButton::DPAD_RIGHT, true));
    EXPECT_EQ(gui->focus_owner(), b);
    b->set_focus_neighbor(Side::RIGHT, a);
    gui->process(Gui::REPEAT_DELAY + 0.01);
    EXPECT_EQ(gui->focus_owner(), a);
    gui->push_input(InputEvent::make_gamepad_button(0, GamepadButton::DPAD_RIGHT, false));
    gui->process(1.0);
    EXPECT_EQ(gui->focus_owner(), a);
}

TEST_F(InputFocusTest, AcceptPressesTheFocusedButtonAndAButtonFreedInItsPressedCallbackIsSafe) {
    Button* a = button_at(gui, Vec2(0, 0));
    Button* b = button_at(gui, Vec2(0, 100));
    layout();
    int pressed_b = 0;
    b->pressed.connect([&] { ++pressed_b; });
    // a frees itself at once from its own callback (removed from its parent and destroyed).
    a->pressed.connect([&] { gui->remove_child(a); });
    a->grab_focus();
    EXPECT_TRUE(key(Key::ENTER));
    EXPECT_EQ(gui->focus_owner(), nullptr);
    EXPECT_EQ(gui->child_count(), 2); // the overlay and b
    EXPECT_EQ(b->parent(), gui);

    // Freed by queue_free during a click: the release still completes and the node goes at frame end.
    b->pressed.connect([&] { b->queue_free(); });
    EXPECT_TRUE(click(Vec2(50, 120)));
    EXPECT_EQ(pressed_b, 1);
    tree.step_frame(0.016);
    // Destroyed at once from its pressed callback during a click.
    Button* c = button_at(gui, Vec2(300, 0));
    layout();
    c->pressed.connect([&] { gui->remove_child(c); });
    EXPECT_TRUE(click(Vec2(310, 10)));
    EXPECT_EQ(gui->control_at(Vec2(310, 10)), nullptr);
    EXPECT_EQ(gui->hovered_control(), nullptr);
    EXPECT_FALSE(click(Vec2(50, 120)));
}

TEST_F(InputFocusTest, StoppingControlsEndClicksAndPassingControlsLetThemThrough) {
    int unhandled = 0, raw = 0;
    gui->add_unhandled_input_handler([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::MOUSE_BUTTON) ++unhandled;
        return false;
    });
    gui->add_raw_input_handler([&](const InputEvent&) {
        ++raw;
        return false;
    });
    auto* stop = add<Control>(gui);
    stop->set_position(Vec2(0, 0));
    stop->set_size(Vec2(100, 100));
    auto* pass = add<Control>(gui);
    pass->set_position(Vec2(200, 0));
    pass->set_size(Vec2(100, 100));
    pass->set_mouse_filter(Control::MouseFilter::PASS);
    auto* ignore = add<Label>(gui, "text");
    ignore->set_position(Vec2(400, 0));
    int stop_seen = 0, pass_seen = 0;
    stop->gui_input.connect([&](const InputEvent&) { ++stop_seen; });
    pass->gui_input.connect([&](const InputEvent& e) {
        ++pass_seen;
        EXPECT_FLOAT_EQ(e.position.x, 50.0f); // in the control's own space
    });
    layout();

    EXPECT_TRUE(click(Vec2(50, 50)));
    EXPECT_EQ(stop_seen, 2);
    EXPECT_EQ(unhandled, 0);

    EXPECT_FALSE(click(Vec2(250, 50)));
    EXPECT_EQ(pass_seen, 2);
    EXPECT_EQ(unhandled, 2);

    EXPECT_FALSE(click(Vec2(405, 5))); // a label lets the pointer through to the game
    EXPECT_EQ(unhandled, 4);
    EXPECT_EQ(raw, 6);

    // A pass-through child inside a stopping parent: the parent ends it.
    auto* child = add<Control>(stop);
    child->set_size(Vec2(20, 20));
    child->set_mouse_filter(Control::MouseFilter::PASS);
    layout();
    EXPECT_TRUE(click(Vec2(5, 5)));
    EXPECT_EQ(unhandled, 4);

    // The raw stage sees everything first and can take an event before any control.
    gui->add_raw_input_handler([](const InputEvent& e) { return e.type == InputEvent::Type::TOUCH; });
    EXPECT_TRUE(gui->push_input(InputEvent::make_touch(0, true, Vec2(50, 50))));
}

TEST_F(InputFocusTest, HoverQueryAndEnterExitSignals) {
    auto* panel = add<Panel>(gui);
    panel->set_position(Vec2(10, 10));
    panel->set_size(Vec2(100, 100));
    layout();
    int entered = 0, exited = 0;
    panel->mouse_entered.connect([&] { ++entered; });
    panel->mouse_exited.connect([&] { ++exited; });
    InputEvent move;
    move.type = InputEvent::Type::MOUSE_MOTION;
    move.position = Vec2(50, 50);
    gui->push_input(move);
    EXPECT_TRUE(gui->is_pointer_over_ui());
    EXPECT_EQ(gui->hovered_control(), panel);
    move.position = Vec2(500, 500);
    gui->push_input(move);
    EXPECT_FALSE(gui->is_pointer_over_ui());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

TEST_F(InputFocusTest, ButtonStatesTogglesAndGroups) {
    Button* plain = button_at(gui, Vec2(0, 0));
    layout();
    int pressed = 0, down = 0, up = 0;
    plain->pressed.connect([&] { ++pressed; });
    plain->button_down.connect([&] { ++down; });
    plain->button_up.connect([&] { ++up; });
    gui->push_input(InputEvent::make_mouse_button(MouseButton::LEFT, true, Vec2(10, 10)));
    EXPECT_TRUE(plain->is_held());
    EXPECT_EQ(plain->draw_mode(), Button::DrawMode::HOVER_PRESSED);
    // Released outside: no press.
    gui->push_input(InputEvent::make_mouse_button(MouseButton::LEFT, false, Vec2(500, 500)));
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
    click(Vec2(10, 10));
    EXPECT_EQ(pressed, 1);
    plain->set_disabled(true);
    EXPECT_TRUE(click(Vec2(10, 10)));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(plain->draw_mode(), Button::DrawMode::DISABLED);

    auto group = std::make_shared<ButtonGroup>();
    Button* t1 = button_at(gui, Vec2(0, 100));
    Button* t2 = button_at(gui, Vec2(0, 200));
    std::vector<std::pair<int, bool>> toggles;
    for (Button* t : {t1, t2}) {
        t->set_toggle_mode(true);
        t->set_button_group(group);
        t->toggled.connect([&toggles, t, t1](bool on) { toggles.push_back({t == t1 ? 1 : 2, on}); });
    }
    layout();
    click(Vec2(10, 110));
    click(Vec2(10, 210));
    click(Vec2(10, 210)); // pressing the pressed member of the group keeps it on
    EXPECT_FALSE(t1->is_pressed());
    EXPECT_TRUE(t2->is_pressed());
    EXPECT_EQ(group->pressed_button(), t2);
    std::vector<std::pair<int, bool>> want = {{1, true}, {1, false}, {2, true}};
    EXPECT_EQ(toggles, want);
    t1->set_pressed_no_signal(true);
    EXPECT_EQ(toggles.size(), 3u);
}

TEST_F(InputFocusTest, ClickFocusAndFocusSignals) {
    Button* b = button_at(gui, Vec2(0, 0));
    auto* nofocus = add<Control>(gui);
    nofocus->set_position(Vec2(0, 200));
    nofocus->set_size(Vec2(50, 50));
    layout();
    int in = 0, out = 0;
    b->focus_entered.connect([&] { ++in; });
    b->focus_exited.connect([&] { ++out; });
    click(Vec2(10, 10));
    EXPECT_TRUE(b->has_focus());
    click(Vec2(10, 210)); // a control without focus mode leaves the focus where it is
    EXPECT_TRUE(b->has_focus());
    b->hide();
    EXPECT_EQ(gui->focus_owner(), nullptr);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
}
