/*
 * Checks how a fighter's state crosses from host to client as a row: net_state packs a Unit into
 * an array and net_apply reads one back. The tests usually take a fighter's current row, swap some
 * items through row_of and apply it, then look at the fields at once or step the world to see the
 * shown position follow. A client treats its own fighter differently from the others, so own() and
 * other() choose the case. A row with one bad item must be dropped as a whole.
 */
#include "game/client_match.h"
#include "units/kits/priest_kit.h"
#include "units/kits/tinker_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Stands still every tick, as an idle player's controller does.
struct StandStill : Controller {
    void drive(Unit& u, float) override {
        u.move_input = plat::Vec2(0.0f);
        u.primary_held = u.special_held = false;
    }
};

// A row for the fighter as it stands, with some items replaced.
Array row_of(const Unit& u, std::initializer_list<std::pair<size_t, Value>> changes) {
    // Indexes used in this file: 0 position, 1 yaw, 2 flags, 3 class, 4 carry, 5 hit points, 6
    // pose, 7 the tick the pose began on, 8 pose length, 10 speed, 13 respawn, 14 aux. They follow
    // the order of net_state, so a change there has to be carried over to each of these numbers.
    Array row = u.net_state();
    for (const auto& [i, v] : changes) row[i] = v;
    return row;
}

struct ReplicaWorld : ClientMatch {
    Unit* own() { return match->player; }
    Unit* other() { return match->units[2]; }
    void playing() { match->state = Match::State::PLAYING; }
    // Sets the replicated position and the shown one alike, so no gap is left to glide over before
    // a test opens its own.
    void place(Unit* u, Vec3 p) {
        u->net_apply(row_of(*u, {{0, match->map->on_ground(p)}}));
        u->set_global_position(match->map->on_ground(p));
    }
};

} // namespace

TEST(UnitReplication, TheRowCarriesTheFighterAndItsFlags) {
    ReplicaWorld w;
    Unit* u = w.other();
    u->set_class(Defs::Cls::KNIGHT, true);
    u->hp = 77.0f;
    u->stun_t = 0.3f;
    u->shield_up = true;
    u->chicken_t = 2.0f;
    u->set_carry(Defs::Carry::ORE);
    const Array row = u->net_state();
    ASSERT_EQ(row.size(), size_t(Unit::NET_ROW_SIZE));
    // Compared for equality, so a flag that is set without cause fails here as well as one that is
    // missing.
    EXPECT_EQ(row[2].as_int(), Unit::NET_ALIVE | Unit::NET_UPGRADED | Unit::NET_STUNNED | Unit::NET_SHIELD |
                                   Unit::NET_CHICKEN);
    EXPECT_EQ(row[3].as_int(), int64_t(Defs::Cls::KNIGHT));
    EXPECT_EQ(row[4].as_int(), int64_t(Defs::Carry::ORE));
    EXPECT_DOUBLE_EQ(row[5].as_float(), 77.0);
    EXPECT_DOUBLE_EQ(row[14].as_float(), -1.0);
}

// A pose travels as the tick of the match clock it began on, so its row item stays the same while it
// plays, and a client reads it back as the seconds into the pose.
TEST(UnitReplication, APoseTravelsAsTheTickItBeganOn) {
    ReplicaWorld w;
    Unit* u = w.other();
    w.match->elapsed = 30.0;
    u->shown_pose = CharModel::Pose::SWING;
    u->pose_t = 1.25f;
    const Array row = u->net_state();
    // (30 - 1.25) * 60 gives tick 1725. Half a second later it is (30.5 - 1.75) * 60, the same
    // tick, so the item does not change while the pose plays.
    EXPECT_EQ(row[7], Value(int64_t((30.0 - 1.25) * 60.0)));
    w.match->elapsed += 0.5;
    u->pose_t += 0.5f;
    EXPECT_EQ(u->net_state()[7], row[7]) << "the same while the pose plays";

    Unit* mirror = w.match->units[3];
    mirror->net_apply(row_of(*mirror, {{6, int64_t(CharModel::Pose::SWING)}, {7, row[7]}}));
    EXPECT_EQ(mirror->shown_pose, CharModel::Pose::SWING);
    // The clock now stands at 30.5 and tick 1725 is 28.75 s, which leaves 1.75 s. The tolerance is
    // half a tick, as the start is sent in whole ticks.
    EXPECT_NEAR(mirror->pose_t, 1.75f, 1.0f / 120.0f);
}

// The hurt flash and shake of the own fighter come only from hit points lost while it stays alive; a
// new class starts at its full points and an upgrade keeps the fighter's share, so neither reads as a hurt.
TEST(UnitReplication, HurtShowsOnlyForPointsLostWhileAlive) {
    struct Case {
        const char* what;
        Defs::Cls from_cls;
        float from_hp;
        bool from_alive;
        Defs::Cls to_cls;
        float to_hp;
        bool to_alive;
        std::vector<int> buzzes;
        bool to_upgraded = false;
    };
    const int hurt = 2 * 20; // the shake's vibration for 20 points
    // Across a class change the loss is measured from the new class's full points: a knight at 100
    // who arrives as a scout with 60 of 80 has lost 20 and buzzes 40, whereas counting from the
    // old 100 would make it 40 points. The upgrade from 75 to 102.5 raises the points and must
    // stay silent too.
    const Case cases[] = {
        {"a hit", Defs::Cls::SQUIRE, 60.0f, true, Defs::Cls::SQUIRE, 40.0f, true, {hurt}},
        {"a graze below the step", Defs::Cls::SQUIRE, 60.0f, true, Defs::Cls::SQUIRE, 59.7f, true, {}},
        {"a hurt squire takes a class", Defs::Cls::SQUIRE, 30.0f, true, Defs::Cls::KNIGHT, 150.0f, true, {}},
        {"a hurt knight takes a class with fewer points", Defs::Cls::KNIGHT, 100.0f, true, Defs::Cls::SCOUT, 80.0f,
         true, {}},
        {"a full knight takes a class with fewer points", Defs::Cls::KNIGHT, 150.0f, true, Defs::Cls::SCOUT, 80.0f,
         true, {}},
        {"a class change and a hit in one row", Defs::Cls::KNIGHT, 100.0f, true, Defs::Cls::SCOUT, 60.0f, true,
         {hurt}},
        {"a hurt knight is upgraded", Defs::Cls::KNIGHT, 75.0f, true, Defs::Cls::KNIGHT, 102.5f, true, {}, true},
        {"a respawn", Defs::Cls::KNIGHT, 0.0f, false, Defs::Cls::SQUIRE, 60.0f, true, {}},
        {"a death", Defs::Cls::SQUIRE, 40.0f, true, Defs::Cls::SQUIRE, 0.0f, false, {160}},
    };
    for (const Case& c : cases) {
        ReplicaWorld w;
        Unit* u = w.own();
        u->set_class(c.from_cls, false);
        u->hp = c.from_hp;
        u->alive = c.from_alive;
        // Drops whatever the setup above may have set off, so just the buzzes of this net_apply
        // are compared.
        w.services.buzzes.clear();
        // Item 2 is replaced as a whole, so the alive bit has to be given again even when only the
        // upgrade matters.
        const int64_t flags = (c.to_alive ? int64_t(Unit::NET_ALIVE) : 0) | (c.to_upgraded ? int64_t(Unit::NET_UPGRADED) : 0);
        u->net_apply(row_of(*u, {{2, flags}, {3, int64_t(c.to_cls)}, {5, c.to_hp}}));
        EXPECT_EQ(w.services.buzzes, c.buzzes) << c.what;
        EXPECT_EQ(u->cls, c.to_cls) << c.what;
        EXPECT_FLOAT_EQ(u->hp, c.to_hp) << c.what; // the host's points, not the new class's maximum
    }
}

TEST(UnitReplication, OtherFightersGlideWhenCloseAndJumpWhenFar) {
    struct Case {
        float gap;
        float after_one_tick;
    };
    // Share of the gap closed in one tick: 1 - exp(-0.3), about 0.26. A gap of 3 m therefore
    // shrinks to about 2.22 m, while one of 5 m is beyond gliding and closes at once.
    const float k = 1.0f - std::exp(-18.0f * DT);
    const Case cases[] = {{3.0f, 3.0f * (1.0f - k)}, {5.0f, 0.0f}};
    for (const Case& c : cases) {
        ReplicaWorld w;
        Unit* u = w.other();
        const Vec3 at = MatchWorld::open_spot(*w.match->map);
        w.place(u, at);
        const Vec3 target = w.match->map->on_ground(at + Vec3(c.gap, 0.0f, 0.0f));
        u->net_apply(row_of(*u, {{0, target}}));
        w.step();
        EXPECT_NEAR(glm::length(target - u->global_position()), c.after_one_tick, 0.05f) << c.gap;
    }
}

TEST(UnitReplication, TheOwnFighterIsPredictedAndPulledTowardTheHost) {
    struct Case {
        const char* what;
        float gap;
        int64_t flags;
        float rate; // 0: jumps
    };
    // The same 3 m gap gives two results: a predicted fighter jumps, but a stunned one glides at
    // the rate of 18 that other fighters use. Standing still, the pull is softer: 1 m shrinks to 1
    // * exp(-10 / 60), about 0.85 m.
    const Case cases[] = {
        {"standing still", 1.0f, Unit::NET_ALIVE, 10.0f},
        {"far off", 3.0f, Unit::NET_ALIVE, 0.0f},
        {"stunned, so not predicted", 3.0f, Unit::NET_ALIVE | Unit::NET_STUNNED, 18.0f},
    };
    for (const Case& c : cases) {
        ReplicaWorld w;
        w.playing();
        Unit* u = w.own();
        // With no movement of its own the fighter's prediction adds nothing, so the change in the
        // gap comes from the pull alone.
        u->controller = std::make_unique<StandStill>();
        const Vec3 at = MatchWorld::open_spot(*w.match->map);
        w.place(u, at);
        const Vec3 target = w.match->map->on_ground(at + Vec3(c.gap, 0.0f, 0.0f));
        u->net_apply(row_of(*u, {{0, target}, {2, c.flags}}));
        w.step();
        const float left = c.rate > 0.0f ? c.gap * std::exp(-c.rate * DT) : 0.0f;
        EXPECT_NEAR(glm::length(plat::flat(target - u->global_position())), left, 0.03f) << c.what;
    }
}

TEST(UnitReplication, ARespawnedFighterShowsAtTheHostsPositionAtOnce) {
    ReplicaWorld w;
    Unit* u = w.other();
    const Vec3 at = MatchWorld::open_spot(*w.match->map);
    w.place(u, at);
    u->net_apply(row_of(*u, {{2, 0}}));
    EXPECT_FALSE(u->model->is_visible());
    const Vec3 home = w.match->map->on_ground(at + Vec3(12.0f, 0.0f, 3.0f));
    // Position and the alive flag arrive in one row. No step follows before the checks, so
    // net_apply itself has to move the fighter; gliding would show it sliding over from where it
    // died.
    u->net_apply(row_of(*u, {{0, home}, {2, Unit::NET_ALIVE | Unit::NET_BLINKING}}));
    EXPECT_TRUE(u->alive);
    EXPECT_NEAR(glm::length(u->global_position() - home), 0.0f, 1e-4f);
}

TEST(UnitReplication, AuxShowsABombWindUpAndABeamOnlyOnAFighter) {
    ReplicaWorld w;
    Unit* tinker = w.match->units[1];
    // Class and aux come in the same row, so the kit has to be swapped before aux is read, or the
    // value would go to the old kit.
    tinker->net_apply(row_of(*tinker, {{3, int64_t(Defs::Cls::TINKER)}, {14, 0.6}}));
    auto* tk = dynamic_cast<TinkerKit*>(tinker->kit.get());
    ASSERT_NE(tk, nullptr);
    EXPECT_FLOAT_EQ(tk->bomb_hold, 0.6f);

    Unit* priest = w.match->units[3];
    struct Case {
        double aux;
        Unit* target;
    };
    // For a priest aux is an index into match->units: 2 picks units[2], while -1, 4 and 99 pick
    // nobody. The same priest is used throughout, so the -1 row also shows that an earlier beam is
    // taken away.
    const Case cases[] = {{2.0, w.match->units[2]}, {-1.0, nullptr}, {99.0, nullptr}, {4.0, nullptr}};
    for (const Case& c : cases) {
        priest->net_apply(row_of(*priest, {{3, int64_t(Defs::Cls::PRIEST)}, {14, c.aux}}));
        auto* pk = dynamic_cast<PriestKit*>(priest->kit.get());
        ASSERT_NE(pk, nullptr);
        EXPECT_EQ(pk->beam_target.get(), c.target) << c.aux;
    }
}

TEST(UnitReplication, ABadRowChangesNothing) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Array&)> spoil;
    };
    const Case cases[] = {
        {"position NaN", [&](Array& r) { r[0] = Vec3(float(NaN)); }},
        {"position a number", [](Array& r) { r[0] = 3.0; }},
        {"yaw NaN", [&](Array& r) { r[1] = NaN; }},
        {"flags -1", [](Array& r) { r[2] = -1; }},
        {"class 7", [](Array& r) { r[3] = 7; }},
        {"carry 5", [](Array& r) { r[4] = 5; }},
        {"hp infinite", [](Array& r) { r[5] = std::numeric_limits<double>::infinity(); }},
        {"pose 15", [](Array& r) { r[6] = 15; }},
        {"pose begun far in the future", [](Array& r) { r[7] = -(int64_t(1) << 30); }},
        {"pose begun before any clock", [](Array& r) { r[7] = int64_t(1) << 50; }},
        {"pose begun on a text", [](Array& r) { r[7] = "gestern"; }},
        {"pose length a text", [](Array& r) { r[8] = "long"; }},
        {"speed NaN", [&](Array& r) { r[10] = NaN; }},
        {"respawn huge", [](Array& r) { r[13] = 1e12; }},
        {"aux NaN", [&](Array& r) { r[14] = NaN; }},
        {"short", [](Array& r) { r.resize(14); }},
    };
    for (const Case& c : cases) {
        ReplicaWorld w;
        Unit* u = w.other();
        const Array before = u->net_state();
        // These three changes are valid and easy to see: another class, 10 hit points and no
        // longer alive. If net_apply wrote items as it checked them, some would stick before the
        // bad one was reached.
        Array row = row_of(*u, {{3, int64_t(Defs::Cls::MAGE)}, {5, 10.0}, {2, 0}});
        c.spoil(row);
        u->net_apply(row);
        EXPECT_TRUE(u->net_state() == before) << c.what;
    }
}
