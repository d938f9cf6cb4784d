/*
 * Feeds RemoteController arrays of five items (move, aim direction, aim point, primary, special)
 * and checks what comes out on a fighter. set_input validates and stores an array; drive later
 * writes the stored values to the Unit, called either directly or by stepping a ControlWorld whose
 * fighter owns the controller. good() builds a valid array, so a test spells out just the items it
 * is about. Both ends are checked: the controller's own fields after set_input and the fighter's
 * fields after drive.
 */
#include "control_world.h"

#include "game/remote_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using plat::Array;
using plat::Value;
using plat::Vec2;
using plat::Vec3;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Array good(Vec2 move = Vec2(0.5f, 0.0f), Vec3 dir = Vec3(1.0f, 0.0f, 0.0f),
           Vec3 point = Vec3(3.0f, 0.0f, 4.0f), bool primary = true, bool special = false) {
    return {Value(move), Value(dir), Value(point), Value(primary), Value(special)};
}

TEST(RemoteController, ReplaysTheLastArrayOnEveryTickUntilTheNext) {
    ControlWorld w;
    w.play();
    auto rc = std::make_unique<RemoteController>(5);
    // Taken before the move: ownership passes to the fighter and rc is null afterwards, so this
    // raw pointer is the way to keep feeding input.
    RemoteController* c = rc.get();
    w.me->controller = std::move(rc);
    EXPECT_EQ(c->peer, 5);

    c->set_input(good());
    for (int t = 0; t < 3; ++t) {
        w.step();
        EXPECT_EQ(w.me->move_input, Vec2(0.5f, 0.0f));
        EXPECT_TRUE(w.me->primary_held);
        EXPECT_EQ(w.me->aim_point, Vec3(3.0f, 0.0f, 4.0f));
    }
    // One press edge for the whole held stretch.
    c->set_input(good(Vec2(0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f), false, true));
    w.step();
    EXPECT_EQ(w.me->move_input, Vec2(0.0f));
    EXPECT_FALSE(w.me->primary_held);
    EXPECT_TRUE(w.me->special_held);
    EXPECT_TRUE(w.me->special_pressed);
    // special is still held by the replayed array, so a press edge on this second tick would mean
    // the edge is set by replay and not by the change.
    w.step();
    EXPECT_FALSE(w.me->special_pressed);
}

TEST(RemoteController, LeavesTheFighterStillDuringTheCountdown) {
    ControlWorld w;
    ASSERT_EQ(w.match->state, Match::State::INTRO);
    RemoteController c(2);
    c.set_input(good());
    // The fields start out set, so finding them cleared shows that drive wrote a rest state during
    // INTRO and did not just skip the fighter. The stored array asks for movement and primary too,
    // and neither may get through.
    w.me->move_input = Vec2(1.0f, 0.0f);
    w.me->primary_held = true;
    w.me->interact_pressed = true;
    c.drive(*w.me, 1.0f / 60.0f);
    EXPECT_EQ(w.me->move_input, Vec2(0.0f));
    EXPECT_FALSE(w.me->primary_held);
    EXPECT_TRUE(w.me->interact_pressed); // one-shots are never the controller's to clear
}

TEST(RemoteController, HostileArraysNeverReachTheFighterAsInvalidValues) {
    struct Row {
        const char* what;
        Array data;
        Vec2 want_move;
        Vec3 want_dir; // the stored direction is (0, 0, -1) before each row
        bool want_primary;
    };
    const Vec3 kept(0.0f, 0.0f, -1.0f);
    // Items are judged one by one: in the "3D move" row the mistyped move and direction are
    // refused while primary is still taken. The huge move (3e38, 3e38) must come out as a unit
    // vector although its squared length overflows a float. An aim loses its height before it is
    // normalised, so (0, 2, 3) becomes (0, 0, 1), and (0, 5, 0.005) has too little left and keeps
    // the old direction.
    const Row rows[] = {
        {"move of length 2", good(Vec2(2.0f, 0.0f)), Vec2(1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), true},
        {"huge move", good(Vec2(3e38f, 3e38f)), Vec2(std::sqrt(0.5f)), Vec3(1.0f, 0.0f, 0.0f), true},
        {"NaN move", good(Vec2(NaN, 0.5f)), Vec2(0.0f), Vec3(1.0f, 0.0f, 0.0f), true},
        {"infinite move", good(Vec2(INF, 0.0f)), Vec2(0.0f), Vec3(1.0f, 0.0f, 0.0f), true},
        {"zero aim", good(Vec2(0.0f), Vec3(0.0f)), Vec2(0.0f), kept, true},
        {"vertical aim", good(Vec2(0.0f), Vec3(0.0f, 5.0f, 0.005f)), Vec2(0.0f), kept, true},
        {"NaN aim", good(Vec2(0.0f), Vec3(NaN, 0.0f, 1.0f)), Vec2(0.0f), kept, true},
        {"huge aim", good(Vec2(0.0f), Vec3(-3e38f, 1.0f, 0.0f)), Vec2(0.0f), Vec3(-1.0f, 0.0f, 0.0f), true},
        {"tilted aim", good(Vec2(0.0f), Vec3(0.0f, 2.0f, 3.0f)), Vec2(0.0f), Vec3(0.0f, 0.0f, 1.0f), true},
        {"wrong types",
         {Value("left"), Value(7), Value(Array{}), Value(1), Value("yes")},
         Vec2(0.0f),
         kept,
         false},
        {"nils", {Value(), Value(), Value(), Value(), Value()}, Vec2(0.0f), kept, false},
        {"3D move",
         {Value(Vec3(0.5f)), Value(Vec2(1.0f, 0.0f)), Value(Vec3(0.0f)), Value(true), Value(false)},
         Vec2(0.0f),
         kept,
         true},
    };
    ControlWorld w;
    w.play();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RemoteController c(3);
        // Stores the direction that a refused aim must fall back to, with primary off, so a row
        // that wants primary true can get it only from its own array.
        c.set_input(good(Vec2(0.0f), kept, Vec3(1.0f, 0.0f, 1.0f), false));
        c.set_input(r.data);
        c.drive(*w.me, 1.0f / 60.0f);
        const Unit& u = *w.me;
        EXPECT_NEAR(u.move_input.x, r.want_move.x, 1e-5f);
        EXPECT_NEAR(u.move_input.y, r.want_move.y, 1e-5f);
        EXPECT_NEAR(glm::distance(u.aim_dir, r.want_dir), 0.0f, 1e-5f);
        EXPECT_EQ(u.primary_held, r.want_primary);
        EXPECT_FALSE(u.special_held);
        EXPECT_TRUE(finite(u.aim_point));
        // The limit holds for each axis, so a point at the limit on all three has a length of
        // about 1.73 times it; twice the limit covers that.
        EXPECT_LE(glm::length(u.aim_point), RemoteController::AIM_POINT_LIMIT * 2.0f);
    }
}

TEST(RemoteController, BadAimPointsAndShortArraysKeepWhatWasStored) {
    RemoteController c(4);
    c.set_input(good(Vec2(0.25f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(3.0f, 1.0f, 4.0f)));
    for (Vec3 p : {Vec3(NaN, 0.0f, 0.0f), Vec3(0.0f, INF, 0.0f)}) {
        c.set_input(good(Vec2(0.25f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), p));
        EXPECT_EQ(c.aim_point, Vec3(3.0f, 1.0f, 4.0f));
    }
    // Finite but huge coordinates are clamped axis by axis, unlike the non-finite ones above,
    // which leave the whole point as it was; z stays 2.
    c.set_input(good(Vec2(0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(1e30f, -1e30f, 2.0f)));
    EXPECT_EQ(c.aim_point, Vec3(RemoteController::AIM_POINT_LIMIT, -RemoteController::AIM_POINT_LIMIT, 2.0f));

    c.set_input(good(Vec2(0.25f, 0.0f)));
    for (size_t n : {size_t(0), size_t(1), size_t(4)}) {
        // Differs from the stored array in move and primary, so even a partial read of a short
        // array would show. At four items just special is missing, and the rest must still be
        // ignored.
        Array shorter = good(Vec2(1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(9.0f), false, true);
        shorter.resize(n);
        c.set_input(shorter);
        EXPECT_EQ(c.move, Vec2(0.25f, 0.0f));
        EXPECT_TRUE(c.primary);
    }
    Array longer = good(Vec2(0.0f, 1.0f));
    // A surplus item does no harm: the first five are read as usual.
    longer.push_back(Value("extra"));
    c.set_input(longer);
    EXPECT_EQ(c.move, Vec2(0.0f, 1.0f));
}

} // namespace
