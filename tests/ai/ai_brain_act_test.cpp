/*
 * Puts single bots through the acting side of AIBrain and checks what they press, where they walk
 * and what comes of it in the match. A brain made with loose is called by hand: the test clears
 * inputs that could be stale, calls a method such as _attack or _goal_behaviour and reads the
 * result off the unit; just the charge test also steps the world. A brain made with brain runs
 * inside the match, so those tests step the world until the result shows or a time limit ends the
 * loop. The limits are counted in ticks of 1/60 s.
 */
#include "ai/brain_world.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/egg.h"
#include "units/kits/class_kit.h"
#include "world/barricade.h"
#include "world/gate.h"
#include "world/pickup.h"
#include "world/rune_forge.h"
#include "world/stockpile.h"

#include <gtest/gtest.h>

using plat::Vec3;
using Role = TeamDirector::Role;
using Cls = Defs::Cls;
using Carry = Defs::Carry;

namespace {
// One fixed tick in seconds. It is handed to the brain's methods when a test calls them by hand,
// so 60 calls stand for one second.
constexpr float DT = 1.0f / 60.0f;
}

// Follows one press from its start to its release. The brain decides tick by tick whether the
// button is held and the kit's charge is read around the world step, so each pass clears the
// button, lets _attack set it again and then steps.
TEST(AIBrainAct, HoldsReachTheWantedChargePowerTickForTick) {
    struct Row {
        Cls cls;
        float power;
    };
    for (Row r : {Row{Cls::KNIGHT, 0.2f}, Row{Cls::KNIGHT, 0.73f}, Row{Cls::KNIGHT, 1.0f},
                  Row{Cls::SCOUT, 0.5f}, Row{Cls::MAGE, 0.9f}, Row{Cls::SQUIRE, 0.35f}}) {
        // A new world for each row keeps the timers and the charge of the last class out of the
        // next measurement.
        BrainWorld bw("arena", 1, Defs::Mode::BRAWL);
        Unit* u = bw.bot(0);
        u->set_class(r.cls, false);
        auto b = bw.loose(u, Role::ATTACK);
        float reached = 0.0f;
        bool released = false;
        for (int i = 0; i < 120 && !released; ++i) {
            u->primary_held = false;
            b->attack_used = false;
            // Tick 0 starts the press and hold_t carries it on. Once hold_t has run out _attack is
            // not called again, so the button stays up and no second press can mix into the
            // result.
            if (i == 0 || b->hold_t > 0.0f) b->_attack(DT, 1.0f, r.power);
            bool charging_before = u->kit->charging;
            float ratio = u->kit->charge_ratio();
            bw.w.step();
            if (charging_before && !u->kit->charging) released = true;
            // On the releasing tick the ratio read before the step is left out; the charge after
            // the last charging step was already counted by the line below.
            if (!released) reached = std::max(reached, ratio);
            if (u->kit->charging) reached = std::max(reached, u->kit->charge_ratio());
        }
        // The charge ratio runs over this span, so a tolerance in seconds must be divided by it.
        // If the span were 1 s and the margin 0.05 s, a wish for 0.5 might reach 0.5 + 0.05 +
        // 0.0167, about 0.567. The min keeps a wish for 1.0 at full charge.
        float span = u->kit->charge_max() - ClassKit::HOLD;
        EXPECT_TRUE(released) << int(r.cls);
        EXPECT_GE(reached + 1e-4f, r.power) << int(r.cls) << " wanted " << r.power;
        EXPECT_LE(reached, std::min(1.0f, r.power + (AIBrain::CHARGE_MARGIN + DT) / span + 1e-3f))
            << int(r.cls) << " wanted " << r.power;
    }
}

// A wanted power of 0 asks for a tap. No world step runs here: the brain's own hold and gap timers
// make the whole rhythm.
TEST(AIBrainAct, TapsHoldOneTwentiethThenWaitAGapBeforeTheNextPress) {
    BrainWorld bw("arena", 1, Defs::Mode::BRAWL);
    Unit* u = bw.bot(0);
    u->set_class(Cls::KNIGHT, false);
    auto b = bw.loose(u, Role::ATTACK);
    for (int round = 0; round < 20; ++round) {
        std::vector<int> presses;
        int held = 0;
        bool was = false;
        // Forty ticks leave room for two presses even at the longest accepted gap: 3 ticks down
        // and 16 up put the second press at tick 19.
        for (int i = 0; i < 40; ++i) {
            u->primary_held = false;
            b->_attack(DT, 0.0f);
            if (u->primary_held && !was) presses.push_back(i);
            // Counts the ticks of the first press alone; later presses would add to the sum and
            // spoil the gap worked out below.
            held += u->primary_held && presses.size() == 1 ? 1 : 0;
            was = u->primary_held;
        }
        ASSERT_GE(presses.size(), 2u);
        EXPECT_EQ(held, 3) << "0.05 s at 60 ticks a second";
        // Presses at ticks 0 and 12 give a gap of 12 - 0 - 3 = 9. The limits are rounded outward
        // to whole ticks: 0.08 s is 4.8 ticks, so 4 passes, and 0.25 s is 15, so 16 passes.
        int gap = presses[1] - presses[0] - held;
        EXPECT_GE(gap, 4) << "at least 0.08 s up";
        EXPECT_LE(gap, 16) << "at most 0.25 s up";
        // Ends any hold or gap still running, so that the next round begins with a press of its
        // own and not in the middle of this one.
        b->hold_t = b->gap_t = 0.0f;
    }
}

TEST(AIBrainAct, PathDirectionIsNormalisedAndAStuckBotSidestepsAndRepaths) {
    BrainWorld bw;
    Unit* u = bw.bot(0);
    auto b = bw.loose(u, Role::ATTACK); // the world does not move it: it stays stuck
    Vec3 far = bw.spawn(1);
    // The stuck check measures from this point, so it starts where the bot really stands.
    b->stuck_pos = u->global_position();
    bool sidestepped = false;
    // Sixty calls make 1 s, which is longer than the 0.8 s (48 ticks) a bot must stand still
    // before it sidesteps.
    for (int i = 0; i < 60; ++i) {
        // Cleared first, so the length checked below comes from this call and not from the one
        // before.
        u->move_input = plat::Vec2(0.0f);
        b->_move_along(far, DT);
        EXPECT_NEAR(glm::length(u->move_input), 1.0f, 1e-3f) << i;
        if (b->sidestep_t > 0.0f) {
            sidestepped = true;
            EXPECT_LE(b->repath_t, 0.0f + AIBrain::REPATH_TIME);
        }
    }
    EXPECT_TRUE(sidestepped) << "0.8 s without moving 0.3 m starts a sidestep";
    EXPECT_FALSE(b->path.empty());
}

TEST(AIBrainAct, CarrierWalksHomeAndDelivers) {
    BrainWorld bw;
    Unit* u = bw.bot(0);
    u->set_class(Cls::KNIGHT, false);
    AIBrain* b = bw.brain(u, Role::ATTACK);
    (void)b;
    Vec3 pile = bw.m->level->stockpiles[0]->global_position();
    // gate_dir gives the side the gate faces along x, so the bot starts 12 m in front of its own
    // gate and has to walk in through it.
    Vec3 start = bw.m->level->gates[0]->center + Vec3(12.0f * float(bw.m->map->gate_dir[0]), 0.0f, 0.0f);
    MatchWorld::place(u, start);
    u->carry = Carry::LOG;
    int wood = bw.m->teams[0]->wood;
    // The closest approach serves the failure message: it tells a bot that never got near the pile
    // from one that stood beside it without delivering.
    float best = plat::flat_dist(u->global_position(), pile);
    for (int i = 0; i < 60 * 40 && u->carry != Carry::NONE; ++i) {
        bw.w.step();
        best = std::min(best, plat::flat_dist(u->global_position(), pile));
    }
    EXPECT_EQ(u->carry, Carry::NONE) << "closest " << best;
    // Empty hands alone could also mean a lost load; the risen wood count proves that the log was
    // delivered.
    EXPECT_GT(bw.m->teams[0]->wood, wood);
}

// The barricade stands 1.5 m ahead on the straight way to a goal 20 m off. With empty hands the
// bot stops and strikes it; with any of the three loads it keeps walking and leaves the attack
// button alone.
TEST(AIBrainAct, CarrierNeverFreezesAtAnEnemyBarricadeWhileOthersStrikeIt) {
    struct Row {
        Carry carry;
        bool strikes;
    };
    for (Row r :
         {Row{Carry::LOG, false}, Row{Carry::ORE, false}, Row{Carry::SHARD, false}, Row{Carry::NONE, true}}) {
        BrainWorld bw("arena", 2, Defs::Mode::BRAWL);
        Unit* u = bw.bot(0);
        u->set_class(Cls::KNIGHT, false);
        auto b = bw.loose(u, Role::ATTACK);
        Vec3 at = MatchWorld::open_spot(*bw.m->map);
        MatchWorld::place(u, at);
        auto bar = std::make_unique<Barricade>();
        bar->setup(1, at + Vec3(1.5f, 0.0f, 0.0f), 0.0f);
        bw.m->barricades.emplace_back(bw.m->add_actor(std::move(bar)));
        u->carry = r.carry;
        // The goal is set by hand to match the load, since _goal_behaviour is called directly and
        // no planning runs before it.
        b->_set_goal(at + Vec3(20.0f, 0.0f, 0.0f), r.carry == Carry::NONE ? AIBrain::Goal::PATROL : AIBrain::Goal::PILE);
        bool moved = false, struck = false;
        for (int i = 0; i < 30; ++i) {
            // All three are cleared on every pass, so a move or press seen below was made in this
            // very call.
            u->move_input = plat::Vec2(0.0f);
            u->primary_held = false;
            b->attack_used = false;
            b->_goal_behaviour(DT);
            moved = moved || glm::length(u->move_input) > 0.5f;
            struck = struck || u->primary_held;
        }
        EXPECT_EQ(struck, r.strikes) << int(r.carry);
        EXPECT_EQ(moved, !r.strikes) << int(r.carry) << " a carrier walks on";
    }
}

TEST(AIBrainAct, ACarrierHeldUpByAnEnemyBarricadeStepsAroundItsNearerEnd) {
    // The open walk from 12 m outside the gate to the stockpile takes about 4.4 s.
    struct Row {
        Carry carry;
        float offset; // of the barricade's middle across the way
    };
    for (Row r : {Row{Carry::LOG, 0.0f}, Row{Carry::LOG, 0.6f}, Row{Carry::ORE, -0.9f}}) {
        SCOPED_TRACE(testing::Message() << int(r.carry) << " " << r.offset);
        BrainWorld bw;
        Unit* u = bw.bot(0);
        u->set_class(Cls::KNIGHT, false);
        bw.brain(u, Role::ATTACK);
        const float out = float(bw.m->map->gate_dir[0]);
        Vec3 start = bw.m->level->gates[0]->center + Vec3(12.0f * out, 0.0f, 0.0f);
        MatchWorld::place(u, start);
        auto bar = std::make_unique<Barricade>();
        // The middle lies 2.5 m from the bot toward the gate, thus 9.5 m outside it. The offset is
        // subtracted from z: 0.6 shifts the barricade to -z and leaves its nearer end on the +z
        // side, while -0.9 does the reverse.
        bar->setup(1, bw.m->map->on_ground(start - Vec3(2.5f * out, 0.0f, r.offset)),
                   plat::deg_to_rad(90.0f));
        bw.m->barricades.emplace_back(bw.m->add_actor(std::move(bar)));
        u->carry = r.carry;
        int ticks = 0;
        // Counts the ticks until delivery. A bot that stays stuck ends at 1200 ticks, or 20 s, and
        // fails both checks below.
        for (; ticks < 60 * 20 && u->carry != Carry::NONE; ++ticks) bw.w.step();
        EXPECT_EQ(u->carry, Carry::NONE);
        // Against the 4.4 s of the open walk this leaves about 2.6 s for getting round the
        // barricade.
        EXPECT_LT(float(ticks) / 60.0f, 7.0f) << "at most a sidestep or two lost";
    }
}

TEST(AIBrainAct, AKickerBesideTheBallStepsBehindItAndARangedOneRunsIntoIt) {
    struct Row {
        const char* what;
        Cls cls;
        Vec3 from; // the bot's place relative to the ball; the kick goes toward +x
        bool swings;
    };
    const Row rows[] = {
        {"a knight behind the ball swings", Cls::KNIGHT, Vec3(-1.3f, 0.0f, 0.0f), true},
        {"a knight beside it steps round first", Cls::KNIGHT, Vec3(0.0f, 0.0f, 1.3f), false},
        {"a scout behind it runs into it", Cls::SCOUT, Vec3(-1.3f, 0.0f, 0.0f), false},
    };
    // The kick goes toward +x, so behind the ball means a smaller x. The world is not stepped: bot
    // and ball keep their places for all ten calls and each call answers the same situation.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BrainWorld bw("meadow", 1, Defs::Mode::BALL);
        ASSERT_NE(bw.m->ball, nullptr);
        Unit* u = bw.bot(0);
        u->set_class(r.cls, false);
        auto b = bw.loose(u, Role::ATTACK);
        Vec3 at = MatchWorld::open_spot(*bw.m->map) + Vec3(2.0f, 0.0f, 2.0f);
        bw.m->ball->set_global_position(bw.m->map->on_ground(at) + Vec3(0.0f, 0.75f, 0.0f));
        MatchWorld::place(u, at + r.from);
        b->_set_goal(at + Vec3(3.0f, 0.0f, 0.0f), AIBrain::Goal::BALL_KICK, bw.m->ball);
        bool swung = false;
        Vec3 moved(0.0f);
        for (int i = 0; i < 10; ++i) {
            u->move_input = plat::Vec2(0.0f);
            u->primary_held = false;
            b->attack_used = false;
            b->_goal_behaviour(DT);
            swung = swung || u->primary_held;
            // The y of the 2D move input is the world's z. Summing the calls gives the general
            // heading, not the chance direction of one tick.
            moved += Vec3(u->move_input.x, 0.0f, u->move_input.y);
        }
        EXPECT_EQ(swung, r.swings);
        if (!r.swings) {
            // Must stop the test here, because normalising a zero vector would give NaN and make
            // the direction checks meaningless.
            ASSERT_GT(glm::length(moved), 0.5f) << "it moves";
            Vec3 dir = glm::normalize(moved);
            // An x above 0.9 keeps the scout within about 26 degrees of the kick's direction. The
            // knight beside the ball must go back toward -x before it can swing.
            if (r.cls == Cls::SCOUT) EXPECT_GT(dir.x, 0.9f) << "into the ball, toward the kick";
            else EXPECT_LT(dir.x, -0.3f) << "round to the far side from the kick";
        }
    }
}

TEST(AIBrainAct, AGatheringTinkerCarvesTheWantedRuneAtTheForgeWhenItsTeamCanPay) {
    for (bool rich : {true, false}) {
        SCOPED_TRACE(rich ? "rich" : "poor");
        BrainWorld bw("meadow", 2, Defs::Mode::RAID);
        // Comes before bw.brain, so that idling the bots does not undo the brain this one is about
        // to get.
        bw.w.idle_bots();
        Unit* u = bw.bot(0);
        u->set_class(Cls::TINKER, false);
        bw.brain(u, Role::GATHER);
        TeamState& ts = *bw.m->teams[0];
        ts.wood = rich ? 9 : 0;
        ts.ore = rich ? 9 : 0;
        // Written straight into the director's plan: the tinker is expected to read the wish from
        // there and to have it cleared once the rune is carved.
        bw.dir(0).wanted_rune = Defs::Rune::FIRE;
        MatchWorld::place(u, bw.m->level->forges[0]->global_position() + Vec3(1.0f, 0.0f, 0.0f));
        bw.w.step(60);
        Egg* egg = bw.m->eggs[0];
        EXPECT_EQ(egg->rune, rich ? Defs::Rune::FIRE : Defs::Rune::NONE);
        EXPECT_EQ(bw.dir(0).wanted_rune, rich ? Defs::Rune::NONE : Defs::Rune::FIRE)
            << "the wish stands until the rune does";
        if (rich) {
            // The rune has to be paid for, so the wood must have dropped from its 9.
            EXPECT_LT(ts.wood, 9);
        }
    }
}

TEST(AIBrainAct, PriestTurnsToHealAnAllyBehindIt) {
    BrainWorld bw("arena", 2, Defs::Mode::BRAWL);
    Unit* priest = bw.bot(0, 0);
    Unit* ally = bw.bot(0, 1);
    priest->set_class(Cls::PRIEST, false);
    auto b = bw.loose(priest, Role::ATTACK);
    Vec3 at = MatchWorld::open_spot(*bw.m->map);
    MatchWorld::place(priest, at);
    MatchWorld::place(ally, at + Vec3(0.0f, 0.0f, -4.0f));
    // Faces +z while the ally stands 4 m away toward -z, so the priest needs a half turn before
    // its beam can point at the ally.
    priest->facing = Vec3(0.0f, 0.0f, 1.0f);
    ally->hp = ally->max_hp * 0.5f;
    bool beam = false;
    // Ends on the first tick with the button down, so the facing checked afterwards is the one at
    // which the beam began.
    for (int i = 0; i < 10 && !beam; ++i) {
        priest->primary_held = false;
        ASSERT_TRUE(b->_priest_support(DT));
        beam = priest->primary_held;
    }
    EXPECT_TRUE(beam);
    EXPECT_LT(plat::angle_between(priest->facing, Vec3(0.0f, 0.0f, -1.0f)), plat::deg_to_rad(30.0f));
}

TEST(AIBrainAct, AttackerBreachesTheClosedEnemyGateFromItsLane) {
    BrainWorld bw("meadow", 2, Defs::Mode::BRAWL);
    Gate* g = bw.m->level->gates[1];
    g->destroyed = false; // brawl opens the gates; close it again for the check
    g->hp = Gate::MAX_HP;
    Unit* u = bw.bot(0);
    u->set_class(Cls::KNIGHT, false);
    AIBrain* b = bw.brain(u, Role::ATTACK);
    Vec3 out = Vec3(float(bw.m->map->gate_dir[1]), 0.0f, 0.0f);
    MatchWorld::place(u, g->center + out * 8.0f);
    b->_set_goal(bw.spawn(1), AIBrain::Goal::PUSH);
    // think_t is the time until the next planning, so a huge value keeps the PUSH goal for the
    // whole run.
    b->think_t = 1e6f; // keep the goal
    // Stops at the first damage to the gate, which makes the position checked below the one the
    // bot struck from.
    for (int i = 0; i < 60 * 10 && g->hp >= Gate::MAX_HP; ++i) bw.w.step();
    EXPECT_LT(g->hp, Gate::MAX_HP) << "the bot strikes the gate";
    // Five lanes 0.45 m apart, from -0.9 to 0.9: a seed of 8 gives 8 % 5 = 3 and (3 - 2) * 0.45 =
    // 0.45. The cast to int comes before the subtraction because an unsigned 0 - 2 would wrap
    // round.
    float lane = float(int(u->seed_value % 5u) - 2) * 0.45f;
    Vec3 front = g->center + out * 1.6f + Vec3(0.0f, 0.0f, lane);
    EXPECT_LT(plat::flat_dist(u->global_position(), front), 1.0f);
}

TEST(AIBrainAct, ABotGetsABallOffAWallOrOutOfACornerAndOnTowardTheGoal) {
    // Meadow's ball spots where the bots once stood for minutes: the straight way to the goal runs into
    // the wall, and a touch straight at the wall or into the corner could not move the ball.
    struct Row {
        const char* what;
        Cls cls;
        Vec3 at;                       // the ball, right against the blocked cells
        std::vector<plat::Vec2i> wall; // blocked cells beside it
    };
    // The positions fit cells 2 m wide: x 20.02 and z 62.11 fall into cell 10, 31, whose
    // neighbours 9, 31 and 10, 30 are blocked. The ball thus lies 0.02 m and 0.11 m from the two
    // walls.
    const Row rows[] = {
        {"a scout in the corner of two tree rows",
         Cls::SCOUT,
         Vec3(20.02f, 0.0f, 62.11f),
         {{9, 31}, {10, 30}}},
        {"a knight in the same corner", Cls::KNIGHT, Vec3(20.02f, 0.0f, 62.11f), {{9, 31}, {10, 30}}},
        {"a mage in the corner of a plateau's rim",
         Cls::MAGE,
         Vec3(88.01f, 0.0f, 49.99f),
         {{43, 24}, {44, 25}}},
        {"a mage under the castle wall", Cls::MAGE, Vec3(24.0f, 0.0f, 52.1f), {{12, 25}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BrainWorld bw("meadow", 2, Defs::Mode::BALL);
        bw.w.idle_bots();
        // Checks the spot itself first, so that a changed map fails here and is not mistaken for a
        // bot that cannot free the ball.
        for (plat::Vec2i c : r.wall) ASSERT_TRUE(bw.m->map->is_walk_blocked(c)) << c.x << "," << c.y;
        ASSERT_FALSE(bw.m->map->is_walk_blocked(MapData::to_cell(r.at)));
        // Team 1 plays toward team 0's gate; its attacker has the higher seed (the other one gathers),
        // neither a keeper nor a catapult gunner.
        bw.bot(1, 0)->seed_value = 0;
        Unit* u = bw.bot(1, 1);
        u->seed_value = 1000;
        u->set_class(r.cls, false);
        bw.brain(u, Role::ATTACK);
        Ball& ball = *bw.m->ball;
        ball.set_global_position(bw.m->map->on_ground(r.at) + Vec3(0.0f, Ball::RADIUS, 0.0f));
        ball.pause_t = 0.0f;
        MatchWorld::place(u, r.at + Vec3(3.0f, 0.0f, 0.0f));
        const Vec3 goal = bw.m->level->gates[0]->center;
        const float start = plat::flat_dist(r.at, goal);
        // Both are extremes over the whole run, so a ball that got out or came nearer still counts
        // if it is knocked back later.
        float moved = 0.0f, nearest = start;
        for (int i = 0; i < 60 * 20 && bw.m->teams[1]->score == 0; ++i) {
            bw.w.step();
            moved = std::max(moved, plat::flat_dist(ball.global_position(), r.at));
            nearest = std::min(nearest, plat::flat_dist(ball.global_position(), goal));
        }
        EXPECT_GT(moved, 6.0f) << "the ball is got out";
        // A goal is enough by itself; otherwise the ball must at some time have been more than 6 m
        // nearer to the gate than at the start.
        EXPECT_TRUE(bw.m->teams[1]->score > 0 || nearest < start - 6.0f) << "and on toward the goal";
    }
}

TEST(AIBrainAct, ABotPressesInteractOnlyForWhatTheMatchOffersIt) {
    // A shard on the ground is offered strictly within 1.8 m: a bot a little farther walks on instead of
    // pressing a button that does nothing.
    BrainWorld bw("arena", 1, Defs::Mode::BRAWL);
    Unit* u = bw.bot(0);
    u->set_class(Cls::KNIGHT, false);
    auto b = bw.loose(u, Role::SHARD);
    Vec3 at = MatchWorld::open_spot(*bw.m->map);
    Pickup* shard = bw.m->_spawn_pickup_shard(at);
    // One distance on either side of the 1.8 m limit. The world is not stepped, so the shard still
    // lies there for the second row.
    for (float d : {1.85f, 1.7f}) {
        MatchWorld::place(u, at + Vec3(d, 0.0f, 0.0f));
        u->interact_pressed = false;
        b->_set_goal(at, AIBrain::Goal::PICKUP, shard);
        b->_act(DT);
        bool offered = bw.m->find_interaction(u).target == shard;
        EXPECT_EQ(offered, d < 1.8f) << d;
        EXPECT_EQ(u->interact_pressed, offered) << d;
        // move_input is not cleared between the rows, so at 1.7 m _act itself has to take back the
        // walking left over from 1.85 m.
        EXPECT_EQ(glm::length(u->move_input) > 0.5f, !offered) << "walks on while out of reach, at " << d;
    }
}

TEST(AIBrainAct, ARaiderInTheEnemyCastleFightsTheDefendersNearItBeforeItTakesTheEgg) {
    BrainWorld bw("meadow", 3, Defs::Mode::RAID);
    Egg* egg = bw.m->eggs[1];
    Gate* gate = bw.m->level->gates[1];
    // Points level from the egg to the gate. Raider and guard are both placed along it, which
    // keeps them on one line inside the castle.
    Vec3 in = plat::safe_normalized(plat::flat(gate->center - egg->global_position()));
    Unit* raider = bw.bot(0);
    raider->set_class(Cls::KNIGHT, false);
    Unit* guard = bw.bot(1);
    guard->set_class(Cls::KNIGHT, false);
    auto b = bw.loose(raider, Role::ATTACK);
    struct Row {
        float apart;
        bool fights;
    };
    for (Row r : {Row{6.0f, true}, Row{10.0f, false}}) {
        MatchWorld::place(raider, egg->global_position() + in * 3.0f);
        // The raider stands 3 m from the egg, so the guard is 9 m from it in the first row and 13
        // m in the second.
        MatchWorld::place(guard, raider->global_position() + in * r.apart);
        ASSERT_TRUE(bw.m->map->is_inside_castle(1, raider->global_position()));
        ASSERT_TRUE(bw.m->map->is_inside_castle(1, guard->global_position()));
        b->_set_goal(egg->global_position(), AIBrain::Goal::EGG, egg);
        // Given anew in each row. Still having it after _act means the raider fights; losing it
        // means the raider goes on to the egg.
        b->target = static_cast<Combatant*>(guard);
        b->_act(DT);
        EXPECT_EQ(b->target.get() == guard, r.fights) << r.apart << " m apart";
    }
}
