/*
 * Feeds TouchControls hand-made touch and drag events and checks what the game reads back: move
 * and aim vectors, the held attack, the emote wheel and the queued action names. Events enter
 * through handle(), whose result says whether the controls took them, and a queued action waits
 * until consume() asks for it by name. The finger index ties a press to its later drags and
 * release, so tests with several fingers down keep the indices apart.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/input/input_event.h"
#include "ui/hud/touch_controls.h"

using plat::InputEvent;
using plat::Vec2;

namespace {

const Vec2 VIEW{1280.0f, 720.0f};
const Vec2 ATTACK{VIEW.x - 105.0f, VIEW.y - 105.0f};
// FOLLOW and EMOTE lie on the shout row at its default height of 138; in this view their x values
// are 1134 and 1084.
const Vec2 FOLLOW{VIEW.x - 146.0f, 138.0f};
const Vec2 EMOTE{VIEW.x - 196.0f, 138.0f};

struct Pad {
    TouchControls t;
    // The view is set before the first event, because the button positions are measured from its
    // edges.
    Pad() { t.set_view(VIEW); }
    bool press(int i, Vec2 p) { return t.handle(InputEvent::make_touch(i, true, p)); }
    bool release(int i, Vec2 p = Vec2(0.0f)) { return t.handle(InputEvent::make_touch(i, false, p)); }
    bool drag(int i, Vec2 p) {
        InputEvent e;
        e.type = InputEvent::Type::DRAG;
        e.index = i;
        e.position = p;
        return t.handle(e);
    }
};

} // namespace

TEST(TouchControls, TheStickFloatsAfterTheFinger) {
    Pad pad;
    ASSERT_TRUE(pad.press(0, Vec2(200.0f, 500.0f)));
    pad.drag(0, Vec2(400.0f, 500.0f));
    EXPECT_NEAR(glm::length(pad.t.move_vec()), 1.0f, 1e-5);
    // The finger is 200 px from the press point but the stick reaches 80, so the origin is pulled
    // along to 400 - 80 = 320.
    EXPECT_NEAR(pad.t.stick_origin().x, 320.0f, 1e-4);
    // Back towards the start: the knob moves from the new origin.
    pad.drag(0, Vec2(360.0f, 500.0f));
    // 40 px from the new origin out of 80 is half deflection; from the old origin at 200 it would
    // still be full.
    EXPECT_NEAR(pad.t.move_vec().x, 0.5f, 1e-5);
    pad.release(0);
    EXPECT_EQ(pad.t.move_vec(), Vec2(0.0f));
    EXPECT_FALSE(pad.t.stick_active());
}

TEST(TouchControls, AimDragsNeedMoreThan22Pixels) {
    Pad pad;
    ASSERT_TRUE(pad.press(1, ATTACK));
    EXPECT_TRUE(pad.t.attack_held());
    pad.drag(1, ATTACK + Vec2(20.0f, 0.0f));
    EXPECT_EQ(pad.t.aim_vec(), Vec2(0.0f));
    pad.drag(1, ATTACK + Vec2(0.0f, -23.0f));
    // Just past the threshold the vector already has full length, so aim does not grow slowly from
    // zero.
    EXPECT_NEAR(pad.t.aim_vec().y, -1.0f, 1e-5);
    pad.release(1);
    EXPECT_FALSE(pad.t.attack_held());
    EXPECT_EQ(pad.t.aim_vec(), Vec2(0.0f));
}

TEST(TouchControls, PressesAndPendingActions) {
    struct Case {
        const char* name;
        Vec2 at;
        bool handled;
        const char* pending;
    };
    const std::vector<Case> cases = {
        {"hidden action button still reacts", Vec2(VIEW.x - 92.0f, VIEW.y - 230.0f), true, "interact"},
        {"follow", FOLLOW, true, "follow"},
        {"attack shout", Vec2(VIEW.x - 96.0f, 138.0f), true, "attack"},
        {"defend", Vec2(VIEW.x - 46.0f, 138.0f), true, "defend"},
        {"zone edge at 1.15 r", FOLLOW + Vec2(22.0f * 1.15f - 0.01f, 0.0f), true, "follow"},
        {"right side away from buttons", Vec2(900.0f, 400.0f), false, nullptr},
    };
    // The edge case presses 22 × 1.15 - 0.01 = 25.29 px right of FOLLOW. That is only 24.71 px
    // from the attack shout's own press point, yet it must count as follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pad pad;
        EXPECT_EQ(pad.press(0, c.at), c.handled);
        if (c.pending) {
            EXPECT_TRUE(pad.t.consume(c.pending));
        }
        EXPECT_FALSE(pad.t.consume("drop"));
        EXPECT_FALSE(pad.t.stick_active());
    }
    // Two taps before a tick is one request.
    Pad pad;
    pad.press(0, FOLLOW);
    pad.release(0);
    pad.press(0, FOLLOW);
    EXPECT_TRUE(pad.t.consume("follow"));
    EXPECT_FALSE(pad.t.consume("follow"));
}

TEST(TouchControls, EmoteWheel) {
    Pad pad;
    pad.press(0, EMOTE);
    pad.release(0);
    ASSERT_TRUE(pad.t.wheel_open());
    // On the emote button itself: closes and opens again.
    pad.press(0, EMOTE);
    pad.release(0);
    EXPECT_TRUE(pad.t.wheel_open());
    auto wheel = pad.t.emote_buttons(VIEW);
    // The wheel is centred on the emote button: 988 and 1180 lie 96 px either side of 1084.
    EXPECT_FLOAT_EQ(wheel[0].centre.x, VIEW.x - 292.0f);
    EXPECT_FLOAT_EQ(wheel[3].centre.x, VIEW.x - 100.0f);
    EXPECT_TRUE(pad.press(0, wheel[2].centre));
    EXPECT_TRUE(pad.t.consume("emote2"));
    EXPECT_FALSE(pad.t.wheel_open());
    // With the wheel open a press elsewhere closes it and is then an ordinary press.
    pad.press(0, EMOTE);
    pad.release(0);
    EXPECT_TRUE(pad.press(1, ATTACK));
    EXPECT_FALSE(pad.t.wheel_open());
    EXPECT_TRUE(pad.t.attack_held());
}

TEST(TouchControls, StickAndButtonsTogetherAndOneStickOnly) {
    Pad pad;
    pad.press(0, Vec2(200.0f, 500.0f));
    pad.press(1, ATTACK);
    EXPECT_FALSE(pad.press(2, Vec2(300.0f, 300.0f))); // a second left-side press does nothing
    pad.drag(0, Vec2(240.0f, 500.0f));
    // If this drag reached the stick, finger 2 at x = 340 would push it to full instead of the 40
    // / 80 = 0.5 from finger 0.
    pad.drag(2, Vec2(340.0f, 300.0f));
    EXPECT_NEAR(pad.t.move_vec().x, 0.5f, 1e-5);
    EXPECT_TRUE(pad.t.attack_held());
    pad.release(1);
    EXPECT_FALSE(pad.t.attack_held());
    EXPECT_TRUE(pad.t.stick_active());
}

TEST(TouchControls, HidingReleasesEverythingAndOnlyReleasesPass) {
    Pad pad;
    pad.press(0, ATTACK);
    pad.drag(0, ATTACK + Vec2(40.0f, 0.0f));
    pad.press(1, FOLLOW);
    // The held attack, its aim and the queued follow must all go although no release arrives for
    // fingers 0 and 1.
    pad.t.hide();
    pad.t.advance();
    EXPECT_FALSE(pad.t.attack_held());
    EXPECT_EQ(pad.t.aim_vec(), Vec2(0.0f));
    EXPECT_FALSE(pad.t.consume("follow"));
    EXPECT_FALSE(pad.press(2, Vec2(200.0f, 500.0f)));
    EXPECT_FALSE(pad.t.stick_active());
}

TEST(TouchControls, AVisibleControlTakesItsPressBeforeTheStick) {
    Pad pad;
    pad.t.control_takes = [](Vec2 p) { return p.y < 300.0f; };
    EXPECT_FALSE(pad.press(0, Vec2(150.0f, 250.0f)));
    EXPECT_FALSE(pad.t.stick_active());
    // Finger 0 was refused above and not released since, so a refused press must not keep its
    // index claimed.
    EXPECT_TRUE(pad.press(0, Vec2(150.0f, 500.0f)));
    EXPECT_TRUE(pad.t.stick_active());
}

TEST(TouchControls, TheShoutRowMovesDownWithItsWheel) {
    Pad pad;
    pad.t.top_row_y = 200.0f;
    auto b = pad.t.buttons(VIEW);
    EXPECT_FLOAT_EQ(b[3].centre.y, 200.0f);
    // The wheel hangs 76 px below the row: 200 + 76 = 276.
    EXPECT_FLOAT_EQ(pad.t.emote_buttons(VIEW)[0].centre.y, 276.0f);
    EXPECT_TRUE(pad.press(0, Vec2(VIEW.x - 146.0f, 200.0f)));
    EXPECT_TRUE(pad.t.consume("follow"));
}
