/*
 * Drives fighters through walking, dashes, knockback, fords, hops and walls at 60 ticks a second
 * and compares where they end up with values worked out by hand. A test writes the input fields,
 * steps the world, then reads position, speed and timers. Fighters stand on flat ground unless
 * on_map ties them to the map's heights and tiles. The last two tests separate ticks, which move
 * the fighter, from frame updates, which animate and turn its figure.
 */
#include "units/unit_world.h"

#include <gtest/gtest.h>

using plat::Vec2;
using plat::Vec3;

namespace {

// Metres per second. The expected speeds and distances below are built on it, so it has to match
// the squire's class speed.
constexpr float SQUIRE_SPEED = 5.7f;

} // namespace

TEST(UnitMove, AcceleratesAndBrakesAtTheirRates) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    struct Row {
        int ticks_held;
        int ticks_released;
        // A tick adds 40 / 60 = 0.667 m/s, so 3 ticks give 2 m/s and 6 give 4. Twelve would give 8
        // and are capped at 5.7. Braking takes 55 / 60 = 0.917 a tick: 2 ticks leave 3.867, and 7
        // would take off 6.42, so the speed must stop at 0 and not turn negative.
        float speed;
    };
    // 40 m/s² up to the class speed, 55 m/s² down to rest.
    for (Row r : {Row{3, 0, 40.0f * 3 / 60}, Row{6, 0, 4.0f}, Row{12, 0, SQUIRE_SPEED},
                  Row{30, 2, SQUIRE_SPEED - 55.0f * 2 / 60}, Row{30, 7, 0.0f}}) {
        u->respawn(Vec3(10, 0, 10));
        u->move_input = Vec2(0, 0);
        w.step(1); // respawn leaves it at rest
        for (int i = 0; i < r.ticks_held; ++i) {
            u->move_input = Vec2(1, 0);
            w.step();
        }
        for (int i = 0; i < r.ticks_released; ++i) {
            u->move_input = Vec2(0, 0);
            w.step();
        }
        EXPECT_NEAR(u->horizontal_speed(), r.speed, 1e-3f)
            << r.ticks_held << " held, " << r.ticks_released << " released";
    }
}

TEST(UnitMove, CoversTheDistanceOfItsSpeedAndStandsOnTheGround) {
    UnitWorld w;
    // A slope along x: every corner is as high as a tenth of its x.
    for (int y = 0; y <= w.map->height; ++y)
        for (int x = 0; x <= w.map->width; ++x)
            w.map->corner_h[size_t(y * (w.map->width + 1) + x)] = 0.1f * float(x);
    Unit* u = w.add(0, Vec3(5, 0, 10));
    // Without this the fighter would walk on flat ground and the slope would not matter.
    w.on_map(u);
    for (int i = 0; i < 120; ++i) {
        u->move_input = Vec2(1, 0);
        w.step();
    }
    Vec3 p = u->global_position();
    // 2 s at 5.7 m/s less the 0.07 s spent speeding up (half the speed for that while).
    float expected = 5.0f + 2.0f * SQUIRE_SPEED - SQUIRE_SPEED * SQUIRE_SPEED / (2.0f * 40.0f);
    // 5 + 11.4 - 0.406 = 15.994. The 5 cm of tolerance covers the difference between steps of a
    // tick and the smooth formula.
    EXPECT_NEAR(p.x, expected, 0.05f);
    EXPECT_NEAR(p.y, w.map->ground_y(p), 1e-5f);
    // The heights go by corner index and corners are 2 m apart, so the ground rises 0.05 per
    // metre: 0.25 at the start (x 5) and about 0.8 at x 16. The bound of 0.5 is passed only by a
    // fighter that has climbed.
    EXPECT_GT(p.y, 0.5f);
}

TEST(UnitMove, InputThatDoesNotFitIsMadeSafe) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Gives the fighter a sound direction first, for the rows to fall back on.
    u->aim_dir = Vec3(1, 0, 0);
    w.step();
    struct Row {
        // The components of 1e30 are finite, but their squares overflow a float, so a plain length
        // would come out infinite.
        Vec2 move;
        // None of these aims has a usable flat direction: NaN, zero, straight up and infinite.
        Vec3 aim;
    };
    for (Row r : {Row{Vec2(nan, 0), Vec3(nan, 0, 1)}, Row{Vec2(inf, -inf), Vec3(0, 0, 0)},
                  Row{Vec2(0, 0), Vec3(0, 5, 0)}, Row{Vec2(1e30f, 1e30f), Vec3(inf, 0, 0)}}) {
        u->move_input = r.move;
        u->aim_dir = r.aim;
        u->aim_point = Vec3(nan);
        w.step();
        Vec3 p = u->global_position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // The field itself is read back, so the cleaned value has to be written to it. A NaN left
        // in it fails this comparison too.
        EXPECT_LE(glm::length(u->move_input), 1.0f + 1e-5f);
        EXPECT_NEAR(glm::length(u->aim_dir), 1.0f, 1e-5f);
        EXPECT_TRUE(std::isfinite(u->aim_point.x));
        EXPECT_TRUE(std::isfinite(u->facing.x) && std::isfinite(u->facing.z));
    }
    // A degenerate aim keeps the last sound direction.
    EXPECT_NEAR(u->aim_dir.x, 1.0f, 1e-5f);
    EXPECT_LE(u->horizontal_speed(), SQUIRE_SPEED + 1e-3f);
}

TEST(UnitMove, DashMovesAtItsVelocityAndAStunStopsItButTheLastTick) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(4, 0, 10));
    u->lunge(Vec3(2, 0, 0), 0.2f); // 10 m/s for 12 ticks
    // Half of the 12 ticks at 10 m/s: 6 / 60 * 10 = 1 m.
    w.step(6);
    EXPECT_NEAR(u->global_position().x, 4.0f + 1.0f, 1e-3f);
    u->stun(1.0f);
    float before = u->global_position().x;
    // The dash timer runs on during the stun. With 6 ticks done, these 5 pass without movement and
    // the twelfth is the last one, which moves 2 / 60 = 0.033 m.
    w.step(5);
    EXPECT_NEAR(u->global_position().x, before, 1e-4f) << "a stun stops the dash at once";
    w.step(1);
    EXPECT_NEAR(u->global_position().x - before, 2.0f / 60.0f, 1e-4f)
        << "the dash's last tick moves at 2 m/s";
    EXPECT_EQ(u->dash_t, 0.0f);
    w.step(1);
    // The walking velocity is left at 2 m/s, and one tick of braking takes it to 1.083 although
    // the stun still runs.
    EXPECT_NEAR(u->horizontal_speed(), 2.0f - 55.0f / 60.0f, 1e-4f) << "then it brakes from 2 m/s";
}

TEST(UnitMove, KnockbackPushesAndDecays) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    Unit* enemy = w.add(1, Vec3(8, 0, 10));
    u->take_damage(1.0f, enemy, Vec3(1, 0, 0), 4.0f);
    EXPECT_NEAR(u->knockback.x, 4.0f * Unit::KNOCK_SCALE, 1e-4f);
    w.step();
    // KNOCK_SCALE is 1.35, so the push is 4 * 1.35 = 5.4 m/s. The tick moves by the full 5.4 / 60
    // = 0.09 m and lets the push decay afterwards, to 5.4 * 0.861 = 4.65.
    EXPECT_NEAR(u->global_position().x, 10.0f + 5.4f / 60.0f, 1e-4f);
    EXPECT_NEAR(u->knockback.x, 5.4f * std::exp(-9.0f / 60.0f), 1e-4f);
    w.step(60);
    // After 61 ticks the push is 5.4 * exp(-9.15), below 0.001.
    EXPECT_LT(u->knockback.x, 0.01f);
    EXPECT_NEAR(u->horizontal_speed(), 0.0f, 1e-4f) << "knockback never carries into the walking velocity";
}

TEST(UnitMove, FordSlowsAndQuenchesBurning) {
    UnitWorld w;
    for (int y = 0; y < w.map->height; ++y) w.map->set_tile(plat::Vec2i(6, y), Defs::Tile::FORD);
    Unit* u = w.add(0, Vec3(11.5f, 0, 10)); // cell 5, beside the ford at x 12..14
    w.on_map(u);
    u->apply_burn(4.0f, 3.0f, nullptr);
    float dry_speed = u->move_speed();
    int ticks = 0;
    // The ford's edge is 0.5 m away, about ten ticks. The limit of 60 ticks ends the loop if
    // wading never starts, and it is well below the 180 ticks of the burn, so a burn found over
    // below was ended by the water.
    while (!u->wading && ticks < 60) {
        u->move_input = Vec2(1, 0);
        w.step();
        ++ticks;
    }
    ASSERT_TRUE(u->wading);
    EXPECT_EQ(u->burn_t, 0.0f) << "stepping into the ford ends the burn on that tick";
    EXPECT_NEAR(u->move_speed(), dry_speed * Unit::FORD_SPEED, 1e-4f);
    EXPECT_GE(w.services.count_fx("splash"), 1);
    EXPECT_GE(w.services.count_sound("splash"), 1);
}

TEST(UnitMove, HopFollowsItsArcIgnoresWallsAndDefersRequests) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(4, 0, 10));
    Vec3 to(10, 0, 10);
    u->start_transit(to, 1.0f, 1.2f, false, false);
    EXPECT_EQ(u->collision_mask(), 0u);
    EXPECT_FALSE(u->can_act());
    // Halfway through the 60 ticks: x is midway between 4 and 10, and the arc is at its full
    // height of 1.2.
    w.step(30);
    EXPECT_NEAR(u->global_position().x, 7.0f, 1e-3f);
    EXPECT_NEAR(u->global_position().y, 1.2f, 1e-3f);
    EXPECT_GT(u->invuln, 0.0f);
    u->interact_pressed = true;
    // Up to tick 59, the last one in the air.
    w.step(29);
    EXPECT_TRUE(u->interact_pressed) << "a request during a hop waits for the landing";
    w.step(1);
    EXPECT_NEAR(u->global_position().x, 10.0f, 1e-4f);
    EXPECT_EQ(u->collision_mask(), u->walk_mask());
    // The landing tick itself does not take the request yet.
    EXPECT_TRUE(u->interact_pressed);
    w.step(1);
    EXPECT_FALSE(u->interact_pressed) << "the first tick after landing takes the request";
}

TEST(UnitMove, WallsStopTheFighterButItsOwnGateDoesNot) {
    UnitWorld w;
    plat::PhysicsWorld& pw = w.space->world();
    plat::BodyId wall = pw.add_static_body(Vec3(14, 0, 10), 0.0f, Defs::LAYER_WORLD);
    // The box size is the full extent, so the wall's near face is at 14 - 0.5 = 13.5. The
    // fighter's centre stops one radius before it.
    pw.add_box(wall, Vec3(0, 1, 0), Vec3(1, 2, 10));
    // The gate lies across the path at x 5.5 to 6.5 on team 0's layer, so a fighter of team 0 has
    // to pass it to reach the wall.
    plat::BodyId own_gate = pw.add_static_body(Vec3(6, 0, 10), 0.0f, Defs::LAYER_GATE[0]);
    pw.add_box(own_gate, Vec3(0, 1, 0), Vec3(1, 2, 10));
    Unit* u = w.add(0, Vec3(4, 0, 10));
    // 4 s at 5.7 m/s would cover over 22 m, far more than the way to the wall.
    for (int i = 0; i < 240; ++i) {
        u->move_input = Vec2(1, 0);
        w.step();
    }
    EXPECT_NEAR(u->global_position().x, 13.5f - Unit::RADIUS, 0.01f);
}

// The figure runs with its fighter in the frame update where there is a display; with none (tests, a
// host) the figure is never animated, though the ticks go on.
TEST(UnitMove, TheFigureRunsInTheFrameUpdateOnlyWithADisplay) {
    for (bool display : {false, true}) {
        UnitWorld w;
        w.services.no_display = !display;
        Unit* u = w.add(0, Vec3(10, 0, 10));
        u->move_input = Vec2(1.0f, 0.0f);
        w.step(20);
        EXPECT_EQ(u->model->animator().lower_clip(), "") << "ticks alone never animate the figure";
        for (int i = 0; i < 5; ++i) {
            // The input is written again before the frame so that the fighter is still walking
            // when its figure picks a clip.
            u->move_input = Vec2(1.0f, 0.0f);
            w.tree.run_frame(UnitWorld::DT);
        }
        EXPECT_EQ(u->model->animator().lower_clip().empty(), !display) << display;
        if (display) {
            EXPECT_NE(u->model->animator().lower_clip(), "Idle_A");
        }
    }
}

// The figure turns in the frame update, to where the fighter faced on its last move: a hop's direction
// stays, however the facing is changed during the hop. The LAN row's yaw is the same before and after
// that frame.
TEST(UnitMove, TheFigureTurnsInTheNextFrameToTheFacingOfTheLastMove) {
    struct Case {
        bool hop;
        int frames_between; // frames run while walking, before the last ticks
    };
    for (Case c : {Case{false, 0}, Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
        SCOPED_TRACE(testing::Message() << "hop " << c.hop << ", frames " << c.frames_between);
        UnitWorld w;
        Unit* u = w.add(0, Vec3(10, 0, 10));
        for (int i = 0; i < 4; ++i) {
            u->move_input = Vec2(1.0f, 0.0f);
            w.step();
        }
        for (int i = 0; i < c.frames_between; ++i) w.tree.step_frame(UnitWorld::DT);
        // A turn from x to z, so that a figure still showing the earlier direction gives a
        // different yaw.
        u->move_input = Vec2(0.0f, 1.0f);
        w.step(3);
        Vec3 shown = u->facing;
        if (c.hop) {
            u->start_transit(u->global_position() + Vec3(-3.0f, 0.0f, -1.0f), 1.0f, 1.0f, false, false);
            // start_transit has turned the fighter along the hop; this is the direction the figure
            // has to keep.
            shown = u->facing;
            w.step(2);
            // This facing has yaw 0, while the hop's direction (-3, -1) has about -1.89, so a
            // figure that followed the new facing would be caught.
            u->facing = Vec3(0.0f, 0.0f, 1.0f); // as a brain aiming meanwhile would
        }
        const float yaw = std::atan2(shown.x, shown.z);
        const double row_yaw = u->net_state()[1].as_float();
        w.tree.step_frame(UnitWorld::DT);
        EXPECT_EQ(u->model->rotation().y, yaw);
        EXPECT_EQ(u->net_state()[1].as_float(), row_yaw);
        // The row's yaw may differ from the exact angle by up to 1/256 rad, while the figure's own
        // yaw above must match exactly.
        EXPECT_NEAR(row_yaw, yaw, 1.0 / 256.0);
    }
}
