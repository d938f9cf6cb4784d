/*
 * Tests a castle's catapult inside a real match: where it stands, how it turns an aim into a
 * landing cell, and how it launches, reloads and moves its arm. A launch puts the fighter in
 * transit and starts the cooldown, which match ticks then count down. Time is given in ticks of
 * 1/60 s, so 60 steps are one second. The direction and landing functions are also called alone,
 * since they change nothing a later check depends on.
 */
#include "game/match_world.h"
#include "world/catapult.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec2i;
using plat::Vec3;

namespace {

// A meadow match with one fighter asked for per team. Passing false skips play(), which leaves the
// match in its countdown.
struct CatapultWorld : MatchWorld {
    explicit CatapultWorld(bool start_play = true) : MatchWorld(config("meadow", 1)) {
        if (start_play) play();
    }
    Catapult* catapult(int team) const { return match->level->catapults.at(size_t(team)); }
    // Gives the first fighter of the team in unit order, or null when the team has none.
    Unit* fighter(int team) const {
        for (Unit* u : match->units)
            if (u->team == team) return u;
        return nullptr;
    }
    // The line that aims are measured from: flat and of unit length, from the catapult to the
    // other team's spawn.
    Vec3 toward_enemy(int team) const {
        Vec3 d =
            plat::flat(match->level->spawn_point(match->other(team)) - catapult(team)->global_position());
        return glm::normalize(d);
    }
};

// Angle about the y axis in radians, positive the way plat::rotated turns: from +z to +x gives +90
// degrees. Both vectors are expected to lie flat.
float signed_angle(Vec3 from, Vec3 to) {
    return std::atan2(from.z * to.x - from.x * to.z, glm::dot(from, to));
}

} // namespace

TEST(Catapult, StandsEightCellsInOnTheGateRowFacingTheGate) {
    CatapultWorld w(false);
    const MapData& map = *w.match->map;
    for (int team = 0; team < 2; ++team) {
        SCOPED_TRACE(team);
        Catapult* c = w.catapult(team);
        EXPECT_EQ(c->index, team);
        EXPECT_EQ(c->team, team);
        Level::CatapultSpot spot = w.match->level->catapult_spot(team);
        Vec2i gate = map.gate_cells[size_t(team)][0];
        EXPECT_EQ(MapData::to_cell(c->global_position()), gate + spot.inward * 8);
        // The model's front is its local +z, so this is the way it faces in the world. It has to
        // be the opposite of inward, back along x to the gate.
        Vec3 fwd = c->global_transform().basis.xform(Vec3(0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(fwd.x, float(-spot.inward.x), 1e-5f);
        EXPECT_NEAR(fwd.z, 0.0f, 1e-5f);
        EXPECT_TRUE(c->ready_to_fire());
    }
}

TEST(Catapult, AimSteersAtMostSixtyDegreesOffTheLineToTheEnemySpawn) {
    CatapultWorld w;
    Catapult* c = w.catapult(0);
    const Vec3 fwd = w.toward_enemy(0);
    const float deg = 3.14159265f / 180.0f;
    struct Case {
        const char* what;
        Vec3 aim;
        float angle;
    };
    const Vec3 side = plat::rotated(fwd, Vec3(0, 1, 0), 90.0f * deg);
    // The first aim is only about 0.07 long once its height is ignored, which counts as no aim.
    // The two backward aims lie about 174 degrees off the line and are cut to 60, keeping the side
    // they lean to.
    const std::vector<Case> cases = {
        {"no aim", Vec3(0.05f, 3.0f, 0.05f), 0.0f},
        {"straight on", fwd * 4.0f, 0.0f},
        {"30 degrees", plat::rotated(fwd, Vec3(0, 1, 0), 30.0f * deg), 30.0f * deg},
        {"-45 degrees", plat::rotated(fwd, Vec3(0, 1, 0), -45.0f * deg), -45.0f * deg},
        {"back, leaning to +side", -fwd + side * 0.1f, 60.0f * deg},
        {"back, leaning to -side", -fwd - side * 0.1f, -60.0f * deg},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Vec3 dir = c->shot_dir(k.aim);
        EXPECT_NEAR(glm::length(dir), 1.0f, 1e-4f);
        EXPECT_NEAR(dir.y, 0.0f, 1e-6f);
        EXPECT_NEAR(signed_angle(fwd, dir), k.angle, 1e-4f);
        // The landing is the walkable cell nearest the point 19 m out, at its centre.
        Vec3 aimed = c->global_position() + dir * Catapult::RANGE;
        Vec2i cell = w.match->map->nearest_walkable(MapData::to_cell(aimed));
        EXPECT_EQ(c->landing(k.aim), w.match->map->to_world(cell));
    }
}

TEST(Catapult, EveryLandingIsTheCentreOfAWalkableCell) {
    CatapultWorld w;
    for (int team = 0; team < 2; ++team)
        for (int i = 0; i < 24; ++i) {
            // 0.2618 radians is 15 degrees, so 24 steps go once round the circle, including aims
            // far outside the steering limit.
            float a = float(i) * 0.2618f;
            Vec3 land = w.catapult(team)->landing(Vec3(std::sin(a), 0.0f, std::cos(a)));
            Vec2i cell = MapData::to_cell(land);
            EXPECT_FALSE(w.match->map->is_walk_blocked(cell)) << team << " " << i;
            EXPECT_EQ(land, w.match->map->to_world(cell));
        }
}

TEST(Catapult, LaunchFlingsTheFighterAndReloadsForElevenSeconds) {
    CatapultWorld w;
    Catapult* c = w.catapult(0);
    Unit* u = w.fighter(0);
    u->invuln = 0.0f;
    const Vec3 aim = w.toward_enemy(0);
    const Vec3 land = c->landing(aim);
    ASSERT_TRUE(c->launch(u, aim));
    EXPECT_FLOAT_EQ(c->cooldown, Catapult::COOLDOWN);
    EXPECT_NEAR(u->global_position().y, c->global_position().y + Catapult::LAUNCH_HEIGHT, 1e-4f);
    EXPECT_TRUE(u->in_transit());
    EXPECT_FLOAT_EQ(u->transit_dur, Catapult::FLIGHT);
    EXPECT_FLOAT_EQ(u->transit_arc, Catapult::ARC);
    EXPECT_TRUE(u->transit_spin);
    EXPECT_TRUE(u->transit_slam);
    EXPECT_EQ(w.services.count_sound("bomb_throw"), 1);
    bool cat = false;
    // The size is tested first, so shorter events are never indexed out of range.
    for (const plat::Array& e : w.services.captured)
        cat = cat || (e.size() == 2 && e[0].as_string() == "cat" && e[1].as_int() == 0);
    EXPECT_TRUE(cat);

    Unit* other = w.fighter(0);
    EXPECT_FALSE(c->launch(other, aim)) << "a second use while reloading does nothing";
    EXPECT_FLOAT_EQ(c->cooldown, Catapult::COOLDOWN);

    w.step(69); // 1.15 s
    EXPECT_FALSE(u->in_transit());
    EXPECT_NEAR(u->global_position().x, land.x, 1e-3f);
    EXPECT_NEAR(u->global_position().z, land.z, 1e-3f);
    // 69 + 590 = 659 ticks have now passed, one short of the 660 that make eleven seconds. The
    // next single step must make it ready, which pins the reload to the tick.
    w.step(660 - 69 - 1);
    EXPECT_FALSE(c->ready_to_fire());
    w.step(1);
    EXPECT_TRUE(c->ready_to_fire());
}

TEST(Catapult, ReloadsInEveryStateOnTheHostButNotOnAClient) {
    CatapultWorld w(false);
    Catapult* c = w.catapult(1);
    c->cooldown = 2.0f;
    w.step(60);
    EXPECT_NEAR(c->cooldown, 1.0f, 1e-3f) << "during the countdown";
    w.match->state = Match::State::ENDED;
    w.step(60);
    // One second was left and one second has passed. The exact comparison also shows that the
    // cooldown stops at zero and does not run below it.
    EXPECT_EQ(c->cooldown, 0.0f);
    c->cooldown = 5.0f;
    // A client must not count the reload down by itself, so the value stays at 5 for the whole
    // second.
    w.match->net_client = true;
    w.step(60);
    EXPECT_FLOAT_EQ(c->cooldown, 5.0f);
    w.match->net_client = false;
}

TEST(Catapult, TheArmThrowsThenSwingsBackAsItReloads) {
    CatapultWorld w;
    Catapult* c = w.catapult(0);
    w.step(30);
    EXPECT_NEAR(c->arm_angle(), Catapult::ARM_READY, 1e-3f);
    EXPECT_GT(c->ring_color().a, 0.25f);
    c->launch(w.fighter(0), Vec3(0.0f));
    // About half a second after the launch the arm has reached its throw angle, and the ring is
    // fully hidden because the catapult is reloading.
    w.step(29);
    EXPECT_NEAR(c->arm_angle(), Catapult::ARM_THROW, 0.02f);
    EXPECT_EQ(c->ring_color().a, 0.0f);
    w.step(60);
    EXPECT_GT(c->arm_angle(), 0.0f);
    // 689 ticks after the launch, past the 660 of the reload, the arm must be back where it
    // started.
    w.step(600);
    EXPECT_NEAR(c->arm_angle(), Catapult::ARM_READY, 0.02f);
}
