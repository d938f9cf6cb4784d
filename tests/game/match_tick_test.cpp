/*
 * Pins what the match does tick by tick: the countdown, the clock with its warning and overtime,
 * respawns, deliveries, the choice of spawn, and hitstop. A tick is 1/60 s, so the tests turn
 * seconds into steps, or write a clock or timer to just above zero so that the next few steps run
 * it out. Many tests loop over a local table and build a new world for each row, so nothing
 * carries over. The last one plays ten minutes to catch what only a long match shows.
 */
#include "ai/team_director.h"
#include "game/match_world.h"
#include "world/outpost.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;

TEST(MatchTick, CountdownBeepsThreeTimesThenPlays) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    int ticks = 0;
    // The cap of 400 ends the loop if play never starts; the countdown itself takes about 180
    // ticks, or 3 s.
    while (m->state == Match::State::INTRO && ticks < 400) {
        w.step();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 180, 1);
    EXPECT_EQ(w.services.count_sound("beep"), 3);
    EXPECT_EQ(w.services.count_sound("beep_go"), 1);
    ASSERT_GE(w.said.size(), 2u);
    EXPECT_EQ(w.said[0].text, "Azurehold versus Emberkeep – go get the egg!");
    EXPECT_TRUE(w.said[0].big);
    EXPECT_EQ(w.said[1].text, "Let's go!");
    EXPECT_EQ(w.count_said(w.said[0].text), 1);
    EXPECT_EQ(m->elapsed, 0.0f) << "the clock counts only play";
    w.step(60);
    EXPECT_NEAR(m->elapsed, 1.0f, 1e-3f);
    // The default limit is 480 s, and the 60 ticks above take 1 s off it.
    EXPECT_NEAR(m->time_left, 479.0f, 1e-3f);
}

TEST(MatchTick, MinuteWarningComesOnceAndOnlyForLongLimits) {
    struct Row {
        float limit;
        int warnings;
    };
    // The limit must be over 150 s for the warning to come: 151 gets it and 150 does not.
    for (Row r : {Row{120.0f, 0}, Row{480.0f, 1}, Row{151.0f, 1}, Row{150.0f, 0}}) {
        MatchConfig c = MatchWorld::config("meadow");
        c.time_limit = r.limit;
        MatchWorld w(c);
        w.play();
        w.match->time_left = 62.0f;
        // 240 ticks take the clock from 62 to 58 s. It passes 60 once and then stays below for 2
        // s, where a warning given each tick would be counted many times.
        w.step(240);
        EXPECT_EQ(w.services.count_sound("alarm"), r.warnings) << r.limit;
        EXPECT_NEAR(w.match->time_left, 58.0f, 1e-3f);
    }
}

TEST(MatchTick, NoTimeLimitNeverMovesTheClock) {
    MatchConfig c = MatchWorld::config("meadow");
    c.time_limit = 0.0f;
    MatchWorld w(c);
    w.play();
    w.step(600);
    // With no limit the clock stands at 0 all the time, which must not be taken for time running
    // out.
    EXPECT_EQ(w.match->time_left, 0.0f);
    EXPECT_EQ(w.match->state, Match::State::PLAYING);
}

TEST(MatchTick, TimeUpGoesToOvertimeOrEnds) {
    struct Row {
        Defs::Mode mode;
        std::array<int, 2> score;
        bool overtime;
        int winner; // once the second time-up has passed; -2: still playing after the first
    };
    // A level score brings overtime in a raid and in the ball game but ends a brawl in a draw. A
    // lead ends the match at the first time-up.
    for (Row r : {Row{Defs::Mode::RAID, {1, 1}, true, -1}, Row{Defs::Mode::BALL, {0, 0}, true, -1},
                  Row{Defs::Mode::BRAWL, {12, 12}, false, -1}, Row{Defs::Mode::RAID, {0, 2}, false, 1},
                  Row{Defs::Mode::REAPER, {3, 1}, false, 0}}) {
        MatchConfig c = MatchWorld::config(r.mode == Defs::Mode::REAPER ? "arena" : "meadow", 2, r.mode);
        MatchWorld w(c);
        Match* m = w.match;
        w.play();
        m->teams[0]->score = r.score[0];
        m->teams[1]->score = r.score[1];
        // 0.03 s is just under two ticks, so the clock runs out on the second step and the third
        // is already counted in overtime. That is why one tick is missing from OVERTIME below.
        m->time_left = 0.03f;
        w.step(3);
        EXPECT_EQ(m->overtime, r.overtime) << int(r.mode);
        if (r.overtime) {
            EXPECT_EQ(m->state, Match::State::PLAYING);
            EXPECT_NEAR(m->time_left, Match::OVERTIME - 1.0f / 60.0f, 0.02f);
            EXPECT_EQ(w.count_said(r.mode == Defs::Mode::RAID ? "Overtime! The next raid decides!"
                                                              : "Overtime! The next goal decides!"),
                      1);
            // Overtime runs out with the score still level, and this time the match ends as a
            // draw, with winner -1.
            m->time_left = 0.03f;
            w.step(3);
        }
        EXPECT_EQ(m->state, Match::State::ENDED) << int(r.mode);
        EXPECT_EQ(m->winner, r.winner) << int(r.mode);
        // The list holds exactly one entry, so the end is reported once, though steps may still
        // run after it.
        EXPECT_EQ(w.endings, std::vector<int>{r.winner});
        // The player is on team 0, so a draw plays "defeat" just as a loss does.
        EXPECT_EQ(w.services.count_sound(r.winner == 0 ? "victory" : "defeat"), 1);
        EXPECT_EQ(w.said.back().text,
                  r.winner < 0 ? std::string("Draw!") : Defs::team_name(r.winner) + " wins!");
        double t = m->elapsed;
        w.step(30);
        EXPECT_EQ(m->elapsed, t) << "nothing runs once ended";
    }
}

TEST(MatchTick, OvertimeEndsOnTheFirstLead) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    m->teams[0]->score = 1;
    m->teams[1]->score = 1;
    // Less than one tick, so the single step below reaches overtime.
    m->time_left = 0.01f;
    w.step();
    ASSERT_TRUE(m->overtime);
    // Writing the score ends nothing by itself; the match sees the lead only when an event makes
    // it check.
    m->teams[1]->score = 2;
    Unit* u = m->units[2]; // team 1
    u->set_carry(Defs::Carry::SHARD);
    m->deliver_soul(1, u); // any scoring event runs the win check
    EXPECT_EQ(m->winner, 1);
}

TEST(MatchTick, FallenFightersRespawnAfterTheirDelay) {
    struct Row {
        const char* map;
        Defs::Mode mode;
        std::array<int, 2> score;
        float delay;
    };
    // 5 s; +4 s with the gates open for good (the arena); ×0.7 for a team two behind.
    for (Row r :
         {Row{"meadow", Defs::Mode::RAID, {0, 0}, 5.0f}, Row{"meadow", Defs::Mode::RAID, {0, 2}, 3.5f},
          Row{"arena", Defs::Mode::BRAWL, {0, 0}, 9.0f}, Row{"arena", Defs::Mode::BRAWL, {1, 3}, 6.3f}}) {
        MatchWorld w(MatchWorld::config(r.map, 2, r.mode));
        Match* m = w.match;
        w.play();
        m->teams[0]->score = r.score[0];
        m->teams[1]->score = r.score[1];
        Unit* victim = m->units[1];
        Unit* killer = m->units[2];
        // Set so that the return as a squire below shows the class was lost.
        victim->set_class(Defs::Cls::KNIGHT, false);
        victim->take_damage(1000.0f, killer);
        ASSERT_FALSE(victim->alive);
        EXPECT_NEAR(victim->respawn_t, r.delay, 1e-4f) << r.map << " " << r.score[1];
        int ticks = 0;
        // The longest wait here is 9 s, or 540 ticks, so the cap of 1000 is met only if the
        // respawn never comes.
        while (!victim->alive && ticks < 1000) {
            w.step();
            ++ticks;
        }
        EXPECT_NEAR(ticks, int(std::lround(r.delay * 60)), 1) << r.map;
        EXPECT_EQ(victim->cls, Defs::Cls::SQUIRE);
        EXPECT_LT(plat::flat_dist(victim->global_position(), m->level->spawn_point(0)), 2.3f);
        bool comeback = r.score[1] - r.score[0] >= 2;
        int told = 0;
        // The message goes to the trailing team alone, once, and not at all when the gap is under
        // two.
        for (const MatchWorld::Said& s : w.said)
            if (s.text == "Comeback! Azurehold is back in the fight sooner.") {
                ++told;
                EXPECT_EQ(s.for_team, 0);
            }
        EXPECT_EQ(told, comeback ? 1 : 0);
    }
}

TEST(MatchTick, RespawnsWaitForPlay) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    Unit* victim = m->units[0];
    victim->take_damage(1000.0f, m->units[2]);
    // 170 ticks are still inside the countdown of about 180, so the timer must stand at its full 5
    // s.
    w.step(170);
    EXPECT_NEAR(victim->respawn_t, 5.0f, 1e-4f) << "not counted during the countdown";
}

TEST(MatchTick, DeliveriesAtTheStockpileAndNest) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    Unit* u = m->units[0];
    Vec3 pile = m->map->to_world(m->map->stockpile[0]);
    u->set_class(Defs::Cls::TINKER, false);
    u->set_carry(Defs::Carry::LOG);
    MatchWorld::place(u, pile + Vec3(2.5f, 0, 0));
    w.step();
    EXPECT_EQ(u->carry, Defs::Carry::LOG) << "2.4 m is the reach";
    MatchWorld::place(u, pile + Vec3(2.3f, 0, 0));
    // Read after the step out of reach, so the one log handed in from 2.3 m is all that can raise
    // it.
    int wood = m->teams[0]->wood;
    w.step();
    EXPECT_EQ(u->carry, Defs::Carry::NONE);
    EXPECT_EQ(m->teams[0]->wood, wood + 1);
    EXPECT_EQ(m->teams[0]->gathered, 1);
    EXPECT_EQ(u->gathered, 1);
    ASSERT_FALSE(w.services.texts.empty());
    EXPECT_EQ(w.services.texts.back().message, "+1 Wood");

    u->set_carry(Defs::Carry::SHARD);
    // A shard goes to the nest, not to the stockpile, and is counted in shards instead of
    // gathered.
    MatchWorld::place(u, m->map->to_world(m->map->nest[0]) + Vec3(0, 0, 2.0f));
    w.step();
    EXPECT_EQ(u->carry, Defs::Carry::NONE);
    EXPECT_EQ(u->shards, 1);
}

TEST(MatchTick, CyclingTheSpawnChoiceWithNoOutpostsStaysHome) {
    MatchWorld w(MatchWorld::config("meadow"));
    // A choice that points at no held outpost falls back to -1, which stands for home. With
    // nothing held, cycling again stays there, yet each call still plays its sound.
    w.match->player->spawn_pref = 3;
    w.match->cycle_player_spawn();
    EXPECT_EQ(w.match->player->spawn_pref, -1);
    w.match->cycle_player_spawn();
    EXPECT_EQ(w.match->player->spawn_pref, -1);
    EXPECT_EQ(w.services.count_sound("ui_move"), 2);
}

TEST(MatchTick, CyclingTheSpawnChoiceGoesThroughTheHeldOutpostsAndDropsALostOne) {
    MatchWorld w(MatchWorld::config("trinity"));
    Match* m = w.match;
    w.play();
    ASSERT_EQ(m->level->outposts.size(), 3u);
    std::vector<Outpost*>& ops = m->level->outposts;
    // Owners are written directly, so no capture has to be played and no signal is sent.
    ops[0]->owner_team = 0;
    ops[1]->owner_team = 1;
    ops[2]->owner_team = 0;
    EXPECT_EQ(m->spawnable_outposts(0), (std::vector<Outpost*>{ops[0], ops[2]}));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        m->cycle_player_spawn();
        seen.push_back(m->player->spawn_pref);
    }
    // The choice holds an outpost's own index, not its place among the held ones: the second held
    // outpost gives 2. Outpost 1 is skipped, and after the last comes home.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, -1, 0}));

    m->player->spawn_pref = 2;
    // The owner changes before the signal, so whoever listens to the loss already sees the outpost
    // as the enemy's.
    ops[2]->owner_team = 1;
    ops[2]->lost.emit(ops[2], 0);
    EXPECT_EQ(m->player->spawn_pref, -1) << "a lost outpost is no longer the choice";
    EXPECT_EQ(m->spawnable_outposts(0), std::vector<Outpost*>{ops[0]});
    m->cycle_player_spawn();
    m->cycle_player_spawn();
    EXPECT_EQ(m->player->spawn_pref, -1) << "the castle and outpost 0 only";
}

TEST(MatchTick, AFighterRespawnsAtItsHeldOutpostWithItsClassOrAtHomeAsASquire) {
    struct Row {
        bool bot;
        bool held;
        bool enemy_near;
        bool at_outpost;
    };
    // An outpost serves as the spawn only if the team holds it and no enemy stands near. The last
    // row reaches the same outpost through a bot.
    for (Row r : {Row{false, true, false, true}, Row{false, false, false, false},
                  Row{false, true, true, false}, Row{true, true, false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "bot " << r.bot << " held " << r.held << " enemy " << r.enemy_near);
        MatchWorld w(MatchWorld::config("meadow", 2));
        Match* m = w.match;
        w.play();
        // The bots must not walk about, or one could stray to the outpost and change the case
        // being tested.
        w.idle_bots();
        Outpost* op = m->level->outposts.at(0);
        op->owner_team = r.held ? 0 : 1;
        Unit* fighter = m->player;
        if (r.bot)
            for (Unit* u : m->units)
                if (u->team == 0 && !u->is_player) fighter = u;
        Unit* enemy = nullptr;
        for (Unit* u : m->units)
            if (u->team == 1) enemy = u;
        // 2 m from the outpost is near enough to close it to the spawn; otherwise the enemy waits
        // at its own castle.
        MatchWorld::place(enemy, r.enemy_near ? op->global_position() + Vec3(2.0f, 0.0f, 0.0f)
                                              : m->level->spawn_point(1));
        fighter->set_class(Defs::Cls::KNIGHT, false);
        fighter->spawn_pref = op->index;
        fighter->take_damage(1000.0f, enemy);
        ASSERT_FALSE(fighter->alive);
        if (r.bot) {
            // The director sends an attacker to the outpost nearest the enemy gate that beats home.
            TeamDirector& d = *m->teams[0]->director;
            // The other roles are dropped so that the fighter is surely an attacker, the role for
            // which the director gives an outpost.
            d.roles.clear();
            d.roles.emplace_back(fighter, TeamDirector::Role::ATTACK);
            ASSERT_EQ(d.spawn_outpost(fighter), op) << "the director picks this outpost";
        }
        // Half a tick of waiting is left, so the next step brings the fighter back whatever the
        // usual delay is.
        fighter->respawn_t = 1.0f / 120.0f;
        w.step();
        ASSERT_TRUE(fighter->alive);
        const float from_outpost = plat::flat_dist(fighter->global_position(), op->global_position());
        if (r.at_outpost) {
            EXPECT_LT(from_outpost, Outpost::RADIUS + 1.0f);
            // The class is kept only at an outpost; a return home makes the knight a squire again.
            EXPECT_EQ(fighter->cls, Defs::Cls::KNIGHT);
        } else {
            EXPECT_LT(plat::flat_dist(fighter->global_position(), m->level->spawn_point(0)), 2.3f);
            EXPECT_EQ(fighter->cls, Defs::Cls::SQUIRE);
        }
    }
}

TEST(MatchTick, HitstopRunsOnRealTimeAndOnlyWithADisplayOffline) {
    struct Row {
        bool display;
        bool lan;
        bool slowed;
    };
    for (Row r : {Row{false, false, false}, Row{true, true, false}, Row{true, false, true}}) {
        // The false holds back the build, so the display and LAN flags can be set before build()
        // makes the match.
        MatchWorld w(MatchWorld::config("meadow"), false);
        w.services.no_display = !r.display;
        w.services.lan = r.lan;
        w.services.host = r.lan;
        w.build(MatchWorld::config("meadow"));
        w.play();
        w.match->hitstop(0.1f);
        EXPECT_EQ(w.tree.slow_motion() < 1.0, r.slowed);
        EXPECT_EQ(w.tree.time_scale(), 1.0) << "a hitstop never changes what a tick counts";
        if (!r.slowed) continue;
        // The ticks come less often but each keeps its delta, so the rules count the same time.
        const double before = w.match->elapsed;
        // Six ticks count the full 0.1 s of the hitstop in match time, but no real time passes in
        // them, so it must still be running after.
        w.step(6);
        EXPECT_NEAR(w.match->elapsed - before, 6.0 / 60.0, 1e-9);
        // It ends after 0.1 s of real time, however few ticks ran meanwhile.
        w.tree.run_frame(0.05);
        EXPECT_LT(w.tree.slow_motion(), 1.0);
        // 0.05 s and 0.06 s of real time make 0.11 s, just past the 0.1 s asked for.
        w.tree.run_frame(0.06);
        EXPECT_EQ(w.tree.slow_motion(), 1.0);
    }
}

TEST(MatchTick, TenMinutesOfSevenIdleFightersASideRunClean) {
    MatchConfig c = MatchWorld::config("trinity", 7);
    // Without a limit the clock cannot end the match before the ten minutes are over.
    c.time_limit = 0.0f;
    MatchWorld w(c);
    w.idle_bots();
    Match* m = w.match;
    w.play();
    // Every minute someone falls, so deaths and respawns run too.
    for (int minute = 0; minute < 10; ++minute) {
        // With 21 fighters the victims are 0, 2, 4 and so on up to 18. The killer is seven places
        // further, in another team, and wraps round to the start from minute 7 on.
        Unit* victim = m->units[size_t(minute * 2 % 21)];
        Unit* killer = m->units[size_t((minute * 2 + 7) % 21)];
        victim->take_damage(1000.0f, killer);
        // A whole minute follows each fall, the last one too, which leaves time for the respawn
        // before everyone is expected alive.
        w.step(60 * 60);
    }
    EXPECT_NEAR(m->elapsed, 600.0f, 0.05f);
    EXPECT_EQ(m->state, Match::State::PLAYING);
    for (Unit* u : m->units) {
        EXPECT_TRUE(u->alive);
        Vec3 p = u->global_position();
        // A position that is not finite would spread through later sums, so it is looked for
        // before the cell is worked out from it.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_FALSE(m->map->is_walk_blocked(MapData::to_cell(p)));
    }
}
