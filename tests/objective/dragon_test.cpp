/*
 * Hatches a dragon in a small simulated match and checks its life from egg to expiry or death, its
 * choice of target, its breath, its revealing of enemies, its damage feedback and its network row.
 * Each test fills an egg and steps once to get the dragon, and those that need it awake then step
 * past the intro, during which it can neither be hurt nor reveal anyone. Timers are pinned by
 * stepping to just short of a limit, checking, and then stepping over it. Fighters are placed by
 * hand between steps, so distances are known exactly when a rule is tested.
 */
#include "objective_world.h"

#include "art/mats.h"
#include "platform/core/node_snapshot.h"
#include "platform/scene/mesh_instance_3d.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;
using Rune = Defs::Rune;

namespace {

constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr Vec3 Z{0.0f, 0.0f, 1.0f};

// A full egg hatches on the next tick. If none did, this records a failed check and returns null
// instead of calling back() on an empty list, so callers must assert the pointer before using it.
Dragon* hatch(EggWorld& w, int team) {
    w.egg(team)->energy = Defs::MAX_ENERGY;
    w.step();
    EXPECT_FALSE(w.match->dragons.empty());
    return w.match->dragons.empty() ? nullptr : w.match->dragons.back();
}

// The mesh parts under a node that wear the white flash, and all of them.
std::pair<int, int> flashed_parts(const plat::Node* n) {
    // The first number counts flashing parts and the second all mesh parts, summed over the whole
    // subtree. Flash is recognised by comparing with the one shared material, so a look-alike
    // material would not count.
    std::pair<int, int> r{0, 0};
    if (auto* mi = dynamic_cast<const plat::MeshInstance3D*>(n)) {
        r.second += 1;
        r.first += mi->material_override() == Mats::flash() ? 1 : 0;
    }
    for (const plat::Node* c : n->children()) {
        auto s = flashed_parts(c);
        r.first += s.first;
        r.second += s.second;
    }
    return r;
}

// Goes one tick beyond the intro's length, on top of the tick hatch() has already spent, so
// rounding cannot leave the dragon inside it.
void past_intro(EggWorld& w) {
    w.step(EggWorld::ticks(Dragon::INTRO_T) + 1);
}

} // namespace

TEST(Dragon, HatchesGrowsThroughItsIntroLivesAndReturnsIntoItsEgg) {
    EggWorld w;
    Dragon* d = hatch(w, 0);
    ASSERT_TRUE(d);
    plat::Weak<Dragon> weak(d);
    Egg* e = w.egg(0);
    EXPECT_EQ(e->dragon.get(), d);
    EXPECT_EQ(d->team, 0);
    EXPECT_EQ(d->element, Rune::FROST);
    // 240 plus two times 25 gives 290, the health that the blow further down is taken from.
    EXPECT_FLOAT_EQ(d->max_hp, 240.0f + 25.0f * 2.0f);
    EXPECT_TRUE(d->is_flying());
    EXPECT_EQ(d->display_name, "Dragon whelp");

    // The intro: still, small and rising, and unhurt by anything.
    const Vec3 start = d->global_position();
    Unit* bot = w.unit(2);
    d->take_damage(50.0f, bot);
    EXPECT_FLOAT_EQ(d->hp, d->max_hp);
    // With the tick spent in hatch(), this stops just before the intro ends, and the two ticks
    // stepped below cross the boundary.
    w.step(EggWorld::ticks(Dragon::INTRO_T) - 2);
    EXPECT_TRUE(d->in_intro());
    // The model must be strictly between a quarter of 1.35, about 0.34, and 1.35 itself: growing,
    // but not yet grown.
    EXPECT_LT(d->model()->scale().x, 1.35f);
    EXPECT_GT(d->model()->scale().x, 1.35f * 0.25f);
    EXPECT_EQ(d->global_position(), start);
    // The life clock stands still during the intro, so the full LIFE is still ahead.
    EXPECT_NEAR(d->life, Dragon::LIFE, 1e-5f);
    w.step(2);
    // The intro's clock runs on the host: the whelp is now open to blows.
    EXPECT_FALSE(d->in_intro());
    d->take_damage(50.0f, bot);
    // 50 times 0.9 is 45, which takes 290 down to 245.
    EXPECT_NEAR(d->hp, d->max_hp - 50.0f * 0.9f, 1e-3f); // an enemy bot at NORMAL

    w.step(EggWorld::ticks(Dragon::LIFE) - 3);
    EXPECT_TRUE(d->alive);
    EXPECT_FALSE(w.has("expired"));
    w.step(2);
    EXPECT_TRUE(w.has("expired"));
    // The egg and the match let go of the dragon in the tick it expires, while the weak pointer is
    // checked only after one more step.
    EXPECT_FALSE(e->dragon);
    EXPECT_TRUE(w.match->dragons.empty());
    EXPECT_FLOAT_EQ(e->dormant, Egg::DORMANT_TIME);
    w.step();
    EXPECT_FALSE(weak);

    // Dormant for 15 s: no gain from anywhere, then it fills again.
    e->add_energy(25.0f);
    w.step(EggWorld::ticks(Egg::DORMANT_TIME) - 2);
    EXPECT_FLOAT_EQ(e->energy, 0.0f);
    w.step(60);
    EXPECT_GT(e->energy, 0.0f);
    EXPECT_LT(e->energy, 0.5f);
}

TEST(Dragon, ChoosesWhatToDoInOrder) {
    enum Case { THIEF, INTRUDER, ESCORT, NEAR_ENEMY, NOTHING };
    for (Case c : {THIEF, INTRUDER, ESCORT, NEAR_ENEMY, NOTHING}) {
        SCOPED_TRACE(int(c));
        EggWorld w;
        Dragon* d = hatch(w, 0);
        ASSERT_TRUE(d);
        const Vec3 f = w.field();
        Unit* thief = w.unit(2);
        Unit* intruder = w.unit(3);
        Unit* carrier = w.unit(1);
        if (c == THIEF) {
            // The intruder near the nest is there as a rival choice, so this case also proves that
            // a thief comes first.
            w.egg(0)->take(thief); // the thief stands on the far field
            MatchWorld::place(intruder, w.nest(0) + 3.0f * X);
        }
        if (c == INTRUDER) MatchWorld::place(intruder, w.nest(0) + 5.0f * X);
        if (c == ESCORT) {
            MatchWorld::place(carrier, f + 6.0f * Z);
            w.egg(1)->take(carrier);
            carrier->facing = X;
        }
        if (c == NEAR_ENEMY || c == NOTHING) d->set_global_position(f + Vec3(4.0f, 0.0f, 4.0f));
        // Units 2 and 3 go 4 m and 6 m from their own nest, which leaves the dragon on the field
        // with no target.
        if (c == NOTHING)
            for (int i : {2, 3}) MatchWorld::place(w.unit(i), w.nest(1) + Vec3(0.0f, 0.0f, 2.0f * float(i)));
        past_intro(w);
        // A whole thinking interval after the intro makes sure the intent read below comes from a
        // decision made with the dragon awake.
        w.step(EggWorld::ticks(Dragon::THINK_EVERY) + 1);
        switch (c) {
        case THIEF:
            EXPECT_EQ(d->target.get(), thief);
            EXPECT_EQ(d->intent, "hunts the thief!");
            break;
        case INTRUDER:
            EXPECT_EQ(d->target.get(), intruder);
            EXPECT_EQ(d->intent, "guards the nest");
            break;
        case ESCORT:
            EXPECT_EQ(d->intent, "escorts the carrier");
            // The carrier faces X, so the spot 2 m behind it is its position minus 2 X.
            EXPECT_LT(glm::length(d->goal() - (carrier->global_position() - 2.0f * X)), 0.05f);
            break;
        case NEAR_ENEMY:
            EXPECT_TRUE(d->target && d->target->team == 1);
            EXPECT_EQ(d->intent, "attacks");
            break;
        case NOTHING: {
            EXPECT_FALSE(d->target);
            EXPECT_EQ(d->intent, "seeks foes");
            // The goal is the own fighter nearest the enemy nest.
            Unit* best = plat::flat_dist(w.unit(0)->global_position(), w.nest(1)) <
                                 plat::flat_dist(w.unit(1)->global_position(), w.nest(1))
                             ? w.unit(0)
                             : w.unit(1);
            EXPECT_LT(glm::length(d->goal() - best->global_position()), 0.01f);
            break;
        }
        }
    }
}

TEST(Dragon, ItsBreathFillsAConeAlongItsFacing) {
    EggWorld w(4);
    Dragon* d = hatch(w, 0);
    ASSERT_TRUE(d);
    past_intro(w);
    const Vec3 base = w.match->map->on_ground(w.field());
    d->set_global_position(base);
    d->set_facing(Z);
    struct Row {
        float dist;
        float deg;
        bool hit;
    };
    // The rows bracket the cone: reach ends between 5.9 and 6.1 m, and the half angle lies between
    // 20 and 30 degrees. At 0.4 m a victim is hit even straight behind.
    const std::vector<Row> rows = {
        {5.9f, 20.0f, true}, {6.1f, 0.0f, false}, {5.0f, 30.0f, false}, {0.4f, 180.0f, true}};
    std::vector<Unit*> victims;
    for (size_t i = 0; i < rows.size(); ++i) {
        Unit* u = w.unit(int(4 + i));
        const float a = plat::deg_to_rad(rows[i].deg);
        // Zero degrees lies along Z, the way the dragon faces. At 5.9 m and 20 degrees the victim
        // stands about 2.0 m to the side and 5.5 m ahead.
        MatchWorld::place(u, base + rows[i].dist * Vec3(std::sin(a), 0.0f, std::cos(a)));
        victims.push_back(u);
    }
    Unit* ally = w.unit(1);
    MatchWorld::place(ally, base + 3.0f * Z);
    // No tick runs between placing and breathing, so nobody has moved from the distances in the
    // table.
    d->breathe();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << rows[i].dist << " m, " << rows[i].deg << " deg");
        EXPECT_EQ(victims[i]->hp < victims[i]->max_hp, rows[i].hit);
        if (rows[i].hit) {
            EXPECT_GT(victims[i]->chill, 0); // frost chills
        }
    }
    EXPECT_FLOAT_EQ(ally->hp, ally->max_hp);
}

TEST(Dragon, RevealsEnemiesWithinFourteenMetres) {
    EggWorld w;
    Dragon* d = hatch(w, 0);
    ASSERT_TRUE(d);
    const Vec3 base = w.match->map->on_ground(w.field());
    d->set_global_position(base);
    MatchWorld::place(w.unit(2), base + 13.5f * X);
    MatchWorld::place(w.unit(3), base - 14.6f * X);
    // Unit 2 is already in range here, so only the intro keeps it hidden; three more ticks end
    // that.
    w.step(EggWorld::ticks(Dragon::INTRO_T) - 2);
    EXPECT_LE(w.unit(2)->revealed, 0.0f); // not during the intro
    w.step(3);
    EXPECT_GT(w.unit(2)->revealed, 0.0f);
    EXPECT_LE(w.unit(3)->revealed, 0.0f);
    EXPECT_LE(w.unit(1)->revealed, 0.0f);
}

TEST(Dragon, SlainInsideABlastWithoutACrash) {
    for (bool with_killer : {true, false}) {
        SCOPED_TRACE(with_killer);
        EggWorld w;
        Dragon* d = hatch(w, 0);
        ASSERT_TRUE(d);
        past_intro(w);
        plat::Weak<Dragon> weak(d);
        Unit* bomber = w.unit(2);
        // The dragon comes first in the list, so it dies while two fighters are still to be
        // visited, and the walk must go on to reach all three.
        std::vector<Combatant*> blast = {d, w.unit(0), w.unit(1)};
        int walked = 0;
        plat::for_each_alive(blast, [&](Combatant* c) {
            ++walked;
            // 2000 is far above the dragon's 290 health, so one blow kills. A null attacker must
            // work too and gives the plain message without a name.
            c->take_damage(2000.0f, with_killer ? bomber : nullptr);
        });
        EXPECT_EQ(walked, 3);
        EXPECT_TRUE(w.has(with_killer ? "slain by " + bomber->display_name : "slain"));
        EXPECT_FALSE(weak); // queued for freeing
        EXPECT_FALSE(w.egg(0)->dragon);
        EXPECT_FLOAT_EQ(w.egg(0)->dormant, Egg::DORMANT_TIME);
        // A second blast right after the death must cope with a dragon that is no longer in play.
        w.match->explode(w.unit(0)->global_position(), 3.0f, 50.0f, bomber, 1.0f);
        w.step(3);
        EXPECT_TRUE(w.match->dragons.empty());
    }
}

TEST(Dragon, DamageNumbersFollowTheOption) {
    for (bool on : {true, false}) {
        EggWorld w;
        w.services.show_numbers = on;
        Dragon* d = hatch(w, 0);
        ASSERT_TRUE(d);
        past_intro(w);
        // Clears texts left from hatching and the intro, so the count below belongs to the two
        // blows alone.
        w.services.texts.clear();
        d->take_damage(20.0f, w.unit(2)); // an enemy bot: 18 at NORMAL
        d->take_damage(20.0f, w.unit(1)); // friendly fire does nothing
        ASSERT_EQ(w.services.texts.size(), on ? 1u : 0u);
        if (on) {
            EXPECT_EQ(w.services.texts[0].message, "18");
        }
        // The flash does not depend on the numbers option, so it is checked in both rounds.
        EXPECT_TRUE(d->flashing());
        auto [lit, all] = flashed_parts(d->model());
        EXPECT_EQ(all, 4); // body, tail and two wings
        EXPECT_EQ(lit, all);
        w.step(6);
        EXPECT_FALSE(d->flashing());
        EXPECT_EQ(flashed_parts(d->model()).first, 0);
    }
}

TEST(Dragon, RowsRoundTripAndBadRowsChangeNothing) {
    EggWorld w;
    Dragon* d = hatch(w, 1);
    ASSERT_TRUE(d);
    d->net_id = 7;
    d->intent = "greift an";
    plat::Array row = d->net_state();
    ASSERT_EQ(row.size(), size_t(Dragon::ROW_SIZE));
    EXPECT_EQ(row[2].as_int(), int64_t(Rune::FIRE));

    Dragon* c = w.match->add_actor(std::make_unique<Dragon>());
    // An unknown element falls back to FROST and a NaN health to the base 240; the valid call
    // after it takes both values as given.
    c->setup_net(w.egg(1), 99, std::nanf(""));
    EXPECT_EQ(c->element, Rune::FROST);
    EXPECT_FLOAT_EQ(c->max_hp, 240.0f);
    c->setup_net(w.egg(1), int(Rune::WIND), 300.0f);
    EXPECT_EQ(c->element, Rune::WIND);
    EXPECT_FLOAT_EQ(c->hp, 300.0f);

    // Health drops from 300 to 100, and that fall alone makes the client's copy flash. Control
    // characters are stripped from the text.
    row[5] = plat::Value(100.0);
    row[7] = plat::Value(std::string("greift\n an\x01"));
    c->net_apply(row);
    EXPECT_FLOAT_EQ(c->hp, 100.0f);
    EXPECT_TRUE(c->flashing());
    EXPECT_EQ(c->intent, "greift an");
    std::string long_intent;
    // Each letter takes two bytes, so the limit has to count letters: a cut by bytes would keep
    // half as many, or split one.
    for (size_t i = 0; i < 2 * Dragon::MAX_INTENT; ++i) long_intent += "ü";
    row[7] = plat::Value(long_intent);
    c->net_apply(row);
    EXPECT_EQ(c->intent, long_intent.substr(0, 2 * Dragon::MAX_INTENT)); // whole letters, two bytes each
    row[7] = plat::Value(std::string("greift an"));
    for (size_t i : {3u, 4u, 5u, 8u}) {
        plat::Array bad = row;
        bad[i] = plat::Value(std::nanf(""));
        // Puts a valid health of 1 beside the bad value, so a row applied in part would show up as
        // 1 instead of 100. When the health itself is the bad entry, its NaN stays.
        bad[5] = i == 5 ? bad[5] : plat::Value(1.0);
        c->net_apply(bad);
        EXPECT_FLOAT_EQ(c->hp, 100.0f) << i;
    }
    c->net_apply(plat::Array{});
    EXPECT_FLOAT_EQ(c->hp, 100.0f);
}
