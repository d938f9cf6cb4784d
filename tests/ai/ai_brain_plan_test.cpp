/*
 * Checks the planning side of AIBrain: which goal, target and waiting time a bot picks from its
 * role, class, load and the state of the match. A test sets the scene by writing straight into
 * units, teams, gates, racks and the director's plan, lets the brain plan with think, and reads
 * goal_kind, goal, goal_obj or target back. Some tests call a single step instead, such as
 * _pick_target, on_damaged or _unreachable. Since the brain reads the scene when it plans,
 * everything has to be in place before that call.
 */
#include "ai/brain_world.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "world/gate.h"
#include "world/nest.h"
#include "world/outpost.h"
#include "world/shrine.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using plat::Vec3;
using Role = TeamDirector::Role;
using Cls = Defs::Cls;
using Carry = Defs::Carry;
using Goal = AIBrain::Goal;

TEST(AIBrainPlan, GoalFollowsRoleClassAndLoad) {
    struct Row {
        const char* name;
        Defs::Mode mode;
        Role role;
        Cls cls;
        Carry carry;
        Goal kind;
    };
    // A load goes before the role: an attacker with a log walks home. The same Carry::SHARD leads
    // to the nest in a raid but to SOUL_HOME in reaper mode, so the mode counts as well.
    const Row rows[] = {
        {"log home", Defs::Mode::RAID, Role::ATTACK, Cls::KNIGHT, Carry::LOG, Goal::PILE},
        {"ore home", Defs::Mode::RAID, Role::GATHER, Cls::TINKER, Carry::ORE, Goal::PILE},
        {"shard to nest", Defs::Mode::RAID, Role::SHARD, Cls::SCOUT, Carry::SHARD, Goal::NEST},
        {"soul to altar", Defs::Mode::REAPER, Role::ATTACK, Cls::MAGE, Carry::SHARD, Goal::SOUL_HOME},
        {"squire takes a class", Defs::Mode::RAID, Role::ATTACK, Cls::SQUIRE, Carry::NONE, Goal::RACK},
        {"gatherer fetches its kit", Defs::Mode::RAID, Role::GATHER, Cls::KNIGHT, Carry::NONE, Goal::RACK},
        {"tinker gathers", Defs::Mode::RAID, Role::GATHER, Cls::TINKER, Carry::NONE, Goal::GATHER},
        {"defender patrols", Defs::Mode::RAID, Role::DEFEND, Cls::KNIGHT, Carry::NONE, Goal::PATROL},
        {"attacker waits", Defs::Mode::RAID, Role::ATTACK, Cls::KNIGHT, Carry::NONE, Goal::RALLY},
        {"brawler pushes", Defs::Mode::BRAWL, Role::ATTACK, Cls::KNIGHT, Carry::NONE, Goal::PUSH},
        {"shard bot to shrine", Defs::Mode::RAID, Role::SHARD, Cls::SCOUT, Carry::NONE, Goal::SHRINE},
    };
    for (const Row& r : rows) {
        // Each row gets its own match, so no goal, target or team state of an earlier row can sway
        // the next choice.
        BrainWorld bw("meadow", 3, r.mode);
        Unit* u = bw.bot(0);
        u->set_class(r.cls, false);
        u->carry = r.carry;
        u->seed_value = 1; // not one of the catapult crew
        MatchWorld::place(u, bw.spawn(0));
        TeamState& ts = *bw.m->teams[0];
        // Empty stores, no assault and a fixed rally point give the rows the same team state,
        // leaving mode, role, class and load to make the difference.
        ts.wood = 0;
        ts.ore = 0;
        bw.dir(0).assault = false;
        bw.dir(0).rally_point =
            bw.m->level->gates[1]->center + Vec3(9.0f * float(bw.m->map->gate_dir[1]), 0, 0);
        // The shrines are charged in the shrine row alone; elsewhere a charged one might draw the
        // bot away from the expected goal.
        for (Shrine* s : bw.m->level->shrines) s->charged = r.kind == Goal::SHRINE;
        AIBrain* b = bw.brain(u, r.role);
        bw.think(b);
        EXPECT_EQ(b->goal_kind, r.kind) << r.name;
        // Goals lie on the plane y = 0, whatever the height of the ground or the object they stand
        // for.
        EXPECT_EQ(b->goal.y, 0.0f) << r.name;
    }
}

TEST(AIBrainPlan, AGatheringTinkerRepairsItsBrokenGateButNeverOneOpenedForGood) {
    struct Row {
        Defs::Mode mode;
        Goal kind;
    };
    for (Row r : {Row{Defs::Mode::RAID, Goal::REPAIR}, Row{Defs::Mode::BALL, Goal::GATHER}}) {
        BrainWorld bw("meadow", 3, r.mode);
        Unit* u = bw.bot(0);
        u->set_class(Cls::TINKER, false);
        MatchWorld::place(u, bw.spawn(0));
        // Sends the enemies back to their own spawn, so that none near the gate can disturb the
        // choice between repairing and gathering.
        for (Unit* o : bw.m->units)
            if (o->team != 0) MatchWorld::place(o, bw.spawn(1));
        bw.m->teams[0]->wood = 5;
        Gate* g = bw.m->level->gates[0];
        // In the raid the gate is left at 30% of its health and is worth a repair. A gate that is
        // open for good keeps its state, and the tinker must go gathering although the team has
        // wood.
        if (!g->permanent_open) g->hp = 0.3f * Gate::MAX_HP;
        AIBrain* b = bw.brain(u, Role::GATHER);
        bw.think(b);
        EXPECT_EQ(b->goal_kind, r.kind) << int(r.mode);
    }
}

TEST(AIBrainPlan, CarriersHeadForTheirOwnStructures) {
    BrainWorld bw;
    // A bot of team 1 is used on purpose: a brain that took the structures at index 0 whatever its
    // team would pass with a bot of team 0.
    Unit* u = bw.bot(1);
    u->set_class(Cls::KNIGHT, false);
    AIBrain* b = bw.brain(u, Role::ATTACK);
    u->carry = Carry::ORE;
    bw.think(b);
    Vec3 pile = bw.m->level->stockpiles[1]->global_position();
    EXPECT_LT(plat::flat_dist(b->goal, pile), 0.01f);
    // The load is swapped on the same brain, so the second planning must also drop the pile it had
    // chosen before.
    u->carry = Carry::SHARD;
    bw.think(b);
    EXPECT_LT(plat::flat_dist(b->goal, bw.m->level->nests[1]->global_position()), 0.01f);
}

TEST(AIBrainPlan, SquireFallsBackToAnotherRackButNeverToTheTinkersAndAClassedGathererDoesNotCycle) {
    BrainWorld bw;
    Unit* u = bw.bot(0);
    MatchWorld::place(u, bw.spawn(0));
    AIBrain* b = bw.brain(u, Role::ATTACK);
    b->desired_class = Cls::KNIGHT;
    // With the wanted rack empty the squire has to choose another one that has stock.
    bw.m->team_rack(0, Cls::KNIGHT)->stock = 0;
    // Clears the roles the director has given out and enters this bot's again, so that it plans as
    // an attacker.
    bw.dir(0).roles.clear();
    bw.set_role(u, Role::ATTACK);
    // desired_class is asked of the director only while the goal is not a rack: pin it for the check.
    b->goal_kind = Goal::RACK;
    bw.think(b);
    ASSERT_EQ(b->goal_kind, Goal::RACK);
    // The goal object is held by a general type; the cast shows that it is a rack and gives access
    // to its class and stock.
    auto* rack = dynamic_cast<WeaponRack*>(b->goal_obj.get());
    ASSERT_NE(rack, nullptr);
    EXPECT_NE(rack->cls, Cls::KNIGHT);
    EXPECT_NE(rack->cls, Cls::TINKER);
    EXPECT_GT(rack->stock, 0);

    // A gatherer with a class whose tinker rack is empty keeps its class instead of fetching another.
    bw.m->team_rack(0, Cls::TINKER)->stock = 0;
    // The scout now has a role that wants a tinker's kit but no such kit to take. Falling back to
    // other racks, as the squire does, would have it swap classes again and again.
    u->set_class(Cls::SCOUT, false);
    bw.set_role(u, Role::GATHER);
    bw.think(b);
    EXPECT_NE(b->goal_kind, Goal::RACK);
    // One kit in stock is enough to change the decision.
    bw.m->team_rack(0, Cls::TINKER)->stock = 1;
    bw.think(b);
    EXPECT_EQ(b->goal_kind, Goal::RACK);
    EXPECT_EQ(dynamic_cast<WeaponRack*>(b->goal_obj.get())->cls, Cls::TINKER);
}

TEST(AIBrainPlan, DefenderHuntsOnlyIntrudersAndCaptureBotsHoldTheirStandPoint) {
    BrainWorld bw("trinity", 3, Defs::Mode::BRAWL);
    Unit* def = bw.bot(0);
    def->set_class(Cls::KNIGHT, false);
    AIBrain* b = bw.brain(def, Role::DEFEND);
    Unit* enemy = bw.bot(1);
    // An enemy just outside the own castle, far from the gate: ignored.
    Vec3 nest = bw.m->level->nests[0]->global_position();
    MatchWorld::place(def, nest);
    // The defender stands at its nest, so the enemy is 30 m away here and 1.5 m away in the second
    // half, where it must become the target.
    MatchWorld::place(enemy, nest + Vec3(0.0f, 0.0f, 30.0f));
    bw.think(b);
    EXPECT_FALSE(b->target);
    MatchWorld::place(enemy, nest + Vec3(1.5f, 0.0f, 0.0f));
    bw.think(b);
    EXPECT_EQ(b->goal_kind, Goal::GUARD);
    EXPECT_EQ(b->target.get(), enemy);

    Unit* cap = bw.bot(0, 1);
    cap->set_class(Cls::KNIGHT, false);
    AIBrain* cb = bw.brain(cap, Role::CAPTURE);
    Outpost* o = bw.m->level->outposts[0];
    // Assigns the outpost by hand; a capturing bot looks up its own entry here.
    bw.dir(0).capture_target = {{cap, plat::Weak<Outpost>(o)}};
    bw.think(cb);
    ASSERT_EQ(cb->goal_kind, Goal::HOLD);
    EXPECT_EQ(cb->goal_obj.get(), o);
    // The seed picks a fixed stand point, which spreads several bots over the outpost: seed 7 with
    // 3 points gives 7 % 3 = 1, the second point.
    size_t i = size_t(cap->seed_value % uint32_t(o->stand_points.size()));
    EXPECT_LT(plat::flat_dist(cb->goal, o->stand_points[i]), 0.01f);
}

TEST(AIBrainPlan, TargetChoicePrefersWoundedAndIgnoresCloakedAndHiddenEnemies) {
    BrainWorld bw("arena", 3, Defs::Mode::BRAWL);
    Unit* u = bw.bot(0);
    u->set_class(Cls::KNIGHT, false);
    AIBrain* b = bw.brain(u, Role::ATTACK);
    Vec3 at = MatchWorld::open_spot(*bw.m->map);
    MatchWorld::place(u, at);
    Unit* near = bw.bot(1, 0);
    Unit* hurt = bw.bot(1, 1);
    Unit* far = bw.bot(1, 2);
    MatchWorld::place(near, at + Vec3(2.0f, 0, 0));
    MatchWorld::place(hurt, at + Vec3(0, 0, 3.0f));
    // At 40 m it lies well outside the search radius of 12 m passed below and is no candidate at
    // all.
    MatchWorld::place(far, at + Vec3(40.0f, 0, 0));
    hurt->hp = hurt->max_hp * 0.1f; // 3 - 2.7 = 0.3 beats 2
    // The lowest score wins. The near one scores its 2 m; the hurt one has lost 90% of its health,
    // which takes 2.7 off its 3 m.
    b->_pick_target(12.0f);
    EXPECT_EQ(b->target.get(), hurt);
    // A newly chosen target is not attacked at once: the full reaction time of the skill has to
    // pass first.
    EXPECT_FLOAT_EQ(b->reaction_t, b->skill.react);
    hurt->cloak_t = 5.0f;
    // Drops the old target, so that the second choice starts from nothing and cannot just hold on
    // to the wounded one.
    b->target.reset();
    b->_pick_target(12.0f);
    EXPECT_EQ(b->target.get(), near) << "a cloaked fighter 3 m away is no candidate";
    // The aim error may fall to either side, hence the absolute value; skill.aim is in degrees
    // while the error is in radians.
    EXPECT_LE(std::abs(b->aim_error), plat::deg_to_rad(b->skill.aim));
}

TEST(AIBrainPlan, HitWithoutATargetTurnsOnTheAttackerExceptAGatherer) {
    BrainWorld bw;
    Unit* u = bw.bot(0);
    Unit* src = bw.bot(1);
    AIBrain* b = bw.brain(u, Role::ATTACK);
    // Written into the brain itself, because no planning runs in this test that could bring the
    // role over from the director.
    b->role = Role::ATTACK;
    b->on_damaged(src);
    EXPECT_EQ(b->target.get(), src);
    // Being hit shortens the reaction to half of what a target found by looking around costs.
    EXPECT_FLOAT_EQ(b->reaction_t, b->skill.react * 0.5f);
    // Without this the target from the first hit would remain and the check on the gatherer would
    // fail.
    b->target.reset();
    b->role = Role::GATHER;
    b->on_damaged(src);
    EXPECT_FALSE(b->target);
}

// Each planning sets a new waiting time, so twenty of them sample the range. Both ranges are 0.1 s
// wide and do not overlap: a hard bot at its slowest, 0.28 s, still plans sooner than an easy one
// at its quickest, 0.35 s.
TEST(AIBrainPlan, PlanningIntervalFollowsTheSkill) {
    for (auto [diff, lo, hi] : {std::tuple{Defs::Difficulty::HARD, 0.18f, 0.28f},
                                std::tuple{Defs::Difficulty::EASY, 0.35f, 0.45f}}) {
        BrainWorld bw;
        Unit* u = bw.bot(0);
        AIBrain* b = bw.brain(u, Role::DEFEND, diff);
        for (int i = 0; i < 20; ++i) {
            bw.think(b);
            EXPECT_GE(b->think_t, lo - 1e-4f);
            EXPECT_LE(b->think_t, hi + 1e-4f);
        }
    }
}

// In a ball match one fighter of a team plays the ball while its team-mates wait ahead of it, each in
// its own lane; a team keeps a goal only when it is big enough to spare a fighter, and then only one.
TEST(AIBrainPlan, OneFighterPlaysTheBallTheOthersWaitAheadAndBigTeamsKeepOneGoal) {
    for (int team_size : {3, 6}) {
        SCOPED_TRACE(team_size);
        BrainWorld bw("meadow", team_size, Defs::Mode::BALL);
        ASSERT_NE(bw.m->ball, nullptr);
        const Vec3 ball = bw.m->ball->global_position();
        const Vec3 enemy_goal = bw.m->level->gates[1]->center, own_goal = bw.m->level->gates[0]->center;
        const Vec3 back = plat::safe_normalized(plat::flat(own_goal - ball));
        std::vector<AIBrain*> brains;
        for (int i = 0; i < team_size; ++i) {
            Unit* u = bw.bot(0, i);
            u->set_class(Cls::KNIGHT, false);
            // Seeds 1, 5, 9, ...: each one a keeper by its seed; lanes 1, 2, 0, ...
            u->seed_value = uint32_t(1 + 4 * i);
            // Lines the team up behind the ball toward its own goal, at 5, 7.5, 10 m and so on,
            // each moved to the nearest walkable cell. The first is the closest to the ball.
            MatchWorld::place(u, bw.m->map->to_world(bw.m->map->nearest_walkable(
                                     MapData::to_cell(ball + back * (5.0f + 2.5f * float(i))))));
            brains.push_back(bw.brain(u, Role::ATTACK));
        }
        for (int t = 1; t < team_size; ++t) MatchWorld::place(bw.bot(1, t), bw.spawn(1));
        std::map<Goal, int> kinds;
        std::vector<float> lanes;
        // Planning starts after all team-mates have their places, seeds and brains, because who
        // plays the ball depends on the others as well.
        for (AIBrain* b : brains) {
            bw.think(b);
            ++kinds[b->goal_kind];
            if (b->goal_kind == Goal::BALL_SUPPORT) {
                Vec3 g = plat::safe_normalized(plat::flat(enemy_goal - ball));
                // The dot product with the unit vector toward the enemy goal is the distance ahead
                // of the ball, so a supporter must wait more than 5 m in front.
                EXPECT_GT(glm::dot(plat::flat(b->goal - ball), g), 5.0f) << "ahead of the ball";
                // The y of the cross product is the signed distance sideways from the line to the
                // goal: the two sides get opposite signs.
                lanes.push_back(glm::cross(g, plat::flat(b->goal - ball)).y);
            }
        }
        const int keepers = team_size >= AIBrain::KEEPER_TEAM ? 1 : 0;
        EXPECT_EQ(kinds[Goal::GUARD], keepers);
        // The three kinds are stages of the same job and are added up. A kind that nobody chose
        // reads as 0, since the map creates a missing entry with that value.
        EXPECT_EQ(kinds[Goal::BALL] + kinds[Goal::BALL_BEHIND] + kinds[Goal::BALL_KICK], 1) << "one plays the ball";
        // Whoever neither plays the ball nor keeps the goal supports: with three fighters and no
        // keeper that makes 3 - 1 - 0 = 2.
        EXPECT_EQ(kinds[Goal::BALL_SUPPORT], team_size - 1 - keepers);
        std::sort(lanes.begin(), lanes.end());
        // A spread needs at least two supporters; after sorting, the outermost lanes are the first
        // and the last.
        if (lanes.size() >= 2) {
            EXPECT_GT(lanes.back() - lanes.front(), 4.0f) << "spread across the way";
        }
    }
}

TEST(AIBrainPlan, AThiefWaitsBesideAStrongGateAndHelpsBreakABatteredOne) {
    BrainWorld bw("meadow", 4, Defs::Mode::RAID);
    Gate* gate = bw.m->level->gates[1];
    Unit* u = bw.bot(0);
    u->set_class(Cls::SCOUT, false);
    AIBrain* b = bw.brain(u, Role::THIEF);
    MatchWorld::place(u, bw.dir(0).rally_point);
    struct Row {
        float strength;
        AIBrain::Goal goal;
    };
    // The change lies between 55% and 45% of the gate's health. One brain goes through all rows,
    // so the last one also shows it giving up the rally goal it held.
    for (Row r : {Row{1.0f, AIBrain::Goal::RALLY}, Row{0.55f, AIBrain::Goal::RALLY}, Row{0.45f, AIBrain::Goal::EGG}}) {
        gate->hp = Gate::MAX_HP * r.strength;
        bw.think(b);
        EXPECT_EQ(b->goal_kind, r.goal) << "gate at " << r.strength;
    }
}

TEST(AIBrainPlan, AShooterFightsADefenderBehindAClosedGateThatItHasInRangeAndSight) {
    BrainWorld bw("meadow", 2, Defs::Mode::RAID);
    Gate* gate = bw.m->level->gates[1];
    Vec3 out = Vec3(float(bw.m->map->gate_dir[1]), 0.0f, 0.0f);
    Unit* u = bw.bot(0);
    Unit* guard = bw.bot(1);
    auto b = bw.loose(u, Role::ATTACK);
    // The bot is 6 m outside and the guard 3 m inside, which makes 9 m between them with the gate
    // in the middle.
    MatchWorld::place(u, gate->center + out * 6.0f);
    MatchWorld::place(guard, gate->center - out * 3.0f);
    // These three conditions make the case: the gate bars the way, the guard is inside, and a shot
    // can still pass. Without them the rows below would test something else.
    ASSERT_TRUE(gate->is_blocking());
    ASSERT_TRUE(bw.m->map->is_inside_castle(1, guard->global_position()));
    ASSERT_TRUE(bw.m->map->shot_clear(u->center(), guard->center()));
    struct Row {
        Cls cls;
        bool reachable;
    };
    // Only the class changes here: both shooters can hit the guard over 9 m, while the knight
    // would have to get through the closed gate.
    for (Row r : {Row{Cls::SCOUT, true}, Row{Cls::MAGE, true}, Row{Cls::KNIGHT, false}}) {
        u->set_class(r.cls, false);
        EXPECT_EQ(!b->_unreachable(guard), r.reachable) << int(r.cls);
    }
    // Out of the scout's range it is out of reach again.
    u->set_class(Cls::SCOUT, false);
    // Now 14 + 3 = 17 m lie between them, so a clear line of sight alone does not make the guard
    // reachable.
    MatchWorld::place(u, gate->center + out * 14.0f);
    EXPECT_TRUE(b->_unreachable(guard));
}
