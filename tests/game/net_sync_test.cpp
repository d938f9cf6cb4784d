/*
 * Feeds edited snapshots into a client match and checks what the replication takes over, ignores
 * or rejects; the last two tests look at what a ticking client and a ticking host send. Most tests
 * take a valid snapshot from the client match itself, overwrite a slot or row in place, hand it to
 * apply and then read the Match behind it. Serials have to rise within one ClientMatch, because an
 * older or repeated one is ignored and the checks after it would see the previous state. Rows are
 * positional, so a change in the order of items in a slot breaks the indices written here.
 */
#include "game/client_match.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "world/barricade.h"
#include "world/ladder.h"
#include "world/mine.h"
#include "world/outpost.h"
#include "world/pickup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

// A range check of the form x < lo || x > hi is false for NaN and lets it through, so NaN rows
// exercise a different case from numbers that are merely out of range.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The whole replicated state of a match but its serial, to see whether applying something changed it.
Array state_of(const ClientMatch& w) {
    Array snap = w.snapshot(1);
    // Blanked so that two states compare equal whichever serials were applied between them.
    snap[NetSync::SERIAL] = Value();
    return snap;
}

int live_pickups(const Match& m) {
    return int(m.pickups.size());
}

} // namespace

TEST(NetSyncSerials, OnlyNewerSnapshotsApplyAndANewMatchStartsFromOne) {
    ClientMatch w;
    struct Case {
        int64_t serial;
        double time_left;
        bool applied;
    };
    // Traced: 5 applies and sets 100.0; 3 is older and 5 is a repeat, so the time stays at 100.0
    // through both; 6 applies and sets 70.0.
    const Case cases[] = {{5, 100.0, true}, {3, 90.0, false}, {5, 80.0, false}, {6, 70.0, true}};
    double expected = w.match->time_left;
    for (const Case& c : cases) {
        Array snap = w.snapshot(c.serial);
        ClientMatch::slot(snap, NetSync::MATCH)[2] = c.time_left;
        w.apply(snap);
        if (c.applied) expected = c.time_left;
        EXPECT_DOUBLE_EQ(w.match->time_left, expected) << "serial " << c.serial;
    }
    EXPECT_EQ(w.match->sync->last_applied(), 6);

    // The next match has its own replication, which takes serial 1 again.
    ClientMatch next;
    // The last applied serial belongs to one match. If it were shared, the 6 reached above would
    // make this 1 look old and the new match would ignore its host.
    Array first = next.snapshot(1);
    ClientMatch::slot(first, NetSync::MATCH)[2] = 55.0;
    next.apply(first);
    EXPECT_DOUBLE_EQ(next.match->time_left, 55.0);
}

TEST(NetSyncSerials, ASnapshotThatIsNoneDoesNotCountAsApplied) {
    ClientMatch w;
    Array broken = w.snapshot(9);
    // Serial 9 has a MATCH slot of the wrong type and serial 10 is cut to five slots. Both are
    // refused whole, so last_applied keeps its starting value of -1. Were a refused serial
    // counted, the valid serial 2 below would be taken for an old one.
    broken[NetSync::MATCH] = "nonsense";
    w.apply(broken);
    Array short_one = w.snapshot(10);
    short_one.resize(5);
    w.apply(short_one);
    EXPECT_EQ(w.match->sync->last_applied(), -1);
    w.apply(w.snapshot(2));
    EXPECT_EQ(w.match->sync->last_applied(), 2);
}

TEST(NetSyncActors, RunTimeActorsComeAndGoByTheirIds) {
    ClientMatch w;
    Match& m = *w.match;
    const Vec3 at = MatchWorld::open_spot(*m.map);
    const int units_before = int(m.combatants().size());

    Array snap = w.snapshot(1);
    // The third item of a pickup row depends on the kind: the class for a kit, the owner's index
    // for a soul, none for a shard.
    ClientMatch::slot(snap, NetSync::PICKUPS) = Array{
        Array{10, int64_t(Pickup::Kind::KIT), int64_t(Defs::Cls::MAGE), 1, at},
        Array{11, int64_t(Pickup::Kind::SHARD), Value(), 0, at + Vec3(1.0f, 0.0f, 0.0f)},
        Array{12, int64_t(Pickup::Kind::SOUL), 3, 1, at + Vec3(2.0f, 0.0f, 0.0f)},
    };
    ClientMatch::slot(snap, NetSync::LADDERS) = Array{Array{20, 0, at, at + Vec3(0.0f, 0.0f, 2.0f), 30.0}};
    // One slot carries two types of actor. The second item picks the type: 0 makes the barricade,
    // whose last item is its hp, and 1 makes the mine.
    ClientMatch::slot(snap, NetSync::STRUCTURES) =
        Array{Array{30, 0, 1, at + Vec3(4.0f, 0.0f, 0.0f), 0.5, 60.0}, Array{31, 1, 0, at + Vec3(6.0f, 0.0f, 0.0f), 0.0, 0.0}};
    // The second item is the team. It also picks the egg, which is why eggs[1] must point to this
    // dragon after the apply.
    Array dragon{40, 1, int64_t(Defs::Rune::FIRE), at, 0.0, 200.0, 240.0, "hunt", 20.0};
    ClientMatch::slot(snap, NetSync::DRAGONS) = Array{dragon};
    w.apply(snap);

    ASSERT_EQ(live_pickups(m), 3);
    EXPECT_EQ(m.pickups[0]->kind, Pickup::Kind::KIT);
    EXPECT_EQ(m.pickups[0]->cls, int(Defs::Cls::MAGE));
    EXPECT_EQ(m.pickups[2]->cls, 3); // the soul's owner
    ASSERT_EQ(m.ladders.size(), 1u);
    ASSERT_EQ(m.barricades.size(), 1u);
    EXPECT_FLOAT_EQ(m.barricades[0]->hp, 60.0f);
    ASSERT_EQ(m.mines.size(), 1u);
    ASSERT_EQ(m.dragons.size(), 1u);
    Dragon* d = m.dragons[0];
    EXPECT_EQ(d->net_id, 40);
    EXPECT_EQ(m.eggs[1]->dragon.get(), d);
    EXPECT_EQ(int(m.combatants().size()), units_before + 1);
    // Weak references turn null when their actor is freed, so the checks below can tell a freed
    // actor from one that was only dropped from its list. A raw pointer would dangle there.
    plat::Weak<Pickup> shard = m.pickups[1];
    plat::Weak<Ladder> ladder = m.ladders[0];
    plat::Weak<Mine> mine = m.mines[0];
    plat::Weak<Dragon> whelp = d;
    // A raw pointer will do, because id 10 stays in the next snapshot and has to remain the very
    // same object.
    Pickup* kit = m.pickups[0];

    // The next snapshot keeps some of them (the same actors, the kit moving halfway toward its row) and
    // leaves the others out: those are freed.
    Array next = w.snapshot(2);
    // Rows are matched to actors by id, not by place: the soul, id 12, moves from the third row to
    // the second, and the missing id 11 is what removes the shard.
    ClientMatch::slot(next, NetSync::PICKUPS) = Array{
        Array{10, int64_t(Pickup::Kind::KIT), int64_t(Defs::Cls::MAGE), 1, at + Vec3(2.0f, 0.0f, 0.0f)},
        Array{12, int64_t(Pickup::Kind::SOUL), 3, 1, at + Vec3(2.0f, 0.0f, 0.0f)},
    };
    ClientMatch::slot(next, NetSync::LADDERS) = Array{};
    ClientMatch::slot(next, NetSync::STRUCTURES) = Array{Array{30, 0, 1, at + Vec3(4.0f, 0.0f, 0.0f), 0.5, 20.0}};
    ClientMatch::slot(next, NetSync::DRAGONS) = Array{};
    // Read before the apply, since the kit's way is measured from here.
    const Vec3 kit_was = kit->global_position();
    w.apply(next);
    w.step();

    ASSERT_EQ(live_pickups(m), 2);
    EXPECT_EQ(m.pickups[0], kit);
    // The new row lies 2.0 further along x and one step covers half of that, hence 1.0.
    EXPECT_NEAR(kit->global_position().x, kit_was.x + 1.0f, 0.01f);
    EXPECT_FALSE(shard);
    EXPECT_FALSE(ladder);
    EXPECT_TRUE(m.ladders.empty());
    EXPECT_FALSE(mine);
    EXPECT_TRUE(m.mines.empty());
    ASSERT_EQ(m.barricades.size(), 1u);
    EXPECT_FLOAT_EQ(m.barricades[0]->hp, 20.0f);
    EXPECT_FALSE(whelp);
    EXPECT_TRUE(m.dragons.empty());
    EXPECT_FALSE(m.eggs[1]->dragon);
    // The dragon counted as a combatant while it lived, so its removal has to bring the number
    // back.
    EXPECT_EQ(int(m.combatants().size()), units_before);
}

TEST(NetSyncActors, AWhelpLeavingUnlinksOnlyAnEggThatStillPointsToIt) {
    ClientMatch w;
    Match& m = *w.match;
    const Vec3 at = MatchWorld::open_spot(*m.map);
    Array snap = w.snapshot(1);
    ClientMatch::slot(snap, NetSync::DRAGONS) = Array{Array{40, 0, 2, at, 0.0, 200.0, 240.0, "", 20.0}};
    w.apply(snap);
    ASSERT_EQ(m.dragons.size(), 1u);
    // The egg has meanwhile been tied to another whelp of its own.
    Dragon* other = m.add_actor(std::make_unique<Dragon>());
    other->setup_net(m.eggs[0], 2, 200.0f);
    m.eggs[0]->dragon = other;
    Array next = w.snapshot(2);
    // Dragon 40 leaves while the egg points to the other one. Clearing the egg's link without
    // comparing it first would cut off a whelp that is still there.
    ClientMatch::slot(next, NetSync::DRAGONS) = Array{};
    w.apply(next);
    EXPECT_EQ(m.eggs[0]->dragon.get(), other);
}

TEST(NetSyncEnd, TheFirstEndedSnapshotEndsTheMatchOnceAndStatsStillArrive) {
    ClientMatch w;
    Match& m = *w.match;
    Array playing = w.snapshot(1);
    ClientMatch::slot(playing, NetSync::MATCH)[0] = int64_t(Match::State::PLAYING);
    w.apply(playing);
    EXPECT_EQ(m.state, Match::State::PLAYING);

    // Three ended snapshots in a row: the first makes the change from PLAYING to ENDED, and the
    // other two must not run the ending again.
    for (int serial = 2; serial <= 4; ++serial) {
        Array ended = w.snapshot(serial);
        ClientMatch::slot(ended, NetSync::MATCH)[0] = int64_t(Match::State::ENDED);
        // Only serial 2 names team 1 as the winner; 3 and 4 say 0. The winner staying 1 shows that
        // the result is taken at the change of state and not overwritten later.
        ClientMatch::slot(ended, NetSync::MATCH)[5] = serial == 2 ? 1 : 0;
        *ClientMatch::slot(ended, NetSync::STATS)[0].array_ptr() = Array{serial, 1, 0, 0, 0, 0, 10.0, 0.0};
        w.apply(ended);
    }
    EXPECT_EQ(m.state, Match::State::ENDED);
    EXPECT_EQ(m.winner, 1);
    EXPECT_EQ(w.endings, std::vector<int>({1}));
    // The first item of the stats row is the kills and was set to the serial, so 4 means that the
    // last snapshot still updated the statistics after the end.
    EXPECT_EQ(m.units[0]->kills, 4);
    EXPECT_EQ(w.services.records.size(), 1u);
}

TEST(NetSyncSlots, SlotsThatAreNoneLeaveStocksAndStatisticsAlone) {
    ClientMatch w;
    Match& m = *w.match;
    m.units[1]->kills = 3;
    Array snap = w.snapshot(2);
    snap[NetSync::STATS] = Value();
    snap[NetSync::STOCKS] = Value();
    *ClientMatch::slot(snap, NetSync::UNITS)[1].array_ptr() = m.units[1]->net_state();
    // The snapshot was taken while the kills were 3. Changing them to 7 afterwards makes a wrongly
    // applied statistic visible, as it would not leave 7.
    m.units[1]->kills = 7;
    w.apply(snap);
    EXPECT_EQ(m.units[1]->kills, 7);
}

TEST(NetSyncSlots, TheSpawnChoiceFallsBackWhenItsOutpostChangesHands) {
    ClientMatch w(MatchWorld::config("canyon"));
    Match& m = *w.match;
    ASSERT_FALSE(m.level->outposts.empty());
    Array owned = w.snapshot(1);
    *ClientMatch::slot(owned, NetSync::OUTPOSTS)[0].array_ptr() = Array{m.player->team, -1, 0.0, false};
    w.apply(owned);
    // The preference is an index into the outposts, and -1 stands for none of them.
    m.player->spawn_pref = 0;
    Array lost = w.snapshot(2);
    *ClientMatch::slot(lost, NetSync::OUTPOSTS)[0].array_ptr() = Array{1 - m.player->team, -1, 0.0, false};
    w.apply(lost);
    EXPECT_EQ(m.player->spawn_pref, -1);
    // The fallback is also sent as an action, exactly once; the first snapshot, which gave the
    // outpost to the player's team, sent nothing.
    ASSERT_EQ(w.services.actions.size(), 1u);
    EXPECT_EQ(w.services.actions[0].first, "spawn");
    EXPECT_EQ(w.services.actions[0].second, Value(-1));
}

// A snapshot from a hostile or broken host: every row below is wrong in one item. Applying it changes
// nothing of the match, and it never makes an actor from a bad row.
TEST(NetSyncHostile, BadRowsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(Array&, const Match&)> spoil;
    };
    // The return type must be written out. With a deduced one the lambda would return a copy, the
    // edits would be lost and the snapshots would stay valid.
    auto row = [](Array& snap, NetSync::Slot s, size_t i) -> Array& {
        return *ClientMatch::slot(snap, s)[i].array_ptr();
    };
    const Vec3 nowhere(NaN);
    const Case cases[] = {
        {"unit position NaN", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1)[0] = nowhere; }},
        {"unit class 99", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1)[3] = 99; }},
        {"unit flags beyond the bits", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1)[2] = 1 << 20; }},
        {"unit pose -1", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1)[6] = -1; }},
        {"unit hp a text", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1)[5] = "lots"; }},
        {"unit row short", [&](Array& s, const Match&) { row(s, NetSync::UNITS, 1).resize(9); }},
        {"unit row a number", [&](Array& s, const Match&) { ClientMatch::slot(s, NetSync::UNITS)[1] = 7; }},
        {"egg state 9", [&](Array& s, const Match&) { row(s, NetSync::EGGS, 0)[0] = 9; }},
        {"team wood negative", [&](Array& s, const Match&) { row(s, NetSync::TEAMS, 0)[0] = -5; }},
        {"team score NaN", [&](Array& s, const Match&) { row(s, NetSync::TEAMS, 1)[2] = NaN; }},
        {"gate hp a bool", [&](Array& s, const Match&) { row(s, NetSync::GATES, 0)[0] = true; }},
        {"rack stock a text", [&](Array& s, const Match&) { row(s, NetSync::RACKS, 2)[0] = "x"; }},
        {"stats NaN", [&](Array& s, const Match&) { row(s, NetSync::STATS, 0)[6] = NaN; }},
        {"stats kills huge", [&](Array& s, const Match&) { row(s, NetSync::STATS, 0)[0] = int64_t(1) << 40; }},
        {"catapult NaN", [&](Array& s, const Match&) {
             // With no catapult on the map the slot is empty, and writing to its first item would
             // be out of range.
             if (!ClientMatch::slot(s, NetSync::CATAPULTS).empty()) ClientMatch::slot(s, NetSync::CATAPULTS)[0] = NaN;
         }},
        {"pickup kind 7", [&](Array& s, const Match&) {
             // A fresh match has no pickup row to spoil, so the slot gets a single new one. Were
             // it accepted, it would show up as an actor in the final check.
             ClientMatch::slot(s, NetSync::PICKUPS) = Array{Array{50, 7, 0, 0, Vec3(0.0f)}};
         }},
        {"pickup at NaN", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::PICKUPS) = Array{Array{50, 1, Value(), 0, nowhere}};
         }},
        {"kit of class 12", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::PICKUPS) = Array{Array{50, 0, 12, 0, Vec3(0.0f)}};
         }},
        {"pickup id 0", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::PICKUPS) = Array{Array{0, 1, Value(), 0, Vec3(0.0f)}};
         }},
        {"dragon of team 5", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::DRAGONS) = Array{Array{60, 5, 1, Vec3(0.0f), 0.0, 9.0, 9.0, "", 1.0}};
         }},
        {"dragon short", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::DRAGONS) = Array{Array{60, 0, 1, Vec3(0.0f)}};
         }},
        {"structure kind 3", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::STRUCTURES) = Array{Array{70, 3, 0, Vec3(0.0f), 0.0, 5.0}};
         }},
        {"ladder of team -1", [&](Array& s, const Match&) {
             ClientMatch::slot(s, NetSync::LADDERS) = Array{Array{80, -1, Vec3(0.0f), Vec3(1.0f), 3.0}};
         }},
        {"slot of the wrong kind", [&](Array& s, const Match&) { s[NetSync::TEAMS] = "teams"; }},
        {"resource stocks a list", [&](Array& s, const Match&) { s[NetSync::STOCKS] = Array{3, 3}; }},
        {"ball row NaN", [&](Array& s, const Match&) { s[NetSync::BALL] = Array{nowhere, nowhere, NaN}; }},
    };
    for (const Case& c : cases) {
        // A new match for each case, so that a row wrongly accepted in one cannot affect the next.
        ClientMatch w;
        // A valid snapshot is applied first, so the state taken next is one that has already been
        // through apply. Any difference after serial 2 then comes from the spoiled item.
        w.apply(w.snapshot(1));
        const Array before = state_of(w);
        Array snap = w.snapshot(2);
        c.spoil(snap, *w.match);
        w.apply(snap);
        EXPECT_TRUE(state_of(w) == before) << c.what;
        // Asks the match's own lists as well, so an actor would be noticed even if the snapshot
        // did not list it.
        EXPECT_TRUE(w.match->dragons.empty() && w.match->pickups.empty() && w.match->ladders.empty() &&
                    w.match->barricades.empty() && w.match->mines.empty())
            << c.what;
    }
}

TEST(NetSyncHostile, IndicesThatNameNoFighterAreNone) {
    ClientMatch w;
    Match& m = *w.match;
    const Vec3 at = MatchWorld::open_spot(*m.map);
    Array snap = w.snapshot(1);
    // Unlike a bad row, this one is kept: the soul is made, and only its owner becomes -1.
    ClientMatch::slot(snap, NetSync::PICKUPS) = Array{Array{50, int64_t(Pickup::Kind::SOUL), 1000000000, 0, at}};
    Array& egg = *ClientMatch::slot(snap, NetSync::EGGS)[0].array_ptr();
    egg[0] = int64_t(Egg::State::CARRIED);
    // The low 32 bits of this number are all zero. Narrowed to int before the range check, it
    // would become 0 and name the first fighter as the carrier.
    egg[6] = int64_t(1) << 40;
    w.apply(snap);
    ASSERT_EQ(m.pickups.size(), 1u);
    EXPECT_EQ(m.pickups[0]->cls, -1);
    EXPECT_EQ(m.eggs[0]->carrier, nullptr);
}

TEST(NetSyncHostile, NeverMoreRowsThanObjectsOrActorsBeyondTheCap) {
    ClientMatch w;
    Match& m = *w.match;
    const Vec3 at = MatchWorld::open_spot(*m.map);
    Array snap = w.snapshot(1);
    Array& units = ClientMatch::slot(snap, NetSync::UNITS);
    for (int i = 0; i < 50; ++i) units.push_back(units[0]);
    Array& gates = ClientMatch::slot(snap, NetSync::GATES);
    // Nothing reads the gates afterwards; the surplus rows just have to be passed over without
    // indexing beyond the gates that exist.
    for (int i = 0; i < 50; ++i) gates.push_back(Array{0.0, true});
    Array& pickups = ClientMatch::slot(snap, NetSync::PICKUPS);
    // Each row is valid and has its own id, 100 to 1099, so only the cap can hold the number down.
    // The check below needs a cap of at most 1000.
    for (int i = 0; i < 1000; ++i) pickups.push_back(Array{100 + i, int64_t(Pickup::Kind::SHARD), Value(), 0, at});
    w.apply(snap);
    EXPECT_EQ(m.units.size(), 4u);
    EXPECT_EQ(int(m.pickups.size()), int(NetSync::MAX_ACTOR_ROWS));
}

TEST(NetSyncClientTick, PressesGoAtOnceAndInputEverySecondTickWithLatchedButtons) {
    ClientMatch w;
    Unit* p = w.match->player;
    ASSERT_NE(p, nullptr);
    p->interact_pressed = true;
    // Inputs leave every second tick, so sending just the button's state at that moment could miss
    // a press this short. The press is remembered until an input has carried it.
    p->primary_held = true; // held for this one tick only
    w.step();
    p->primary_held = false;
    p->drop_pressed = true;
    w.step();
    w.step();
    w.step();
    ASSERT_EQ(w.services.actions.size(), 2u);
    EXPECT_EQ(w.services.actions[0].first, "interact");
    EXPECT_EQ(w.services.actions[1].first, "drop");
    // The flags are cleared once the action is sent; otherwise the four steps would send the same
    // press repeatedly.
    EXPECT_FALSE(p->interact_pressed || p->drop_pressed);
    ASSERT_EQ(w.services.inputs.size(), 2u);
    EXPECT_EQ(w.services.inputs[0].size(), 5u);
    EXPECT_EQ(w.services.inputs[0][3], Value(true));  // the one-tick press, latched
    EXPECT_EQ(w.services.inputs[1][3], Value(false)); // and cleared after it went
}

TEST(NetSyncHost, SnapshotsLeaveEverySecondTickAndCarryStatsAndStocksOnTheirSerials) {
    MatchWorld w(MatchWorld::config("meadow"), false);
    // The services are set up before build, so that the match is built as a hosted one with the
    // four fighters of the roster.
    w.services.lan = true;
    w.services.host = true;
    w.services.roster = Array{Array{0, "H", 1, 1}, Array{0, "B", 2, 0}, Array{1, "C", 3, 0}, Array{1, "D", 4, 0}};
    w.build(MatchWorld::config("meadow"));
    EXPECT_GE(w.services.cleared_events, 1);
    w.step(60);
    // 60 ticks at one snapshot every second tick make 30, with serials 1 to 30 and no gaps.
    ASSERT_EQ(w.services.snapshots.size(), 30u);
    for (size_t i = 0; i < w.services.snapshots.size(); ++i) {
        const Array& s = w.services.snapshots[i];
        const int64_t serial = s[NetSync::SERIAL].as_int();
        EXPECT_EQ(serial, int64_t(i) + 1);
        // A slot that is left out is sent as none and keeps its place, so the size is the same for
        // every serial and the later slots keep their indices.
        ASSERT_EQ(s.size(), size_t(NetSync::SLOT_COUNT));
        // A remainder of 1 means the first snapshot carries the stocks, then every RES_EVERY-th
        // after it; a period of 3, say, would give serials 1, 4 and 7. The statistics follow the
        // same rule with their own period.
        EXPECT_EQ(s[NetSync::STOCKS].is_nil(), serial % NetSync::RES_EVERY != 1) << serial;
        EXPECT_EQ(s[NetSync::STATS].is_nil(), serial % NetSync::STATS_EVERY != 1) << serial;
        EXPECT_EQ(s[NetSync::UNITS].as_array().size(), 4u);
        EXPECT_TRUE(s[NetSync::BALL].is_nil());
    }
    // The countdown travels too.
    EXPECT_EQ(w.services.snapshots[0][NetSync::MATCH].as_array()[0], Value(int64_t(Match::State::INTRO)));
}
