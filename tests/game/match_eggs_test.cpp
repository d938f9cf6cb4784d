#include "objective/objective_world.h"

#include "combat/projectile.h"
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

int count_containing(const MatchWorld& w, const std::string& part, int for_team) {
    int n = 0;
    for (const auto& s : w.said)
        n += s.text.find(part) != std::string::npos && s.for_team == for_team ? 1 : 0;
    return n;
}

} // namespace

TEST(MatchEggs, EachTeamsEggLiesInItsNestWithItsStartEnergyAndRune) {
    MatchConfig c = MatchWorld::config("trinity", 1);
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
        c.map_id = "meadow";
        c.mode = Defs::Mode::RAID;
        EggWorld w(c);
        w.play();
        Egg* e = w.egg(0);
        e->energy = 0.0f;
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
    w.services.music.clear();
    e->take(thief);
    EXPECT_EQ(count_containing(w, "has been stolen", 1), 1) << "the owners hear the alarm";
    EXPECT_EQ(count_containing(w, Defs::egg_name(1), 0), 1) << "the thieves cheer";
    EXPECT_GT(w.services.count_sound("alarm"), 0);
    w.step(31);
    ASSERT_FALSE(w.services.music.empty());
    EXPECT_EQ(w.services.music.back(), "tension");

    // The thief falls: the egg drops where it stood and the drop is told to everyone.
    const Vec3 at = thief->global_position();
    thief->take_damage(5000.0f, owner);
    EXPECT_EQ(e->state, State::DROPPED);
    EXPECT_EQ(thief->carry, Carry::NONE);
    EXPECT_EQ(thief->egg, nullptr);
    EXPECT_LT(Defs::flat_dist(e->global_position(), at), 0.01f);
    EXPECT_TRUE(w.has("dropped 1"));
    EXPECT_EQ(w.said.back().for_team, -1);

    // An owner walking over it brings it home, and that is told with its name.
    size_t before = w.said.size();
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
    MatchWorld::place(w.unit(1), e->global_position());
    w.step();
    EXPECT_EQ(e->state, State::CARRIED);
    EXPECT_EQ(w.services.count_sound("alarm"), alarms);
}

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
            expect = at + 2.5f * Z;
            EXPECT_GT(thief->stun_t, 0.0f);
        }
        EXPECT_EQ(e->state, State::DROPPED);
        EXPECT_EQ(e->carrier, nullptr);
        EXPECT_EQ(thief->carry, Carry::NONE);
        EXPECT_LT(Defs::flat_dist(e->global_position(), expect), 0.01f);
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
    EXPECT_NEAR(thief->move_speed(), free_speed * 0.68f, 1e-4f);
    stolen->energy = 0.0f;
    EXPECT_NEAR(thief->move_speed(), free_speed * 0.95f, 1e-4f);

    stolen->energy = 50.0f;
    w.step(60);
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
        if (dormant) e->dormant = 5.0f;
        u->set_carry(Carry::SHARD);
        MatchWorld::place(u, w.match->level->nests[0]->global_position() + 2.5f * X);
        w.step();
        EXPECT_EQ(u->carry, Carry::NONE);
        EXPECT_EQ(u->shards, 1);
        EXPECT_NEAR(e->energy, dormant ? 10.0f : 35.0f, 0.02f) << dormant;
        EXPECT_EQ(w.services.texts.empty() ? "" : w.services.texts.back().message, "+25 Energy");
        EXPECT_EQ(w.count_said("Shard delivered! Energy +25"), 1) << "the player delivered it";
    }
}
