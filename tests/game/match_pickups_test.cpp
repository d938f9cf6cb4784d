/*
 * Checks what a fallen fighter leaves on the ground, what can be done with it, and how blows and
 * shots act on gates. Each test builds its own MatchWorld, gets past the countdown with play() and
 * then works on the match directly, felling fighters with 1000 damage and reading the pickups
 * list. Ticks are run only where a rule belongs to the tick, such as collecting, delivering and
 * respawning; the rest is checked straight after the call.
 */
#include "combat/projectile.h"
#include "game/match_world.h"
#include "world/altar.h"
#include "world/gate.h"
#include "world/pickup.h"

#include <gtest/gtest.h>

using plat::Vec3;

namespace {

int count_kind(const Match* m, Pickup::Kind k) {
    int n = 0;
    for (const Pickup* p : m->pickups) n += p->kind == k ? 1 : 0;
    return n;
}

} // namespace

TEST(MatchPickups, AFallenFighterLeavesItsKitShardAndSoul) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    Unit* u = m->units[1];
    u->set_class(Defs::Cls::KNIGHT, false);
    u->set_carry(Defs::Carry::SHARD);
    u->take_damage(1000.0f, m->units[2]);
    ASSERT_EQ(m->pickups.size(), 3u);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SHARD), 1);
    EXPECT_EQ(count_kind(m, Pickup::Kind::KIT), 1);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 1);
    for (const Pickup* p : m->pickups) {
        EXPECT_GE(p->net_id, 2);
        if (p->kind == Pickup::Kind::SOUL) {
            EXPECT_EQ(p->cls, 1) << "the soul names its fighter by unit index";
            EXPECT_EQ(p->team, 0);
        }
        if (p->kind == Pickup::Kind::KIT) {
            EXPECT_EQ(p->cls, int(Defs::Cls::KNIGHT));
        }
    }
    // A squire leaves no kit; its soul goes when it respawns.
    Unit* squire = m->units[3];
    // units[3] keeps the class it started with, so the kit count stays at the knight's 1 while the
    // souls go from 1 to 2.
    squire->take_damage(1000.0f, m->units[0]);
    EXPECT_EQ(count_kind(m, Pickup::Kind::KIT), 1);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 2);
    // Both fell with no tick between, so their 5 s waits end together: 300 ticks, and 2 to spare.
    w.step(int(5.0f * 60) + 2);
    EXPECT_TRUE(u->alive);
    EXPECT_TRUE(squire->alive);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 0);
}

TEST(MatchPickups, APriestRevivesAtTheSoulWithItsClass) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    Vec3 spot = MatchWorld::open_spot(*m->map);
    Unit* fallen = m->units[1];
    Unit* priest = m->player;
    fallen->set_class(Defs::Cls::SCOUT, false);
    MatchWorld::place(fallen, spot);
    fallen->take_damage(1000.0f, m->units[2]);
    Pickup* soul = nullptr;
    for (Pickup* p : m->pickups)
        if (p->kind == Pickup::Kind::SOUL) soul = p;
    ASSERT_NE(soul, nullptr);
    // Called directly with the player, whose class is never set here, so this pins what a revival
    // does and not who may begin one.
    m->revive(soul, priest);
    EXPECT_TRUE(fallen->alive);
    EXPECT_EQ(fallen->cls, Defs::Cls::SCOUT);
    EXPECT_NEAR(fallen->hp, 0.6f * fallen->max_hp, 1e-4f);
    EXPECT_LT(plat::flat_dist(fallen->global_position(), spot), 0.01f);
    EXPECT_FLOAT_EQ(priest->revive_cd, 8.0f);
    EXPECT_NEAR(priest->healing_done, 0.6f * fallen->max_hp, 1e-4f);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 0);
    EXPECT_EQ(w.services.unlocked, std::vector<std::string>{"revive"});
}

TEST(MatchPickups, SoulHarvestersCollectOneSoulATickAndScoreAtTheirAltar) {
    MatchConfig c = MatchWorld::config("arena", 2, Defs::Mode::REAPER);
    MatchWorld w(c);
    Match* m = w.match;
    w.play();
    Vec3 spot = MatchWorld::open_spot(*m->map);
    for (Unit* u : {m->units[2], m->units[3]}) {
        MatchWorld::place(u, spot + Vec3(0.5f, 0, 0));
        u->take_damage(1000.0f, nullptr);
    }
    ASSERT_EQ(count_kind(m, Pickup::Kind::SOUL), 2);
    Unit* reaper = m->units[0];
    // Both souls lie within reach at once, so the count of 1 after a tick shows the limit per tick
    // and not a matter of distance.
    MatchWorld::place(reaper, spot);
    w.step();
    EXPECT_EQ(reaper->carry, Defs::Carry::SHARD);
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 1) << "one soul a tick";
    w.step();
    EXPECT_EQ(count_kind(m, Pickup::Kind::SOUL), 1) << "a laden fighter collects none";
    // Read after the soul is in hand, so the difference below comes from the delivery alone.
    int score = m->teams[0]->score;
    MatchWorld::place(reaper, m->level->altars[0]->global_position() + Vec3(1.0f, 0, 0));
    w.step();
    EXPECT_EQ(reaper->carry, Defs::Carry::NONE);
    EXPECT_EQ(m->teams[0]->score, score + 1);
    EXPECT_EQ(reaper->shards, 1);
}

TEST(MatchPickups, MeleeBlowsAndShotsMeetTheGates) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    Gate* own = m->level->gates[0];
    Gate* enemy_gate = m->level->gates[1];
    Unit* knight = m->units[0];
    knight->set_class(Defs::Cls::KNIGHT, false);
    EXPECT_TRUE(m->strike_structures(knight, enemy_gate->center, 1.8f, 30.0f));
    EXPECT_NEAR(enemy_gate->hp, Gate::MAX_HP - 30.0f, 1e-3f);
    // Lowered by hand so that a repair has room to show.
    own->hp = 100.0f;
    EXPECT_FALSE(m->strike_structures(knight, own->center, 1.8f, 30.0f)) << "a knight cannot repair";
    Unit* tinker = m->units[1];
    tinker->set_class(Defs::Cls::TINKER, false);
    EXPECT_TRUE(m->strike_structures(tinker, own->center, 1.6f, 10.0f));
    EXPECT_GT(own->hp, 100.0f);

    auto arrow = std::make_unique<Projectile>();
    arrow->setup(Projectile::Kind::ARROW, knight, knight->global_position(), Vec3(20, 0, 0), 20.0f, 1.0f);
    // The match takes ownership of the arrow; the raw pointer stays usable here because no tick
    // runs afterwards.
    Projectile* a = m->add_actor(std::move(arrow));
    float hp = enemy_gate->hp;
    EXPECT_TRUE(m->projectile_hits_structures(a, enemy_gate->center, enemy_gate->center));
    // The arrow was set up with 20 and the gate loses 16, four fifths of it.
    EXPECT_NEAR(enemy_gate->hp, hp - 16.0f, 1e-3f);
    hp = own->hp;
    // The result tells whether the shot was stopped, not whether it did harm: here it is true with
    // the health unchanged.
    EXPECT_TRUE(m->projectile_hits_structures(a, own->center, own->center)) << "the own gate stops the shot";
    EXPECT_FLOAT_EQ(own->hp, hp);
    EXPECT_FALSE(m->projectile_hits_structures(a, Vec3(0), MatchWorld::open_spot(*m->map)));
}
