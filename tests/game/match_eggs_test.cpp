/*
 * Follows the eggs through a match: lying in the nest, stolen, dropped, brought home, captured and
 * hatched into a whelp, with one test of ball mode at the end. The tests set energy, runes and
 * positions directly. Calls such as take, drop and take_damage act at once, while deliveries,
 * returns, captures and hatching need a tick to notice where things stand. An egg and its carrier
 * refer to each other, so tests of letting go look at both. What players are told is read from the
 * recorded lines, sounds, music and unlocks.
 */
#include "objective/objective_world.h"

#include "combat/projectile.h"
#include "game/announcer.h"
#include "objective/ball.h"
#include "platform/core/format.h"
#include "world/barricade.h"
#include "world/gate.h"
#include "world/resource_field.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;
using Carry = Defs::Carry;
using Rune = Defs::Rune;
using State = Egg::State;

namespace {

constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr Vec3 Z{0.0f, 0.0f, 1.0f};

// Counts the lines with this text that were addressed to exactly this team. A line for everyone
// carries -1, so it is not counted for team 0 or 1.
int count_containing(const MatchWorld& w, const std::string& part, int for_team) {
    int n = 0;
    for (const auto& s : w.said)
        n += s.text.find(part) != std::string::npos && s.for_team == for_team ? 1 : 0;
    return n;
}

} // namespace

TEST(MatchEggs, EachTeamsEggLiesInItsNestWithItsStartEnergyAndRune) {
    MatchConfig c = MatchWorld::config("trinity", 1);
    // The teams get different values, so that an egg reading another team's entry would show.
    c.start_energy = {30.0f, 0.0f, 55.0f};
    c.start_runes = {Rune::NONE, Rune::FIRE, Rune::NONE};
    EggWorld w(c);
    Match* m = w.match;
    ASSERT_EQ(m->eggs.size(), 3u);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        Egg* e = w.egg(t);
        EXPECT_EQ(e->team, t);
        EXPECT_EQ(e->state, State::HOME);
        EXPECT_LT(glm::length(e->global_position() - w.nest(t)), 1e-4f);
        EXPECT_FLOAT_EQ(e->energy, c.start_energy[size_t(t)]);
        EXPECT_EQ(e->rune, c.start_runes[size_t(t)]);
    }
    EXPECT_EQ(m->level->forges[1]->rune(), Rune::FIRE) << "the forge shows the start rune";
    EXPECT_EQ(m->ball, nullptr) << "no ball outside ball mode";
    EXPECT_FLOAT_EQ(m->energy_rate, 1.0f);
}

TEST(MatchEggs, DemoEggsFillTwoAndAHalfTimesAsFast) {
    for (bool demo : {false, true}) {
        MatchConfig c = demo ? MatchConfig::demo_config() : MatchWorld::config("meadow");
        // Both configs are put on the same map and mode, so that the two rates can be compared.
        c.map_id = "meadow";
        c.mode = Defs::Mode::RAID;
        EggWorld w(c);
        w.play();
        Egg* e = w.egg(0);
        e->energy = 0.0f;
        // 60 ticks are one second, so a normal egg gains PASSIVE_GAIN once and a demo egg 2.5
        // times that.
        w.step(60);
        EXPECT_NEAR(e->energy, Egg::PASSIVE_GAIN * (demo ? 2.5f : 1.0f), 1e-3f) << demo;
    }
}

TEST(MatchEggs, TheftDropAndReturnAreToldAndTheMusicFollows) {
    EggWorld w;
    w.play();
    Egg* e = w.egg(1);
    Unit* thief = w.unit(0);
    Unit* owner = w.unit(2);
    // Emptied so that the last entry read below can only come from the theft.
    w.services.music.clear();
    e->take(thief);
    EXPECT_EQ(count_containing(w, "has been stolen", 1), 1) << "the owners hear the alarm";
    EXPECT_EQ(count_containing(w, Defs::egg_name(1), 0), 1) << "the thieves cheer";
    EXPECT_GT(w.services.count_sound("alarm"), 0);
    // The alarm sounds at the theft itself, but the music is given half a second and a tick to
    // follow.
    w.step(31);
    ASSERT_FALSE(w.services.music.empty());
    EXPECT_EQ(w.services.music.back(), "tension");

    // The thief falls: the egg drops where it stood and the drop is told to everyone.
    const Vec3 at = thief->global_position();
    thief->take_damage(5000.0f, owner);
    EXPECT_EQ(e->state, State::DROPPED);
    EXPECT_EQ(thief->carry, Carry::NONE);
    EXPECT_EQ(thief->egg, nullptr);
    EXPECT_LT(plat::flat_dist(e->global_position(), at), 0.01f);
    EXPECT_TRUE(w.has("dropped 1"));
    EXPECT_EQ(w.said.back().for_team, -1);

    // An owner walking over it brings it home, and that is told with its name.
    size_t before = w.said.size();
    // A step of 0.5 from the egg is near enough for an owner to return it on the next tick.
    MatchWorld::place(owner, e->global_position() + 0.5f * X);
    w.step();
    EXPECT_EQ(e->state, State::HOME);
    ASSERT_GT(w.said.size(), before);
    EXPECT_NE(w.said.back().text.find(owner->display_name), std::string::npos);
    w.step(31);
    EXPECT_EQ(w.services.music.back(), "battle");

    // Picked up again from the ground by an enemy: no alarm.
    e->drop(w.field());
    int alarms = w.services.count_sound("alarm");
    // Unit 1 is on the thief's team, so the tick makes it pick the egg up. Only a theft from the
    // nest raises the alarm.
    MatchWorld::place(w.unit(1), e->global_position());
    w.step();
    EXPECT_EQ(e->state, State::CARRIED);
    EXPECT_EQ(w.services.count_sound("alarm"), alarms);
}

// Death, a polymorph and a shove all clear the egg's carrier and the thief's carry within the
// call, with no tick between. The first two leave the egg where the thief stood.
TEST(MatchEggs, EveryWayOfLettingGoDropsTheEgg) {
    enum Way { DEATH, CHICKEN, SHOVE };
    for (Way way : {DEATH, CHICKEN, SHOVE}) {
        SCOPED_TRACE(int(way));
        EggWorld w;
        w.play();
        Egg* e = w.egg(1);
        Unit* thief = w.unit(0);
        e->take(thief);
        const Vec3 at = thief->global_position();
        Vec3 expect = at;
        if (way == DEATH) thief->take_damage(5000.0f, nullptr);
        if (way == CHICKEN) thief->polymorph(3.0f);
        if (way == SHOVE) {
            w.match->knock_loose(thief, Z);
            // A shove throws the egg 2.5 along its direction, and it stuns the thief as well.
            expect = at + 2.5f * Z;
            EXPECT_GT(thief->stun_t, 0.0f);
        }
        EXPECT_EQ(e->state, State::DROPPED);
        EXPECT_EQ(e->carrier, nullptr);
        EXPECT_EQ(thief->carry, Carry::NONE);
        EXPECT_LT(plat::flat_dist(e->global_position(), expect), 0.01f);
    }
}

TEST(MatchEggs, TheCarrierIsSlowedAndTheEggsEnergyFlowsHalfToItsTeam) {
    EggWorld w;
    w.play();
    Egg* stolen = w.egg(1);
    Egg* own = w.egg(0);
    Unit* thief = w.unit(0);
    const float free_speed = thief->move_speed();
    stolen->energy = 100.0f;
    own->energy = 10.0f;
    stolen->take(thief);
    // The load weighs by its energy: a full 100 leaves 0.68 of the speed and an empty egg 0.95.
    // The speed is worked out on each call, so a change of energy shows without a tick.
    EXPECT_NEAR(thief->move_speed(), free_speed * 0.68f, 1e-4f);
    stolen->energy = 0.0f;
    EXPECT_NEAR(thief->move_speed(), free_speed * 0.95f, 1e-4f);

    stolen->energy = 50.0f;
    w.step(60);
    // Over one second the stolen egg loses SIPHON and has no passive gain while carried. The
    // thief's egg gets half of that on top of its own passive gain; the other half is lost.
    EXPECT_NEAR(stolen->energy, 50.0f - Egg::SIPHON, 1e-3f);
    EXPECT_NEAR(own->energy, 10.0f + 0.5f * Egg::SIPHON + Egg::PASSIVE_GAIN, 1e-3f);
}

TEST(MatchEggs, AShardAtTheNestFeedsTheEggUnlessItSleeps) {
    for (bool dormant : {false, true}) {
        EggWorld w;
        w.play();
        Egg* e = w.egg(0);
        Unit* u = w.unit(0);
        e->energy = 10.0f;
        // A sleeping egg stays at 10 instead of rising to 35, but the shard is still used up,
        // counted and announced.
        if (dormant) e->dormant = 5.0f;
        u->set_carry(Carry::SHARD);
        MatchWorld::place(u, w.match->level->nests[0]->global_position() + 2.5f * X);
        w.step();
        EXPECT_EQ(u->carry, Carry::NONE);
        EXPECT_EQ(u->shards, 1);
        // The margin leaves room for the passive gain of the one tick.
        EXPECT_NEAR(e->energy, dormant ? 10.0f : 35.0f, 0.02f) << dormant;
        EXPECT_EQ(w.services.texts.empty() ? "" : w.services.texts.back().message, "+25 Energy");
        EXPECT_EQ(w.count_said("Shard delivered! Energy +25"), 1) << "the player delivered it";
    }
}

TEST(MatchEggs, OnlyTheRaidingTeamMayTakeAnEggOnThreeTeams) {
    EggWorld w(1, Defs::Mode::RAID, "trinity");
    // One fighter a team and three eggs make nine pairs. A fighter's own egg is refused just like
    // that of the third team.
    for (int egg = 0; egg < 3; ++egg)
        for (Unit* u : w.match->units) {
            SCOPED_TRACE(testing::Message() << "egg " << egg << ", fighter of team " << u->team);
            EXPECT_EQ(w.egg(egg)->can_take(u), w.match->other(u->team) == egg);
        }
}

TEST(MatchEggs, ACaptureScoresMovesEnergyShattersTheRuneAndCanWin) {
    for (bool whelp_out : {false, true}) {
        SCOPED_TRACE(whelp_out);
        MatchConfig c = MatchWorld::config("meadow", 3);
        c.captures_to_win = 2;
        EggWorld w(c);
        Match* m = w.match;
        w.play();
        Egg* stolen = w.egg(1);
        Egg* own = w.egg(0);
        Unit* thief = w.unit(0); // the player
        Unit* near_bot = w.unit(1);
        Unit* far_bot = w.unit(2);
        stolen->energy = 10.0f;
        stolen->set_rune(int(Rune::FIRE));
        own->energy = 30.0f;
        if (whelp_out) {
            // Filling the egg and stepping once brings the whelp out and leaves the egg empty, so
            // own_before is about 0 in this case.
            own->energy = Defs::MAX_ENERGY;
            w.step();
            ASSERT_TRUE(own->dragon);
        }
        const float own_before = own->energy;
        const Vec3 a = w.altar(0);
        // Points from the altar towards the open field, so that the distances below are laid out
        // on that side.
        const Vec3 dir = plat::safe_normalized(plat::flat(w.field() - a));
        MatchWorld::place(thief, a + dir * 2.5f);
        MatchWorld::place(near_bot, a + dir * 5.0f);
        MatchWorld::place(far_bot, a + dir * 20.0f);
        stolen->take(thief);
        // Cleared after the take, so that a flare found below belongs to the capture.
        w.services.captured.clear();
        MatchWorld::place(thief, a + dir * 2.3f);
        const size_t said_before = w.said.size();
        w.step();
        EXPECT_EQ(m->teams[0]->score, 1);
        EXPECT_EQ(thief->captures, 1);
        EXPECT_EQ(stolen->state, State::HOME);
        EXPECT_EQ(thief->carry, Carry::NONE);
        EXPECT_FLOAT_EQ(stolen->energy, 0.0f) << "10 energy, less 25, not below 0";
        EXPECT_EQ(stolen->rune, Rune::NONE);
        // A capturing egg with its whelp out takes nothing.
        EXPECT_NEAR(own->energy, whelp_out ? 0.0f : own_before + 20.0f, 0.05f);
        EXPECT_EQ(w.services.ducks, std::vector<float>{2.0f});
        EXPECT_GT(m->level->altars[0]->flare_amount(), 0.0f);
        bool flare = false;
        for (const plat::Array& ev : w.services.captured)
            flare = flare || (ev[0].as_string() == "flare" && ev[1].as_int() == 0);
        EXPECT_TRUE(flare);
        EXPECT_TRUE(std::count(w.services.unlocked.begin(), w.services.unlocked.end(), "first_capture"));
        EXPECT_TRUE(w.said.back().big);
        EXPECT_NE(w.said.back().text.find(Defs::egg_name(1)), std::string::npos);
        int stray = 0;
        // An egg going home is normally told to everyone with a small line, which would drown the
        // big one. Only lines from the capture on are looked at.
        for (size_t i = said_before; i < w.said.size(); ++i)
            stray += !w.said[i].big && w.said[i].for_team == -1 ? 1 : 0;
        EXPECT_EQ(stray, 0) << "going home after a capture is not announced";

        // The bots close by cheer after 0.3 to 1.2 s of game time; the far one does not.
        w.tree.step_frame(0.25);
        EXPECT_NE(near_bot->pose, Unit::Pose::EMOTE);
        w.tree.step_frame(1.0);
        EXPECT_EQ(near_bot->pose, Unit::Pose::EMOTE);
        EXPECT_NE(far_bot->pose, Unit::Pose::EMOTE);

        // The second capture reaches the target.
        EXPECT_EQ(m->state, Match::State::PLAYING);
        MatchWorld::place(thief, a + dir * 2.3f);
        stolen->take(thief);
        w.step();
        EXPECT_EQ(m->teams[0]->score, 2);
        EXPECT_EQ(m->state, Match::State::ENDED);
        EXPECT_EQ(m->winner, 0);
    }
}

TEST(MatchEggs, AWhelpHatchesHuntsTheThiefAndDiesInABlastWithoutACrash) {
    EggWorld w(3);
    Match* m = w.match;
    w.play();
    Egg* e = w.egg(0);
    e->energy = Defs::MAX_ENERGY;
    w.step();
    ASSERT_EQ(m->dragons.size(), 1u);
    Dragon* d = m->dragons[0];
    EXPECT_EQ(e->dragon.get(), d);
    EXPECT_GE(d->net_id, 2);
    // With three a side this is 240 + 75 = 315.
    EXPECT_FLOAT_EQ(d->max_hp, 240.0f + 25.0f * 3.0f);
    ASSERT_EQ(m->combatants().size(), m->units.size() + 1);
    EXPECT_EQ(m->combatants().back(), d);
    EXPECT_TRUE(w.said.back().big);
    EXPECT_NE(w.said.back().text.find(Defs::egg_name(0)), std::string::npos);
    EXPECT_TRUE(std::count(w.services.unlocked.begin(), w.services.unlocked.end(), "hatch"));

    // The intro runs out on the host: then it hunts whoever steals its egg, wherever it is.
    Unit* thief = w.unit(3);
    d->take_damage(40.0f, thief);
    EXPECT_FLOAT_EQ(d->hp, d->max_hp) << "untouchable while hatching";
    // Damage is ignored until the intro is over, so the hunt and the blast have to wait for it.
    w.step(EggWorld::ticks(Dragon::INTRO_T) + 1);
    EXPECT_FALSE(d->in_intro());
    MatchWorld::place(thief, e->global_position() + X);
    e->take(thief);
    MatchWorld::place(thief, w.field());
    // The whelp picks its target at intervals, so a whole one has to pass before it is sure to
    // have seen the theft.
    w.step(EggWorld::ticks(Dragon::THINK_EVERY) + 1);
    EXPECT_EQ(d->target.get(), thief);
    const float far = plat::flat_dist(d->global_position(), thief->global_position());
    w.step(30);
    // 30 ticks are half a second, so the whelp closes in at more than 6 a second.
    EXPECT_LT(plat::flat_dist(d->global_position(), thief->global_position()), far - 3.0f);

    // An enemy bomb kills it among two of its team mates; the list it walks loses the whelp midway.
    Unit* bomber = w.unit(4);
    const Vec3 c = d->global_position();
    for (int i : {0, 1}) MatchWorld::place(w.unit(i), c + 0.5f * float(i + 1) * X);
    // The blast frees the whelp and d dangles after it, so from there on this handle is asked
    // instead.
    plat::Weak<Dragon> weak(d);
    Egg* rival_egg = w.egg(1);
    rival_egg->energy = 40.0f;
    const int team_kills = m->teams[1]->kills;
    m->explode(c, 2.6f, 5000.0f, bomber, 3.0f);
    EXPECT_FALSE(weak);
    EXPECT_TRUE(m->dragons.empty());
    EXPECT_EQ(m->combatants().size(), m->units.size());
    EXPECT_FALSE(e->dragon);
    EXPECT_FLOAT_EQ(e->dormant, Egg::DORMANT_TIME);
    EXPECT_NEAR(rival_egg->energy, 60.0f, 0.01f);
    EXPECT_FALSE(w.unit(0)->alive);
    EXPECT_FALSE(w.unit(1)->alive);
    EXPECT_GE(bomber->kills, 3) << "the whelp and the two fighters";
    // The bomber is credited with all three, its team with the two fighters only.
    EXPECT_EQ(m->teams[1]->kills, team_kills + 2) << "a whelp is no team kill";
    EXPECT_TRUE(w.said.back().big);
    EXPECT_NE(w.said.back().text.find(Announcer::who(bomber)), std::string::npos);
    EXPECT_NE(w.said.back().text.find("+20"), std::string::npos);
    w.step(3);
}

TEST(MatchEggs, AWhelpSlainByThePlayerOrByNobodyAndOneThatGoesHome) {
    enum Way { PLAYER, NOBODY, EXPIRES };
    for (Way way : {PLAYER, NOBODY, EXPIRES}) {
        SCOPED_TRACE(int(way));
        EggWorld w;
        Match* m = w.match;
        w.play();
        w.egg(1)->energy = Defs::MAX_ENERGY;
        w.step();
        ASSERT_EQ(m->dragons.size(), 1u);
        Dragon* d = m->dragons[0];
        // Damage during the intro would be ignored, and the kill below needs it to count.
        w.step(EggWorld::ticks(Dragon::INTRO_T) + 1);
        // Emptied after the wait, as the egg gains energy in those ticks and the reward is read as
        // an exact 20.
        w.egg(0)->energy = 0.0f;
        if (way == EXPIRES) {
            // Shorter than a tick of about 0.0167 s, so the next step sends the whelp home.
            d->life = 0.01f;
            w.step();
            EXPECT_EQ(count_containing(w, "returns into its egg", -1), 1);
            EXPECT_LT(w.egg(0)->energy, 0.01f) << "no reward";
        } else {
            d->take_damage(5000.0f, way == PLAYER ? m->player : nullptr);
            // The reward goes to the other team's egg even when nobody struck the blow; the line
            // then names the slayer as ?.
            EXPECT_NEAR(w.egg(0)->energy, 20.0f, 1e-3f);
            EXPECT_TRUE(w.said.back().big);
            EXPECT_NE(w.said.back().text.find(way == PLAYER ? "You" : "?"), std::string::npos);
            const bool slayer =
                std::count(w.services.unlocked.begin(), w.services.unlocked.end(), "dragon_slayer");
            EXPECT_EQ(slayer, way == PLAYER);
            EXPECT_EQ(w.services.stats.size(), way == PLAYER ? 1u : 0u);
            EXPECT_EQ(m->player->kills, way == PLAYER ? 1 : 0);
        }
        EXPECT_TRUE(m->dragons.empty());
        EXPECT_FLOAT_EQ(w.egg(1)->dormant, Egg::DORMANT_TIME);
    }
}

TEST(MatchEggs, TheBallStartsInTheMiddleAndAKickIntoAGateMouthScores) {
    MatchConfig c = MatchWorld::config("meadow", 2, Defs::Mode::BALL);
    // In ball mode goals count towards this number, so a single one ends the match.
    c.captures_to_win = 1;
    EggWorld w(c);
    Match* m = w.match;
    ASSERT_NE(m->ball, nullptr);
    Ball* ball = m->ball;
    const MapData& map = *m->map;
    const Vec3 middle = map.to_world(map.nearest_walkable({map.width / 2, map.height / 2}));
    EXPECT_LT(plat::flat_dist(ball->home, middle), 1e-4f);
    EXPECT_FLOAT_EQ(ball->pause_t, 1.0f);
    w.play();
    // One second and a tick, to run out the pause during which the ball cannot be kicked.
    w.step(61);

    // Team 1's gate: the goal is team 0's.
    const Vec3 mouth = m->level->gates[1]->center;
    Unit* striker = w.unit(0);
    const Vec3 dir = plat::safe_normalized(plat::flat(mouth - middle));
    // The ball lies 3 short of the mouth on the side of the middle, raised by its radius to rest
    // on the ground. The striker stands 1 behind it, so the kick goes straight in.
    ball->set_global_position(map.on_ground(mouth - 3.0f * dir) + Vec3(0.0f, Ball::RADIUS, 0.0f));
    MatchWorld::place(striker, ball->global_position() - 1.0f * dir);
    m->kick_ball(striker, dir, 1.0f, 20.0f);
    // A kick sends the ball off at 16 a second, so 20 ticks cover up to 5.3, enough for the 3 to
    // the mouth.
    w.step(20);
    EXPECT_EQ(m->teams[0]->score, 1);
    EXPECT_EQ(m->teams[1]->score, 0);
    EXPECT_EQ(w.count_said(plat::format("GOAL for %s!", Defs::team_name(0))), 1);
    EXPECT_LT(plat::flat_dist(ball->global_position(), ball->home), 1e-3f);
    EXPECT_GT(ball->pause_t, 2.0f);
    EXPECT_EQ(m->state, Match::State::ENDED);
    EXPECT_EQ(m->winner, 0);
}
