/*
 * Checks how key and pad events, which arrive between ticks, become pressed, just-pressed and
 * just-released answers that hold for one tick. The first two tests drive a SceneTree frame loop
 * with timed key events and record what a node sees on each tick; the others call feed_event and
 * begin_tick by hand to fix the exact order. begin_tick is the point where fed events turn into
 * action states, so it has to run before the actions are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/input/input.h"

#include <SDL.h>

using namespace plat;

namespace {

struct TickSeen {
    bool pressed, just_pressed, just_released;
};

// Records the three answers on each tick, the way game code would read them. It keeps a reference
// to the Input, which therefore has to outlive the node.
class Probe : public Node {
public:
    explicit Probe(Input& input) : _input(input) {}
    void on_tick(double) override {
        ticks.push_back({_input.is_action_pressed("interact"), _input.is_action_just_pressed("interact"),
                         _input.is_action_just_released("interact")});
    }
    std::vector<TickSeen> ticks;

private:
    Input& _input;
};

struct TimedKey {
    double time;
    bool pressed;
};

// Runs the real frame loop at `fps` for `seconds`, feeding each key event at the first frame at or after
// its time, and returns what every tick saw.
std::vector<TickSeen> run_loop(double fps, double seconds, const std::vector<TimedKey>& keys) {
    // Declared before the tree, so it is destroyed after it and the probe's reference and both
    // hooks stay valid throughout.
    Input input;
    input.map().add_action("interact", 0.25f);
    input.map().add_binding("interact", InputBinding::key(Key::E));
    SceneTree tree;
    // Edges are worked out per tick, not per frame, so a frame that runs two ticks doesn't report
    // the same press twice.
    tree.set_tick_hook([&] { input.begin_tick(); });
    Probe* probe = tree.root()->add_child(std::make_unique<Probe>(input));
    size_t next = 0;
    double now = 0.0;
    // The hook captures next and now by reference and so sees the time of the current frame. Keys
    // must be in time order, since the loop stops at the first one still in the future. At 30 fps
    // a press at 0.2001 and its release at 0.2006 both wait for frame 7 at 0.2333 and are fed
    // together.
    tree.set_input_hook([&] {
        while (next < keys.size() && keys[next].time <= now) {
            input.feed_event(InputEvent::make_key(Key::E, keys[next].pressed));
            ++next;
        }
    });
    const double dt = 1.0 / fps;
    for (int frame = 0; frame * dt < seconds; ++frame) {
        // Multiplied out rather than summed, so rounding errors don't build up over the run.
        now = frame * dt;
        tree.run_frame(dt);
    }
    // Copies the record out before the tree, which owns the probe, is destroyed.
    return probe->ticks;
}

// The member pointer chooses which of the three flags to count.
int count(const std::vector<TickSeen>& ticks, bool TickSeen::*field) {
    int n = 0;
    for (const TickSeen& t : ticks) n += t.*field ? 1 : 0;
    return n;
}

} // namespace

TEST(InputEdges, OnePressIsSeenByExactlyOneTickAtEveryFrameRate) {
    struct Case {
        double fps;
        double hold; // seconds between press and release
    };
    // Rates below, at and above 60 ticks per second, with holds from half a millisecond, shorter
    // than a frame at each rate, to 0.4 seconds.
    const Case cases[] = {
        {30, 0.0005}, {30, 0.010},  {30, 0.250},  {60, 0.0005}, {60, 0.004},  {60, 0.300},  {144, 0.0005},
        {144, 0.002}, {144, 0.009}, {144, 0.400}, {240, 0.001}, {240, 0.050}, {45, 0.0005}, {45, 0.030},
    };
    for (const Case& c : cases) {
        // The three start times put the press at different points between frames and ticks.
        for (double start : {0.2001, 0.2101, 0.2170}) {
            SCOPED_TRACE(testing::Message() << "fps " << c.fps << " hold " << c.hold << " start " << start);
            auto ticks = run_loop(c.fps, 1.0, {{start, true}, {start + c.hold, false}});
            EXPECT_EQ(count(ticks, &TickSeen::just_pressed), 1);
            EXPECT_EQ(count(ticks, &TickSeen::just_released), 1);
            int pressed_ticks = count(ticks, &TickSeen::pressed);
            // Even a tap that starts and ends between two ticks must be seen as held once.
            EXPECT_GE(pressed_ticks, 1);
            // A long hold is seen for about as many ticks as it lasts.
            EXPECT_LE(pressed_ticks, static_cast<int>(c.hold * 60.0) + 3);
            if (c.hold > 0.1) {
                EXPECT_GE(pressed_ticks, static_cast<int>(c.hold * 60.0) - 3);
            }
            // The press comes first, and the tick that sees it also sees the action held.
            size_t first_press = 0, first_release = 0;
            for (size_t i = 0; i < ticks.size(); ++i) {
                if (ticks[i].just_pressed) {
                    first_press = i;
                    EXPECT_TRUE(ticks[i].pressed);
                }
                if (ticks[i].just_released) first_release = i;
            }
            // Strictly less, so a tap fed whole within one frame still has its press and release
            // on two separate ticks.
            EXPECT_LT(first_press, first_release);
        }
    }
}

TEST(InputEdges, TwoTapsWithinOneTickGapGiveOnePressAndTwoFarApartGiveTwo) {
    // Both taps before the first tick after them: one press.
    auto close = run_loop(144, 0.5, {{0.2001, true}, {0.2011, false}, {0.2021, true}, {0.2031, false}});
    EXPECT_EQ(count(close, &TickSeen::just_pressed), 1);
    EXPECT_EQ(count(close, &TickSeen::just_released), 1);

    auto apart = run_loop(30, 1.0, {{0.2, true}, {0.21, false}, {0.6, true}, {0.61, false}});
    EXPECT_EQ(count(apart, &TickSeen::just_pressed), 2);
    EXPECT_EQ(count(apart, &TickSeen::just_released), 2);
}

TEST(InputEdges, ReleaseAndPressAgainBetweenTwoTicksShowsBoth) {
    Input input;
    input.map().add_action("attack", 0.25f);
    input.map().add_binding("attack", InputBinding::key(Key::J));
    input.feed_event(InputEvent::make_key(Key::J, true));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("attack"));
    // A tick with no new event ends the just-pressed edge but keeps the action held.
    input.begin_tick();
    EXPECT_TRUE(input.is_action_pressed("attack"));
    EXPECT_FALSE(input.is_action_just_pressed("attack"));

    input.feed_event(InputEvent::make_key(Key::J, false));
    input.feed_event(InputEvent::make_key(Key::J, true));
    // The two changes are spread over two ticks. This one reports the release and shows the action
    // as not held, although the key is down again by now; the next one reports the new press.
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_released("attack"));
    EXPECT_FALSE(input.is_action_pressed("attack"));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("attack"));
    EXPECT_TRUE(input.is_action_pressed("attack"));
    input.begin_tick();
    EXPECT_FALSE(input.is_action_just_pressed("attack"));
    EXPECT_FALSE(input.is_action_just_released("attack"));
}

TEST(InputEdges, KeyEchoAndASecondBoundInputDoNotMakeNewPresses) {
    Input input;
    input.map().add_action("interact", 0.25f);
    input.map().add_binding("interact", InputBinding::key(Key::E));
    input.map().add_binding("interact", InputBinding::key(Key::SPACE));
    input.feed_event(InputEvent::make_key(Key::E, true));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("interact"));
    // The third argument marks an echo, the repeat sent while a key is held down. By the end of
    // these three events E is up and SPACE is down, so the action has been held without a break
    // and no edge may appear.
    input.feed_event(InputEvent::make_key(Key::E, true, true));
    input.feed_event(InputEvent::make_key(Key::SPACE, true));
    input.feed_event(InputEvent::make_key(Key::E, false));
    input.begin_tick();
    EXPECT_FALSE(input.is_action_just_pressed("interact"));
    EXPECT_FALSE(input.is_action_just_released("interact"));
    EXPECT_TRUE(input.is_action_pressed("interact"));
    input.feed_event(InputEvent::make_key(Key::SPACE, false));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_released("interact"));
    // An echo is passed on with its flag but never changes a key's state.
    input.feed_event(InputEvent::make_key(Key::E, true, true));
    EXPECT_FALSE(input.is_key_pressed(Key::E));
    // Taking the events also empties the queue, so the second call finds nothing.
    auto events = input.take_events();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().echo);
    EXPECT_TRUE(input.take_events().empty());
}

TEST(InputEdges, UnpluggingAPadReleasesItsActions) {
    Input input;
    input.map().add_action("drop", 0.25f);
    input.map().add_binding("drop", InputBinding::gamepad_button(GamepadButton::B));
    // The button event alone makes pad 3 known; no device-added event comes first.
    input.feed_event(InputEvent::make_gamepad_button(3, GamepadButton::B, true));
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_pressed("drop"));
    EXPECT_EQ(input.connected_gamepads(), std::vector<int>{3});

    SDL_Event removed{};
    // No button-up event is sent, so the removal itself has to release B. Otherwise the action
    // would stay held with no pad left to end it.
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    input.feed_sdl_event(removed);
    input.begin_tick();
    EXPECT_TRUE(input.is_action_just_released("drop"));
    EXPECT_TRUE(input.connected_gamepads().empty());
}
