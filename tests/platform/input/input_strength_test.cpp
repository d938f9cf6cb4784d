/*
 * Feeds synthetic key, mouse and gamepad events into an Input and reads back action strengths,
 * pressed states and the combined movement vector. The two helpers above the tests bind four
 * movement actions to keys and stick halves and set both stick axes, so that a test can go from
 * stick position to vector in one call. Strengths and vectors are read straight after an event is
 * fed, while the just-pressed and just-released queries are read after begin_tick() has followed
 * the events. The last tests turn to the InputMap, which holds dead zones and bindings, first
 * alone and then while one of its actions is held.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"

using namespace plat;

namespace {

// The movement actions as the game binds them: keys and the left stick's four directions.
void add_move_actions(Input& input, float deadzone) {
    struct Bind {
        const char* name;
        Key key;
        GamepadAxis axis;
        // The sign picks which half of the axis drives the action, so one stick axis serves two
        // opposite actions. Left and up are the negative halves.
        int direction;
    };
    const Bind binds[] = {
        {"move_left", Key::A, GamepadAxis::LEFT_X, -1},
        {"move_right", Key::D, GamepadAxis::LEFT_X, +1},
        {"move_up", Key::W, GamepadAxis::LEFT_Y, -1},
        {"move_down", Key::S, GamepadAxis::LEFT_Y, +1},
    };
    for (const Bind& b : binds) {
        // The action has to exist before its bindings are added, because a binding for an unknown
        // name is dropped without creating the action.
        input.map().add_action(b.name, deadzone);
        input.map().add_binding(b.name, InputBinding::key(b.key));
        input.map().add_binding(b.name, InputBinding::gamepad_axis(b.axis, b.direction));
    }
}

// Each axis travels as its own event, so between the two calls the stick holds the new x with the
// old y. Read results after both.
void set_stick(Input& input, int device, float x, float y) {
    input.feed_event(InputEvent::make_gamepad_axis(device, GamepadAxis::LEFT_X, x));
    input.feed_event(InputEvent::make_gamepad_axis(device, GamepadAxis::LEFT_Y, y));
}

// A negative dead zone means that the caller gives none, and the one stored with the actions
// applies.
Vec2 move_vector(const Input& input, float deadzone = -1.0f) {
    return input.get_vector("move_left", "move_right", "move_up", "move_down", deadzone);
}

} // namespace

// The dead zone is measured on the stick's length rather than on each axis. Beyond it the length
// is rescaled as (length - 0.25) / 0.75 and capped at 1, while the direction is kept.
TEST(InputVector, RadialDeadZoneRescalesFromZeroToOneAndCapsTheLength) {
    struct Case {
        float x, y;
        float want_x, want_y;
    };
    // This is the rescaled length for the stick at (0.3, 0.4): its length is 0.5, and (0.5 - 0.25)
    // / 0.75 = 1/3. The direction (0.6, 0.8) is then multiplied by it.
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.2f, 0.0f, 0.0f, 0.0f},
        {0.25f, 0.0f, 0.0f, 0.0f},  // exactly at the dead zone
        {0.15f, -0.2f, 0.0f, 0.0f}, // length 0.25 on a diagonal
        {0.625f, 0.0f, 0.5f, 0.0f}, // half way between dead zone and full
        {0.0f, -0.625f, 0.0f, -0.5f},
        {0.3f, 0.4f, 0.6f * third, 0.8f * third}, // length 0.5: a third, direction kept
        {1.0f, 0.0f, 1.0f, 0.0f},
        {-0.6f, 0.8f, -0.6f, 0.8f},                     // full length on a diagonal stays
        {1.0f, 1.0f, std::sqrt(0.5f), std::sqrt(0.5f)}, // the square's corner is capped at length 1
        {-1.0f, -1.0f, -std::sqrt(0.5f), -std::sqrt(0.5f)},
    };
    Input input;
    add_move_actions(input, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", " << c.y);
        // The same Input serves every case, so both axes are written each time, zeros included, or
        // the previous case's push would remain.
        set_stick(input, 0, c.x, c.y);
        Vec2 v = move_vector(input);
        EXPECT_NEAR(v.x, c.want_x, 1e-5f);
        EXPECT_NEAR(v.y, c.want_y, 1e-5f);
        // The margin allows for float rounding when a capped vector's length lands a hair above 1.
        EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
    }
}

TEST(InputVector, KeysGiveUnitDiagonalsAndAnExplicitDeadZoneWins) {
    Input input;
    add_move_actions(input, 0.25f);
    input.feed_event(InputEvent::make_key(Key::W, true));
    input.feed_event(InputEvent::make_key(Key::D, true));
    // Two held keys add up to (1, -1), whose length of about 1.414 is capped to 1, leaving about
    // 0.707 on each axis. Up is negative y.
    Vec2 v = move_vector(input);
    EXPECT_NEAR(v.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(v.y, -std::sqrt(0.5f), 1e-5f);
    // Opposite keys cancel.
    input.feed_event(InputEvent::make_key(Key::A, true));
    // A and D now pull x by -1 and +1. W is still held, so only x is expected to vanish.
    EXPECT_NEAR(move_vector(input).x, 0.0f, 1e-6f);

    // A second Input keeps the keys still held in the first one out of the stick readings.
    Input pad;
    add_move_actions(pad, 0.25f);
    set_stick(pad, 0, 0.55f, 0.0f);
    EXPECT_NEAR(move_vector(pad).x, 0.4f, 1e-5f);       // (0.55 - 0.25) / 0.75
    EXPECT_NEAR(move_vector(pad, 0.5f).x, 0.1f, 1e-5f); // (0.55 - 0.5) / 0.5
    EXPECT_EQ(move_vector(pad, 0.6f), Vec2(0.0f));
}

TEST(InputAxis, AxisDirectionsPressTheirActionsBeyondTheDeadZone) {
    Input input;
    add_move_actions(input, 0.25f);
    // This action mixes an analog trigger with a mouse button, which allows the check further down
    // of how the two kinds of binding combine.
    input.map().add_action("attack", 0.25f);
    input.map().add_binding("attack", InputBinding::gamepad_axis(GamepadAxis::TRIGGER_RIGHT, +1));
    input.map().add_binding("attack", InputBinding::mouse(MouseButton::LEFT));

    struct Case {
        GamepadAxis axis;
        float value;
        const char* action;
        bool pressed;
        // The raw value is the push before the dead zone is applied, and the strength is what is
        // left after rescaling. A trigger at 0.7 gives raw 0.7 and strength (0.7 - 0.25) / 0.75 =
        // 0.6. A push of exactly 0.25 still has its raw value but does not press.
        float strength, raw;
        const char* opposite; // the other half of the same axis stays untouched
    };
    const Case cases[] = {
        {GamepadAxis::LEFT_X, -0.5f, "move_left", true, 1.0f / 3.0f, 0.5f, "move_right"},
        {GamepadAxis::LEFT_X, 0.5f, "move_right", true, 1.0f / 3.0f, 0.5f, "move_left"},
        {GamepadAxis::LEFT_X, 0.25f, "move_right", false, 0.0f, 0.25f, "move_left"},
        {GamepadAxis::LEFT_Y, -1.0f, "move_up", true, 1.0f, 1.0f, "move_down"},
        {GamepadAxis::LEFT_Y, 0.9f, "move_down", true, 0.65f / 0.75f, 0.9f, "move_up"},
        {GamepadAxis::TRIGGER_RIGHT, 0.2f, "attack", false, 0.0f, 0.2f, nullptr},
        {GamepadAxis::TRIGGER_RIGHT, 0.7f, "attack", true, 0.6f, 0.7f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " at " << c.value);
        Input fresh;
        // Only the bindings are carried over. Starting each case from an Input with nothing held
        // is what makes a press count as a new one.
        fresh.map() = input.map();
        // The bindings name no device, so pad 1 drives the actions just as pad 0 does below.
        fresh.feed_event(InputEvent::make_gamepad_axis(1, c.axis, c.value));
        fresh.begin_tick();
        EXPECT_EQ(fresh.is_action_pressed(c.action), c.pressed);
        EXPECT_EQ(fresh.is_action_just_pressed(c.action), c.pressed);
        EXPECT_NEAR(fresh.get_action_strength(c.action), c.strength, 1e-5f);
        EXPECT_NEAR(fresh.get_action_raw_strength(c.action), c.raw, 1e-5f);
        if (c.opposite) {
            EXPECT_FALSE(fresh.is_action_pressed(c.opposite));
            EXPECT_EQ(fresh.get_action_raw_strength(c.opposite), 0.0f);
        }
    }

    // A button bound beside an axis reads as full strength; a stick coming back releases the action.
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::TRIGGER_RIGHT, 0.4f));
    input.feed_event(InputEvent::make_mouse_button(MouseButton::LEFT, true, Vec2(10.0f)));
    // The trigger alone would give (0.4 - 0.25) / 0.75 = 0.2. The held button brings the action to
    // exactly 1.
    EXPECT_EQ(input.get_action_strength("attack"), 1.0f);
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.8f));
    // This tick separates the press from the release. The stick then falls to 0.1, inside the dead
    // zone, and the next tick reports the action as released.
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("move_right"));
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.1f));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_released("move_right"));
}

TEST(InputAxis, TwoPadsAndGarbageValues) {
    Input input;
    add_move_actions(input, 0.25f);
    // The stronger of two pads counts; one pad letting go leaves the other's push.
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 0.4f));
    // Axis values are kept per device, and device numbers need not be consecutive.
    input.feed_event(InputEvent::make_gamepad_axis(7, GamepadAxis::LEFT_X, 0.9f));
    EXPECT_NEAR(input.get_action_raw_strength("move_right"), 0.9f, 1e-6f);
    input.feed_event(InputEvent::make_gamepad_axis(7, GamepadAxis::LEFT_X, 0.0f));
    EXPECT_NEAR(input.get_action_raw_strength("move_right"), 0.4f, 1e-6f);
    // Out-of-range and non-finite values are clamped or dropped to 0.
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, 7.0f));
    EXPECT_EQ(input.get_gamepad_axis(0, GamepadAxis::LEFT_X), 1.0f);
    input.feed_event(InputEvent::make_gamepad_axis(0, GamepadAxis::LEFT_X, NAN));
    // Exact equality also rules out a stored NaN, since NaN compares unequal to everything.
    EXPECT_EQ(input.get_gamepad_axis(0, GamepadAxis::LEFT_X), 0.0f);
    // An axis or button outside the known range is ignored.
    input.feed_event(InputEvent::make_gamepad_axis(0, static_cast<GamepadAxis>(40), 1.0f));
    input.feed_event(InputEvent::make_gamepad_button(0, static_cast<GamepadButton>(-3), true));
    // Pad 0 was reset by the NaN and pad 7 has let go, so a non-zero reading here would mean that
    // the unknown axis had spilled into the left stick.
    EXPECT_EQ(input.get_action_raw_strength("move_right"), 0.0f);
}

TEST(InputMapTest, ActionsKeepTheirFirstDeadZoneAndBindOnce) {
    InputMap map;
    map.add_action("pause", 0.25f);
    map.add_action("pause", 0.9f);
    EXPECT_FLOAT_EQ(map.deadzone("pause"), 0.25f);
    map.add_binding("pause", InputBinding::key(Key::ESCAPE));
    map.add_binding("pause", InputBinding::key(Key::ESCAPE));
    map.add_binding("pause", InputBinding::gamepad_button(GamepadButton::START));
    // Three bindings were added, but the repeated ESCAPE is stored once.
    EXPECT_EQ(map.bindings("pause").size(), 2u);
    map.add_binding("missing", InputBinding::key(Key::P));
    EXPECT_FALSE(map.has_action("missing"));
    map.set_deadzone("pause", 3.0f);
    // Dead zones are clamped when set, so 3.0 is stored as 1.0.
    EXPECT_FLOAT_EQ(map.deadzone("pause"), 1.0f);

    EXPECT_TRUE(map.event_is_action(InputEvent::make_key(Key::ESCAPE, true), "pause"));
    // A button event matches its action on release as well as on press, and from whichever pad it
    // comes. Callers that care about the press must look at the event's own state.
    EXPECT_TRUE(
        map.event_is_action(InputEvent::make_gamepad_button(2, GamepadButton::START, false), "pause"));
    EXPECT_FALSE(map.event_is_action(InputEvent::make_key(Key::P, true), "pause"));
    EXPECT_FALSE(map.event_is_action(InputEvent::make_gamepad_button(2, GamepadButton::BACK, true), "pause"));

    map.add_action("aim_left", 0.25f);
    map.add_binding("aim_left", InputBinding::gamepad_axis(GamepadAxis::RIGHT_X, -1));
    // Axis events match more narrowly than buttons: the value must lie on the bound side and
    // beyond the dead zone. Here -0.5 matches, -0.2 is too weak, and 0.9 points the other way.
    EXPECT_TRUE(
        map.event_is_action(InputEvent::make_gamepad_axis(0, GamepadAxis::RIGHT_X, -0.5f), "aim_left"));
    EXPECT_FALSE(
        map.event_is_action(InputEvent::make_gamepad_axis(0, GamepadAxis::RIGHT_X, -0.2f), "aim_left"));
    EXPECT_FALSE(
        map.event_is_action(InputEvent::make_gamepad_axis(0, GamepadAxis::RIGHT_X, 0.9f), "aim_left"));
}

TEST(InputMapTest, ErasingAHeldActionReleasesIt) {
    Input input;
    input.map().add_action("special", 0.25f);
    input.map().add_binding("special", InputBinding::key(Key::K));
    input.feed_event(InputEvent::make_key(Key::K, true));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_pressed("special"));
    // The key stays down throughout, so the release has to come from the action leaving the map.
    // The next tick still reports it under the erased name.
    input.map().erase_action("special");
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_released("special"));
    EXPECT_EQ(input.get_action_strength("special"), 0.0f);
}
