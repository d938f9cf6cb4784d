/*
 * Drives eggs through a whole match and checks who may take, carry, return, catch or capture them,
 * and how their energy moves. Each test builds its own world with idle bots and parked units, so
 * distances are set by placing units by hand. Direct calls such as take, drop and throw_to
 * alternate with steps of 1/60 s, in which the match reacts to distance and time. Results are read
 * from fields and from the fixture's event strings: event, egg's team, unit index. In the default
 * world units 0 and 1 are on team 0, unit 2 on team 1.
 */
#include "objective_world.h"

#include "platform/core/translation.h"

#include <gtest/gtest.h>

using plat::Vec3;
using Carry = Defs::Carry;
using Rune = Defs::Rune;
using State = Egg::State;

namespace {

// Unit vectors along the ground, so an offset such as 1.6f * X puts a unit exactly 1.6 m away.
constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr Vec3 Z{0.0f, 0.0f, 1.0f};

} // namespace

TEST(Egg, OnlyTheRivalTeamMayTakeIt) {
    EggWorld w;
    Egg* e = w.egg(1); // EMBER's egg is raided by AZURE
    Unit* thief = w.unit(1);
    Unit* owner = w.unit(2);
    EXPECT_TRUE(e->can_take(thief));
    EXPECT_FALSE(e->can_take(owner));
    EXPECT_FALSE(w.egg(0)->can_take(thief));
    EXPECT_TRUE(w.egg(0)->can_take(owner));

    // A row holds one reason for refusal and leaves the other fields harmless, so a failure points
    // to a single condition.
    struct Row {
        const char* what;
        Carry carry;
        float chicken;
        bool dead;
        float shell;
    };
    for (const Row& r :
         {Row{"log", Carry::LOG, 0.0f, false, 0.0f}, Row{"shard", Carry::SHARD, 0.0f, false, 0.0f},
          Row{"chicken", Carry::NONE, 2.0f, false, 0.0f}, Row{"dead", Carry::NONE, 0.0f, true, 0.0f},
          Row{"shell", Carry::NONE, 0.0f, false, 0.5f}}) {
        SCOPED_TRACE(r.what);
        thief->carry = r.carry;
        thief->chicken_t = r.chicken;
        thief->alive = !r.dead;
        e->shell_hp = r.shell;
        EXPECT_FALSE(e->can_take(thief));
        // The thief and egg are shared by the rows, so each row undoes its change; a leftover log
        // would make the later refusals pass for the wrong reason.
        thief->carry = Carry::NONE;
        thief->chicken_t = 0.0f;
        thief->alive = true;
        e->shell_hp = 0.0f;
    }
    // The thief qualifies again by now, so this refusal can come only from the state.
    e->state = State::FLYING;
    EXPECT_FALSE(e->can_take(thief));
}

TEST(Egg, StolenCarriedDroppedAndReturnedByTouch) {
    EggWorld w;
    Egg* e = w.egg(1);
    Unit* thief = w.unit(1);
    Unit* owner = w.unit(2);
    e->energy = 20.0f;
    // The thief is still at its parking place, not at the nest: take does not depend on distance
    // here, and the egg's position is checked only after the next step.
    e->take(thief);
    EXPECT_EQ(e->state, State::CARRIED);
    EXPECT_EQ(e->carrier, thief);
    EXPECT_EQ(thief->carry, Carry::EGG);
    EXPECT_EQ(thief->egg, e);
    EXPECT_EQ(thief->steals, 1);
    EXPECT_TRUE(w.has("stolen 1 by 1"));
    EXPECT_FALSE(e->beacon_visible());

    w.step();
    Vec3 want = thief->global_position() + Vec3(0.0f, Egg::CARRY_HEIGHT, 0.0f);
    EXPECT_LT(glm::length(e->global_position() - want), 0.01f);

    // Parked units stand at z offsets of -6 and -2 from the field's centre, so nobody is near
    // enough to touch an egg lying at +5.
    const Vec3 spot = w.field() + Vec3(5.0f, 0.0f, 5.0f);
    e->drop(spot);
    EXPECT_EQ(e->state, State::DROPPED);
    EXPECT_EQ(e->carrier, nullptr);
    EXPECT_EQ(thief->carry, Carry::NONE);
    EXPECT_EQ(thief->egg, nullptr);
    EXPECT_TRUE(e->beacon_visible());
    EXPECT_TRUE(w.has("dropped 1"));
    EXPECT_LT(plat::flat_dist(e->global_position(), spot), 0.01f);

    // The owners return it by touch, 1.5 m or closer, carrying anything.
    owner->carry = Carry::LOG;
    // 1.6 m and then 1.45 m bracket the touch radius; the log in the owner's hands must not
    // prevent the return.
    MatchWorld::place(owner, spot + 1.6f * X);
    w.step();
    EXPECT_EQ(e->state, State::DROPPED);
    MatchWorld::place(owner, spot + 1.45f * X);
    // Read after the carry and the drop, since the siphon has already changed the 20 set above.
    // The difference is then the return bonus of 5, with a little room for a tick of gain at home.
    const float before = e->energy;
    w.step();
    EXPECT_EQ(e->state, State::HOME);
    EXPECT_TRUE(w.has("returned 1 by 2"));
    EXPECT_NEAR(e->energy, before + 5.0f, 0.05f);
    EXPECT_FALSE(e->beacon_visible());
    EXPECT_LT(glm::length(e->global_position() - w.nest(1)), 0.01f);
}

TEST(Egg, ARivalPicksADroppedEggUpWithoutAnAlarm) {
    EggWorld w;
    Egg* e = w.egg(1);
    Unit* thief = w.unit(1);
    const Vec3 spot = w.field() + Vec3(5.0f, 0.0f, 5.0f);
    e->drop(spot);
    MatchWorld::place(thief, spot + 1.0f * Z);
    w.step();
    EXPECT_EQ(e->state, State::CARRIED);
    // An egg picked off the ground reports "taken" where one from the nest reports "stolen", and
    // the thief's steal count stays at 0.
    EXPECT_TRUE(w.has("taken 1 by 1"));
    EXPECT_EQ(thief->steals, 0);
}

TEST(Egg, ADroppedEggGoesHomeAfterTwelveSecondsWithoutBonus) {
    EggWorld w;
    Egg* e = w.egg(1);
    e->energy = 30.0f;
    e->drop(w.field() + Vec3(5.0f, 0.0f, 5.0f));
    // At 60 ticks a second, twelve seconds are 720 ticks: the egg must still lie there after 719
    // and be home after one more.
    w.step(EggWorld::ticks(Egg::DROP_RETURN) - 1);
    EXPECT_EQ(e->state, State::DROPPED);
    w.step();
    EXPECT_EQ(e->state, State::HOME);
    // The fixture writes -1 when the signal carries no unit, which tells a timed return from one
    // by touch.
    EXPECT_TRUE(w.has("returned 1 by -1"));
    EXPECT_NEAR(e->energy, 30.0f, 0.01f); // no passive gain while it lay on the ground
}

TEST(Egg, APassLandsWithTheNearestQualifyingCatcher) {
    struct Row {
        const char* what;
        float mate_d; // free team mate of the thrower from the landing point, < 0: none
        float owner_d;
        State state;
        const char* event;
    };
    // A team mate's catch keeps the egg carried, an owner's catch sends it home with the bonus,
    // and with both in reach the smaller distance decides, whichever side it favours.
    const std::vector<Row> rows = {
        {"team mate catches", 1.0f, -1.0f, State::CARRIED, "taken 1 by 0"},
        {"owner nearer wins", 1.8f, 1.2f, State::HOME, "returned 1 by 2"},
        {"mate nearer wins", 1.2f, 1.8f, State::CARRIED, "taken 1 by 0"},
        {"nobody within 1.9 m", 1.95f, 2.0f, State::DROPPED, "dropped 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EggWorld w;
        Egg* e = w.egg(1);
        Unit* thrower = w.unit(1);
        const Vec3 from = w.field() + Vec3(-5.0f, 0.0f, 5.0f);
        // 8 m is within the throw range, so the egg comes down exactly at the chosen point and the
        // row's distances hold.
        const Vec3 land = from + 8.0f * X;
        MatchWorld::place(thrower, from);
        // Mate and owner stand on opposite sides of the landing point. A negative distance puts
        // them behind the thrower instead, about 10 m and 12.8 m from the landing point, well out
        // of reach.
        MatchWorld::place(w.unit(0), r.mate_d < 0.0f ? from - 6.0f * Z : land + r.mate_d * Z);
        MatchWorld::place(w.unit(2), r.owner_d < 0.0f ? from - 10.0f * Z : land - r.owner_d * Z);
        e->take(thrower);
        // One carried tick brings the egg to the thrower before the throw, and the energy read
        // next already includes that tick's siphon.
        w.step();
        const float energy = e->energy;
        e->throw_to(land);
        EXPECT_EQ(e->state, State::FLYING);
        EXPECT_EQ(thrower->carry, Carry::NONE);
        // 0.8 s of flight is 48 ticks; the extra one lets the landing be settled.
        w.step(EggWorld::ticks(0.8f) + 1);
        EXPECT_EQ(e->state, r.state);
        EXPECT_TRUE(w.has(r.event));
        EXPECT_EQ(w.unit(0)->steals, 0);
        if (r.state == State::HOME) {
            EXPECT_NEAR(e->energy, energy + 5.0f, 0.3f); // plus the gain at home since the catch
        }
        if (r.state == State::DROPPED) {
            EXPECT_LT(plat::flat_dist(e->global_position(), land), 0.01f);
        }
    }
}

TEST(Egg, ALongPassLandsElevenMetresOut) {
    EggWorld w;
    Egg* e = w.egg(1);
    Unit* thrower = w.unit(1);
    const Vec3 from = w.field() + Vec3(-5.5f, 0.0f, 5.0f);
    MatchWorld::place(thrower, from);
    // The others line up 6, 14 and 18 m to the side of the throw's path, so nobody can catch the
    // egg and its resting place shows the distance alone.
    for (int i : {0, 2, 3}) MatchWorld::place(w.unit(i), from - Vec3(0.0f, 0.0f, 6.0f + 4.0f * float(i)));
    e->take(thrower);
    w.step();
    // Aimed 20 m away on purpose: the throw is cut to THROW_RANGE along the same direction.
    e->throw_to(from + 20.0f * X);
    w.step(EggWorld::ticks(0.8f) + 1);
    EXPECT_EQ(e->state, State::DROPPED);
    EXPECT_NEAR(plat::flat_dist(e->global_position(), from), Egg::THROW_RANGE, 0.01f);
}

TEST(Egg, EnergyGrowsAtHomeAndIsSiphonedWhileCarried) {
    EggWorld w;
    Egg* home = w.egg(0);
    Egg* stolen = w.egg(1);
    home->energy = 10.0f;
    w.step(600);
    EXPECT_NEAR(home->energy, 10.0f + 10.0f * Egg::PASSIVE_GAIN, 0.01f);

    stolen->energy = 50.0f;
    home->energy = 10.0f;
    stolen->take(w.unit(1));
    // One second of carrying costs the stolen egg one SIPHON. Half of that reaches the thieves'
    // egg on top of its own gain at home; the other half is lost.
    w.step(60);
    EXPECT_NEAR(stolen->energy, 50.0f - Egg::SIPHON, 0.01f);
    EXPECT_NEAR(home->energy, 10.0f + Egg::SIPHON * 0.5f + Egg::PASSIVE_GAIN, 0.01f);

    // Dormant or with its whelp out, the thieves' egg gets nothing.
    home->energy = 10.0f;
    // Five seconds outlast the one second stepped below, so the egg is dormant throughout. That
    // blocks the passive gain and the siphon's share, and add_energy called directly as well.
    home->dormant = 5.0f;
    w.step(60);
    EXPECT_NEAR(home->energy, 10.0f, 1e-4f);
    home->add_energy(25.0f);
    EXPECT_NEAR(home->energy, 10.0f, 1e-4f);
    home->dormant = 0.0f;
    // Amounts far beyond the range show that energy is clamped at both ends, at MAX_ENERGY and at
    // 0.
    home->add_energy(500.0f);
    EXPECT_FLOAT_EQ(home->energy, Defs::MAX_ENERGY);
    home->add_energy(-500.0f);
    EXPECT_FLOAT_EQ(home->energy, 0.0f);
}

TEST(Egg, CarrySpeedFactors) {
    EggWorld w;
    Egg* e = w.egg(1);
    Unit* u = w.unit(1);
    struct Row {
        const char* what;
        float energy;
        int helpers;
        Rune rune;
        Rune own_rune;
        bool thawed;
        Defs::Cls cls;
        float mult;
    };
    // The factors multiply: a rogue with a full egg moves at 0.68 * 1.12 = 0.7616. Three escorts
    // lift an empty egg's 0.95 by 0.30 to 1.25, which is faster than running free.
    const std::vector<Row> rows = {
        {"empty", 0.0f, 0, Rune::NONE, Rune::NONE, false, Defs::Cls::SQUIRE, 0.95f},
        {"full", 100.0f, 0, Rune::NONE, Rune::NONE, false, Defs::Cls::SQUIRE, 0.68f},
        {"three escorts", 0.0f, 3, Rune::NONE, Rune::NONE, false, Defs::Cls::SQUIRE, 1.25f},
        {"frost", 0.0f, 0, Rune::FROST, Rune::NONE, false, Defs::Cls::SQUIRE, 0.95f * 0.65f},
        {"frost, thawed", 0.0f, 0, Rune::FROST, Rune::NONE, true, Defs::Cls::SQUIRE, 0.95f},
        {"own wind", 0.0f, 0, Rune::NONE, Rune::WIND, false, Defs::Cls::SQUIRE, 0.95f * 1.18f},
        {"rogue", 100.0f, 0, Rune::NONE, Rune::NONE, false, Defs::Cls::ROGUE, 0.68f * 1.12f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        e->energy = r.energy;
        // Set by hand, and no step runs in this loop, so the number is not replaced by a real
        // count of nearby units.
        e->helpers = r.helpers;
        e->rune = r.rune;
        // The wind bonus comes from the rune on the carrier's own team's egg, while frost acts
        // through the rune on the egg being carried.
        w.egg(0)->rune = r.own_rune;
        u->thaw_t = r.thawed ? 2.0f : 0.0f;
        u->cls = r.cls;
        EXPECT_NEAR(e->carry_speed_mult(u), r.mult, 1e-5f);
    }
}

TEST(Egg, EscortsAreFreeLivingTeamMatesWithinReach) {
    EggWorld w(4);
    Unit* c = w.unit(0);
    const Vec3 at = w.field();
    MatchWorld::place(c, at);
    MatchWorld::place(w.unit(1), at + 2.6f * X); // "or less"
    MatchWorld::place(w.unit(2), at - 2.0f * X); // carries a log
    MatchWorld::place(w.unit(3), at + 2.0f * Z); // dead
    MatchWorld::place(w.unit(4), at + 2.7f * Z); // too far
    MatchWorld::place(w.unit(5), at - 1.0f * Z); // an enemy
    w.unit(2)->carry = Carry::LOG;
    w.unit(3)->alive = false;
    // The count is made around the unit passed in, which carries no egg here. Only the mate at 2.6
    // m qualifies until unit 2 puts its log down.
    EXPECT_EQ(w.egg(1)->count_helpers(c), 1);
    w.unit(2)->carry = Carry::NONE;
    EXPECT_EQ(w.egg(1)->count_helpers(c), 2);
}

TEST(Egg, TheStruggleStunsAndHurtsOnlyAFullishEgg) {
    for (float start : {80.0f, 60.0f}) {
        SCOPED_TRACE(start);
        EggWorld w;
        Egg* e = w.egg(1);
        Unit* thief = w.unit(1);
        e->energy = start;
        e->take(thief);
        // 4.5 s is 270 ticks. After 269 the thief must be unhurt and free to move, so the stun is
        // pinned to the very next tick.
        w.step(EggWorld::ticks(4.5f) - 1);
        EXPECT_FLOAT_EQ(thief->hp, thief->max_hp);
        EXPECT_LE(thief->stun_t, 0.0f);
        w.step();
        EXPECT_GT(thief->stun_t, 0.0f);
        // The siphon has taken 13.5 by then: 66.5 still hurts, 46.5 does not.
        if (start >= 80.0f) {
            EXPECT_LT(thief->hp, thief->max_hp);
        } else {
            EXPECT_FLOAT_EQ(thief->hp, thief->max_hp);
        }
    }
}

TEST(Egg, TheEggWarnsItsTeamOnceWhenTheThiefNearsItsAltar) {
    // The two distances lie on either side of 12.8 m, the limit the final check uses.
    for (float d : {12.7f, 13.0f}) {
        SCOPED_TRACE(d);
        EggWorld w;
        Egg* e = w.egg(1);
        Unit* thief = w.unit(1);
        const Vec3 a = w.altar(0);
        // Along the line from the altar toward the thief's field, so the spot is open ground.
        Vec3 dir = plat::safe_normalized(plat::flat(w.field() - a));
        MatchWorld::place(thief, a + dir * d);
        e->take(thief);
        // The thief stands inside the limit for two whole seconds, so a warning repeated on each
        // tick would push the count far above 1.
        w.step(120);
        int warned = 0;
        for (const auto& s : w.said)
            if (s.text.find("screams for help") != std::string::npos && s.for_team == 1) ++warned;
        EXPECT_EQ(warned, d < 12.8f ? 1 : 0);
    }
}

TEST(Egg, CaptureOnlyStrictlyInsideTheAltarRadius) {
    EggWorld w;
    Egg* e = w.egg(1);
    Unit* thief = w.unit(1);
    e->energy = 10.0f;
    w.egg(0)->energy = 30.0f;
    // Rune and energy are given to the egg first, so that their clearing by the capture can be
    // seen.
    e->set_rune(int(Rune::FIRE));
    const Vec3 a = w.altar(0);
    const Vec3 dir = plat::safe_normalized(plat::flat(w.field() - a));
    // 2.41 m and 2.39 m bracket a radius of 2.4 m; one tick at each is enough to tell carrying
    // from capturing.
    MatchWorld::place(thief, a + dir * 2.41f);
    e->take(thief);
    w.step();
    EXPECT_EQ(e->state, State::CARRIED);
    MatchWorld::place(thief, a + dir * 2.39f);
    w.step();
    EXPECT_TRUE(w.has("captured 1"));
    EXPECT_EQ(w.match->teams[0]->score, 1);
    EXPECT_EQ(thief->captures, 1);
    EXPECT_EQ(e->state, State::HOME);
    EXPECT_EQ(thief->carry, Carry::NONE);
    EXPECT_FLOAT_EQ(e->energy, 0.0f);
    EXPECT_EQ(e->rune, Rune::NONE);
    EXPECT_NEAR(w.egg(0)->energy, 50.0f, 0.1f); // plus two ticks of gain and siphon
    // The capture sends the egg home through the same signal as a return, but with no unit named.
    EXPECT_TRUE(w.has("returned 1 by -1"));
    EXPECT_LT(glm::length(e->global_position() - w.nest(1)), 0.01f);
}

TEST(Egg, InSiegeTheAttackersEggCannotBeTaken) {
    EggWorld w(2, Defs::Mode::SIEGE);
    const int attacker = w.match->config->siege_attacker;
    const int defender = w.match->other(attacker);
    Unit* raider = nullptr;
    Unit* guard = nullptr;
    // The conditional picks which pointer to assign, so each ends up at the last unit of its side.
    for (Unit* u : w.match->units) (u->team == attacker ? raider : guard) = u;
    EXPECT_FALSE(w.egg(attacker)->can_take(guard));
    // Lying on the ground does not open this egg to the defenders either, unlike a dropped egg in
    // a raid.
    w.egg(attacker)->drop(w.field());
    EXPECT_FALSE(w.egg(attacker)->can_take(guard));
    // The defender's egg starts in a stone shell; once it is broken the raiders may take it.
    EXPECT_GT(w.egg(defender)->shell_hp, 0.0f);
    EXPECT_FALSE(w.egg(defender)->can_take(raider));
    // No blow is struck here: setting a rune, even NONE, removes the shell, and the raider is then
    // accepted.
    w.egg(defender)->set_rune(int(Defs::Rune::NONE));
    EXPECT_TRUE(w.egg(defender)->can_take(raider));
}

TEST(Egg, AThirdTeamCanNeitherTakeNorReturnNorCatchIt) {
    EggWorld w(1, Defs::Mode::RAID, "trinity");
    ASSERT_EQ(w.match->team_count, 3);
    Egg* e = w.egg(1); // raided by AZURE; VERDANT stands aside
    Unit* azure = nullptr;
    Unit* verdant = nullptr;
    for (Unit* u : w.match->units) {
        if (u->team == 0) azure = u;
        if (u->team == 2) verdant = u;
    }
    ASSERT_TRUE(azure && verdant);
    EXPECT_FALSE(e->can_take(verdant));
    const Vec3 spot = w.field();
    e->drop(spot);
    MatchWorld::place(verdant, spot + 0.5f * X);
    // Half a second is far too short for the timed return, so the state could change only through
    // a touch by the third team.
    w.step(30);
    EXPECT_EQ(e->state, State::DROPPED);

    MatchWorld::place(azure, spot - 6.0f * X);
    e->take(azure);
    w.step();
    // The third team's unit still stands 0.5 m from the landing point, well inside catching
    // distance, yet the egg must end on the ground.
    e->throw_to(spot);
    w.step(EggWorld::ticks(0.8f) + 1);
    EXPECT_EQ(e->state, State::DROPPED);
    EXPECT_EQ(verdant->carry, Carry::NONE);
}

TEST(Egg, AFullEggHatchesAtHomeOnly) {
    EggWorld w;
    Egg* e = w.egg(0);
    e->drop(w.field() + Vec3(5.0f, 0.0f, 5.0f));
    // Filled only after the drop, so the egg is never full while at home before the return below.
    e->energy = Defs::MAX_ENERGY;
    w.step(10);
    EXPECT_EQ(w.hatches, 0);
    e->return_home(nullptr);
    w.step();
    EXPECT_EQ(w.hatches, 1);
    ASSERT_TRUE(e->dragon);
    EXPECT_FLOAT_EQ(e->energy, 0.0f);
    ASSERT_EQ(w.match->dragons.size(), 1u);
    // The egg holds the whelp through a smart pointer, and the match lists the same object as a
    // plain pointer.
    EXPECT_EQ(w.match->dragons[0], e->dragon.get());
    w.step(60);
    EXPECT_FLOAT_EQ(e->energy, 0.0f); // nothing while the whelp is out
    EXPECT_EQ(w.hatches, 1);
}

TEST(Egg, TheGlowFollowsEnergyAndDimsWhileDormant) {
    EggWorld w;
    Egg* e = w.egg(0);
    const plat::Color base = Defs::team_light(0);
    e->energy = 50.0f;
    w.step();
    // At energy 50 the team colour is scaled by 1.3; the tolerance absorbs the one tick of gain.
    // Dormancy replaces this with 0.35, although the energy is still there.
    EXPECT_NEAR(e->glow_color().r, base.r * (0.5f + 0.8f), 0.01f);
    e->dormant = 3.0f;
    w.step();
    EXPECT_NEAR(e->glow_color().g, base.g * 0.35f, 0.01f);
    // Dormancy counts down in whole ticks to exactly 0.
    w.step(EggWorld::ticks(3.0f));
    EXPECT_FLOAT_EQ(e->dormant, 0.0f);
}

TEST(Egg, NothingRunsAfterTheEnd) {
    EggWorld w;
    Egg* e = w.egg(0);
    e->energy = 10.0f;
    // Set directly, without playing to an end. Two seconds at home would otherwise add passive
    // gain, so unchanged energy shows that the egg's update has stopped.
    w.match->state = Match::State::ENDED;
    w.step(120);
    EXPECT_FLOAT_EQ(e->energy, 10.0f);
}
