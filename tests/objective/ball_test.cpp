/*
 * Checks the ball's rolling, bounces, pushes, goals and replication, on a small hand-built field
 * and once in a real match. The ball reads the map, the match state and the fighters through its
 * arena, and the scene tree ticks it. Kicks and pushes set its velocity; the ticks then apply
 * friction, turn it back at walls and steps and emit goal. The ball does not return to its spot by
 * itself: the handler connected to goal has to call kickoff.
 */
#include "objective/ball.h"

#include "game/match.h"
#include "game/match_world.h"
#include "platform/core/scene_tree.h"
#include "units/recording_services.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/map_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using plat::Vec2i;
using plat::Vec3;

namespace {

constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr float DT = 1.0f / 60.0f;

// A bare playing match on a flat 40 × 12 field: a wall down column 30, a raised plateau on columns 0 to 4
// with a ramp in row 6, and EMBER's castle on columns 36 to 39. The ball rests on cell (15, 6). Fighters
// stand outside the tree, so they keep the velocity a test gives them.
struct BallWorld {
    // The ball points at match and the goal handler captures this, so a BallWorld has to stay
    // where it was built and must not be copied or moved.
    RecordingServices services;
    plat::SceneTree tree;
    std::shared_ptr<MapData> map = std::make_shared<MapData>(40, 12);
    Match match;
    std::vector<std::unique_ptr<Unit>> fighters;
    Ball* ball = nullptr;
    std::vector<int> goals;

    BallWorld() {
        for (int y = 0; y < map->height; ++y) {
            map->set_tile({30, y}, Defs::Tile::WALL);
            for (int x = 0; x <= 4; ++x) map->set_elev({x, y}, 1);
        }
        map->set_tile({4, 6}, Defs::Tile::RAMP);
        map->castle_rect[1] = CellRect{{36, 0}, {4, 12}};
        match.map = map;
        match.config = MatchConfig{};
        match.state = Match::State::PLAYING;
        auto made = std::make_unique<Ball>();
        made->arena = &match;
        ball = tree.root()->add_child(std::move(made));
        // The place given here is also where kickoff brings the ball back to, as the castle goal
        // test relies on.
        ball->setup(map->to_world({15, 6}));
        ball->goal.connect([this](int team) {
            goals.push_back(team);
            ball->kickoff();
        });
    }
    Unit* add(int team, Vec3 pos) {
        auto u = std::make_unique<Unit>();
        u->arena = &match;
        u->setup(team, "T", false, 7);
        u->set_global_position(pos);
        // match.units holds plain pointers; fighters owns the units and keeps them alive as long
        // as the world.
        match.units.push_back(u.get());
        fighters.push_back(std::move(u));
        return fighters.back().get();
    }
    void put(Vec2i cell, float dx = 0.0f) {
        ball->set_global_position(map->to_world(cell) + Vec3(dx, Ball::RADIUS, 0.0f));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree.step_tick();
    }
    // Steps until the ball lies still, at most a minute.
    void settle() {
        // 3600 ticks are 60 s. The loop waits for a speed of exactly zero, so it counts on the
        // ball coming to a full stop and not just slowing ever further.
        for (int i = 0; i < 3600 && glm::length(ball->vel) > 0.0f; ++i) step();
    }
};

} // namespace

TEST(Ball, KicksSetTheSpeedUpToTheTop) {
    struct Row {
        float damage;
        float speed;
    };
    // 9 + 0.35 * 20 gives 16, and damage 0 leaves the base of 9. Damage 50 would give 26.5 but is
    // capped at 24. The upward part of the direction is dropped before the speed is set, so x and
    // z come out equal.
    for (const Row& r : {Row{20.0f, 16.0f}, Row{50.0f, 24.0f}, Row{0.0f, 9.0f}}) {
        BallWorld w;
        w.ball->kick(Vec3(1.0f, 3.0f, 1.0f), 9.0f + 0.35f * r.damage);
        EXPECT_NEAR(glm::length(w.ball->vel), r.speed, 1e-4f) << r.damage;
        EXPECT_FLOAT_EQ(w.ball->vel.y, 0.0f);
        EXPECT_NEAR(w.ball->vel.x, w.ball->vel.z, 1e-4f);
    }
    BallWorld w;
    w.ball->pause_t = 0.5f;
    w.ball->kick(X, 16.0f);
    EXPECT_EQ(w.ball->vel, Vec3(0.0f));
    w.ball->kick(Vec3(NAN, 0.0f, 0.0f), 16.0f);
    EXPECT_EQ(w.ball->vel, Vec3(0.0f));
}

TEST(Ball, ASixteenMetreKickRollsAboutTenAndAHalfMetres) {
    BallWorld w;
    const Vec3 start = w.ball->global_position();
    w.ball->kick(X, 16.0f);
    w.settle();
    EXPECT_NEAR(plat::flat_dist(w.ball->global_position(), start), 10.55f, 0.15f);
    EXPECT_FLOAT_EQ(w.ball->global_position().y, Ball::RADIUS);
    // The look rolled as far as the ball travelled.
    EXPECT_FALSE(w.ball->spin().is_equal_approx(plat::Basis()));
}

TEST(Ball, AWallSendsItBackAtSixTenthsOfItsSpeed) {
    BallWorld w;
    w.put({29, 6});
    w.ball->kick(X, 12.0f);
    float before = 0.0f;
    for (int i = 0; i < 120 && w.ball->vel.x > 0.0f; ++i) {
        before = w.ball->vel.x;
        // Clears the kick's sound and those of earlier ticks, so the count below covers just the
        // tick of the bounce.
        w.services.clear();
        w.step();
    }
    ASSERT_LT(w.ball->vel.x, 0.0f);
    // The bounce tick also applies friction, so the speed before it is reduced by one tick's
    // friction first; what is left is the wall's own factor.
    EXPECT_NEAR(-w.ball->vel.x / (before * std::exp(-Ball::FRICTION * DT)), 0.6f, 1e-3f);
    EXPECT_EQ(w.services.count_sound("hit"), 1); // back faster than 4 m/s
    EXPECT_LT(MapData::to_cell(w.ball->global_position()).x, 30);

    // A slow bump makes no sound.
    BallWorld s;
    s.put({29, 6});
    s.ball->kick(X, 5.0f);
    for (int i = 0; i < 60 && s.ball->vel.x > 0.0f; ++i) s.step();
    ASSERT_LT(s.ball->vel.x, 0.0f);
    EXPECT_EQ(s.services.count_sound("hit"), 1); // the kick's own
}

TEST(Ball, StepsBounceItExceptOverARamp) {
    // Both kicks roll toward the plateau's edge at column 4. Row 2 meets a step there and must
    // stay at column 5 or beyond, while row 6 has the ramp.
    for (int row : {2, 6}) {
        SCOPED_TRACE(row);
        BallWorld w;
        w.put({7, row});
        w.ball->kick(-X, 12.0f);
        w.settle();
        const int x = MapData::to_cell(w.ball->global_position()).x;
        if (row == 6) {
            EXPECT_LE(x, 4); // up the ramp onto the plateau
        } else {
            EXPECT_GE(x, 5);
        }
    }
}

TEST(Ball, FightersPushItByRunningIntoIt) {
    BallWorld w;
    const Vec3 b = w.ball->global_position();
    Unit* runner = w.add(0, Vec3(b.x - 1.0f, 0.0f, b.z));
    runner->set_velocity(6.0f * X);
    w.step();
    // A run at 6 m/s sends the ball off at 14 m/s, and the same tick already takes its friction
    // from that.
    EXPECT_NEAR(w.ball->vel.x, 14.0f * std::exp(-Ball::FRICTION * DT), 1e-3f);
    // Shows the order within a tick: the ball is first set 0.05 m clear of the fighter, and then
    // rolls on for one tick at its new speed. The runner stands outside the tree, so it has not
    // moved itself.
    EXPECT_NEAR(plat::flat_dist(w.ball->global_position(), runner->global_position()),
                Ball::RADIUS + Unit::RADIUS + 0.05f + w.ball->vel.x * DT, 1e-3f);

    // Out of reach: too far, far below, or in a hop.
    struct Row {
        const char* what;
        Vec3 offset;
        float transit;
    };
    // The run above worked from 1 m away at the ball's level. The last two rows keep that distance
    // and spoil one thing each: the height, or transit_t.
    for (const Row& r : {Row{"1.25 m away", Vec3(-1.25f, 0.0f, 0.0f), 0.0f},
                         Row{"1.5 m below", Vec3(-1.0f, -1.5f, 0.0f), 0.0f},
                         Row{"in transit", Vec3(-1.0f, 0.0f, 0.0f), 0.5f}}) {
        SCOPED_TRACE(r.what);
        BallWorld q;
        const Vec3 at = q.ball->global_position();
        Unit* u = q.add(0, Vec3(at.x, 0.0f, at.z) + r.offset);
        u->transit_t = r.transit;
        u->set_velocity(6.0f * X);
        q.step();
        EXPECT_EQ(q.ball->vel, Vec3(0.0f));
    }
}

TEST(Ball, ACastleGoalScoresForTheRaidersAndRestsTheBall) {
    BallWorld w;
    w.put({34, 6});
    // Over the wall at column 30 no ball rolls; start beyond it.
    w.ball->kick(X, 10.0f);
    w.step(60);
    // Team 0 scores in the castle of team 1, and just once although the steps go on after the
    // goal, since kickoff has taken the ball away and stopped it.
    ASSERT_EQ(w.goals, (std::vector<int>{0}));
    EXPECT_EQ(MapData::to_cell(w.ball->global_position()), (Vec2i{15, 6}));
    EXPECT_GT(w.ball->pause_t, 0.0f);
    EXPECT_EQ(w.ball->vel, Vec3(0.0f));
    w.ball->kick(X, 10.0f);
    EXPECT_EQ(w.ball->vel, Vec3(0.0f));
    // Part of the pause has already run during the 60 ticks above, so a full pause more, turned
    // into ticks, is sure to outlast it.
    w.step(int(std::lround(Ball::KICKOFF_PAUSE * 60.0f)));
    w.ball->kick(X, 10.0f);
    EXPECT_GT(w.ball->vel.x, 0.0f);
}

TEST(Ball, ABallInsideAWallIsRescuedAndStopped) {
    BallWorld w;
    w.put({30, 6});
    // Written directly, as a ball caught in a wall while rolling would have it. The rescue must
    // drop this speed too, not just move the ball to a walkable cell.
    w.ball->vel = 5.0f * X;
    w.step();
    EXPECT_FALSE(w.map->is_walk_blocked(MapData::to_cell(w.ball->global_position())));
    EXPECT_EQ(w.ball->vel, Vec3(0.0f));
}

TEST(Ball, ItRestsOutsidePlay) {
    for (Match::State s : {Match::State::INTRO, Match::State::ENDED}) {
        BallWorld w;
        w.match.state = s;
        const Vec3 at = w.ball->global_position();
        w.ball->kick(X, 10.0f);
        w.step(30);
        EXPECT_EQ(w.ball->global_position(), at);
    }
}

TEST(Ball, AClientGlidesTowardTheRowsAndRollsItsLook) {
    BallWorld host;
    host.ball->kick(X, 10.0f);
    host.step(10);
    plat::Array row = host.ball->net_state();
    ASSERT_EQ(row.size(), size_t(Ball::ROW_SIZE));

    BallWorld client;
    client.match.net_client = true;
    // The host's ball would rest in this state, as the test above shows, so any movement here
    // comes from the row.
    client.match.state = Match::State::ENDED; // a client follows rows whatever the state
    const Vec3 start = client.ball->global_position();
    client.ball->net_apply(row);
    EXPECT_EQ(client.ball->vel, host.ball->vel);
    client.step();
    const float gone = plat::flat_dist(client.ball->global_position(), start);
    const float total = plat::flat_dist(host.ball->global_position(), start);
    // One tick closes 1 - exp(-14 / 60), about 21 percent, of the gap to the host's position.
    // After 60 more ticks next to nothing of it is left.
    EXPECT_NEAR(gone, total * (1.0f - std::exp(-14.0f * DT)), 1e-3f);
    EXPECT_FALSE(client.ball->spin().is_equal_approx(plat::Basis()));
    client.step(60);
    EXPECT_LT(plat::flat_dist(client.ball->global_position(), host.ball->global_position()), 0.01f);

    // Puts a text in place of each item in turn. These rows, the NaN one and the empty one must
    // all leave the position from the good row standing.
    for (size_t i = 0; i < row.size(); ++i) {
        plat::Array bad = row;
        bad[i] = plat::Value("x");
        client.ball->net_apply(bad);
    }
    client.ball->net_apply(plat::Array{plat::Value(Vec3(NAN)), plat::Value(Vec3(0.0f)), plat::Value(0.0)});
    client.ball->net_apply(plat::Array{});
    EXPECT_EQ(client.ball->net_pos(), host.ball->global_position());
}

TEST(Ball, TheGateMouthScoresInARealMatch) {
    MatchWorld w(MatchWorld::config("meadow", 1, Defs::Mode::BALL));
    Match* m = w.match;
    ASSERT_GE(m->level->gates.size(), 2u);
    // Uses the match's own ball if it has one and adds one otherwise, so the test does not depend
    // on who creates it.
    Ball* ball = m->ball ? m->ball : m->add_actor(std::make_unique<Ball>());
    std::vector<int> goals;
    ball->goal.connect([&](int team) {
        goals.push_back(team);
        ball->kickoff();
    });
    w.play();
    ball->setup(m->map->to_world(m->map->nearest_walkable(MapData::to_cell(m->level->gates[1]->center))));
    ball->pause_t = 0.0f;
    // The ball was put on the nearest walkable cell, not on the gate itself. If the map leaves
    // that cell too far off, the test stops here and does not blame the goal check.
    ASSERT_LT(plat::flat_dist(ball->global_position(), m->level->gates[1]->center), Ball::GOAL_MOUTH);
    w.step();
    EXPECT_EQ(goals, (std::vector<int>{0}));
}

TEST(Ball, APushNeverSlipsItBetweenTwoCornersIntoAPocket) {
    // Trees on (16, 6) and (15, 7) touch at a corner; the pocket (16, 7) lies diagonally beyond it.
    BallWorld w;
    w.map->set_tile({16, 6}, Defs::Tile::TREE);
    w.map->set_tile({15, 7}, Defs::Tile::TREE);
    // 0.05 m short of the cell's edge on both axes, right beside the corner where the two trees
    // touch.
    const float edge = 0.5f * Defs::TILE - 0.05f;
    w.ball->set_global_position(w.map->to_world({15, 6}) + Vec3(edge, Ball::RADIUS, edge));
    const Vec3 b = w.ball->global_position();
    Unit* pusher = w.add(0, Vec3(b.x - 0.3f, 0.0f, b.z - 0.3f));
    // Pushes along the diagonal, straight at that corner. The pocket cell is itself free, so
    // testing just the cell where the ball would land would let it through.
    pusher->set_velocity(Vec3(4.0f, 0.0f, 4.0f));
    w.step();
    EXPECT_EQ(MapData::to_cell(w.ball->global_position()), (Vec2i{15, 6}));
    w.settle();
    EXPECT_NE(MapData::to_cell(w.ball->global_position()), (Vec2i{16, 7}));
}

TEST(Ball, APushAgainstAWallLeavesItInPlaceButBouncesItOff) {
    // A ball lying against the wall would stick there for good if such a push stopped it: a fighter
    // without a melee swing could never get it back into play.
    struct Row {
        const char* what;
        Vec3 from; // the pusher's place relative to the ball
        Vec3 vel;
    };
    // In both rows the pusher runs straight at the ball: the slanted velocity (3, -4.5) is -5
    // times its offset (-0.6, 0.9). It drives the ball into the wall and along it at once.
    for (const Row& r : {Row{"square at the wall", Vec3(-1.0f, 0.0f, 0.0f), 6.0f * X},
                         Row{"at a slant", Vec3(-0.6f, 0.0f, 0.9f), Vec3(3.0f, 0.0f, -4.5f)}}) {
        SCOPED_TRACE(r.what);
        BallWorld w;
        // Leaves the ball 0.02 m from the wall's cell, so setting it clear of the pusher would
        // carry it inside.
        w.put({29, 6}, 0.5f * Defs::TILE - 0.02f);
        const Vec3 b = w.ball->global_position();
        Unit* pusher = w.add(0, Vec3(b.x, 0.0f, b.z) + r.from);
        pusher->set_velocity(r.vel);
        w.step();
        EXPECT_EQ(MapData::to_cell(w.ball->global_position()), (Vec2i{29, 6})) << "not into the wall";
        EXPECT_LT(w.ball->vel.x, 0.0f) << "back off the wall";
        if (r.vel.z != 0.0f) {
            EXPECT_LT(w.ball->vel.z, -1.0f) << "and on along it";
            // Takes the pusher away, so the distance rolled along the wall comes from this one
            // push and not from further ones.
            pusher->set_global_position(w.map->to_world({20, 1}));
            w.settle();
            EXPECT_LT(w.ball->global_position().z, b.z - 1.0f);
        }
    }
}
