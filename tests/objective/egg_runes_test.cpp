/*
 * Checks what each rune does for an egg at home, carried or dropped, how the egg answers blows,
 * who may carve it, and how its state travels in a network row. Tests that depend on distance use
 * FieldEgg, which sets EMBER's egg down on open ground so that fighters can be placed around one
 * known point. Runes are set directly, then the match is stepped to just before or just after an
 * effect is due. The decoy tests rest on one rule of lifetime: a popped decoy leaves its egg's
 * list at once, but the object is freed only at a later step.
 */
#include "objective_world.h"

#include "art/mats.h"

#include "platform/core/node_snapshot.h"
#include "platform/scene/mesh_instance_3d.h"

#include <gtest/gtest.h>

#include <set>

using plat::Vec3;
using Rune = Defs::Rune;
using State = Egg::State;

namespace {

constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr Vec3 Z{0.0f, 0.0f, 1.0f};

// An egg of EMBER on the open field, at home there, and AZURE's fighters as its raiders.
struct FieldEgg : EggWorld {
    Egg* e = nullptr;
    Vec3 at;
    // The home point moves together with the egg, so the egg still counts as at home here and its
    // home effects work around this spot.
    FieldEgg() {
        e = egg(1);
        at = field();
        e->home_pos = at;
        e->set_global_position(at);
        e->nest = nullptr; // home stays on the field
    }
    Unit* raider(int i = 0) const { return unit(i); } // AZURE
    Unit* owner(int i = 0) const { return unit(2 + i); }
};

// Shell pieces are hidden as the shell wears down, not removed, so the list keeps its size and
// visibility is what tells its state.
int visible(const std::vector<plat::Node3D*>& pieces) {
    int n = 0;
    for (const plat::Node3D* p : pieces) n += p->is_visible() ? 1 : 0;
    return n;
}

} // namespace

TEST(EggRunes, TheStoneShellTakesBlowsByTheirFactorsAndThenBreaks) {
    struct Row {
        const char* what;
        float damage;
        float factor;
        float left;
        int pieces;
    };
    // The damage column already includes the attacker's own bonus, and the shell multiplies by the
    // factor once more: the knight's 30 times 1.5 takes 45 from 260. Pieces follow the share left
    // of eight, rounded up: 215 of 260 gives 6.6, so 7 show, and 135 of 260 gives 4.2, so 5 show.
    const std::vector<Row> rows = {
        {"knight", 20.0f * 1.5f, 1.5f, 260.0f - 45.0f, 7},
        {"tinker", 20.0f * 2.5f, 2.5f, 260.0f - 125.0f, 5},
        {"arrow", 20.0f, 1.0f, 240.0f, 8},
        {"bomb", 40.0f, 3.0f, 140.0f, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FieldEgg w;
        w.e->set_rune(int(Rune::STONE));
        EXPECT_FLOAT_EQ(w.e->shell_hp, Egg::SHELL_HP);
        EXPECT_EQ(visible(w.e->shell_pieces()), 8);
        EXPECT_FALSE(w.e->can_take(w.raider()));
        // The forge of the same team shows the rune its egg wears.
        EXPECT_EQ(w.match->level->forges[1]->rune(), Rune::STONE);
        // A blow from the egg's own team is refused and costs the shell nothing; the remainder
        // checked below allows for the raider's blow alone.
        EXPECT_FALSE(w.e->on_struck(w.owner(), r.damage, r.factor));
        EXPECT_TRUE(w.e->on_struck(w.raider(), r.damage, r.factor));
        EXPECT_NEAR(w.e->shell_hp, r.left, 1e-3f);
        EXPECT_EQ(visible(w.e->shell_pieces()), r.pieces);
    }
}

TEST(EggRunes, ABrokenShellEndsTheRuneAndFreesTheEgg) {
    FieldEgg w;
    w.e->set_rune(int(Rune::STONE));
    w.e->shell_hp = 10.0f;
    // 30 times 1.5 is 45 against the 10 left. The surplus is dropped, the shell stops at 0, and
    // the same blow ends the rune on both egg and forge.
    EXPECT_TRUE(w.e->on_struck(w.raider(), 30.0f, 1.5f));
    EXPECT_EQ(w.e->rune, Rune::NONE);
    EXPECT_FLOAT_EQ(w.e->shell_hp, 0.0f);
    EXPECT_EQ(w.match->level->forges[1]->rune(), Rune::NONE);
    EXPECT_TRUE(w.e->can_take(w.raider()));
    EXPECT_EQ(w.count_said("The stone shell of the Ember Egg has shattered!"), 1);
    // Carried or in flight it cannot be struck at all.
    w.e->take(w.raider());
    EXPECT_FALSE(w.e->on_struck(w.raider(1), 30.0f));
}

TEST(EggRunes, TheDefensivePulseHurtsEnemiesWithinThreeMetresOncePerEightSeconds) {
    FieldEgg w;
    Unit* near = w.raider(0);
    Unit* far = w.raider(1);
    Unit* friend_ = w.owner(0);
    // The raiders stand just inside and just outside 3 m, on opposite sides, and a defender stands
    // well within reach to show that the pulse spares its own team.
    MatchWorld::place(near, w.at + 2.9f * X);
    MatchWorld::place(far, w.at - 3.05f * X);
    MatchWorld::place(friend_, w.at + 1.5f * Z);
    w.step();
    w.e->energy = 15.0f;
    // A pulse costs 10 energy, so 15 falls to 5.
    ASSERT_TRUE(w.e->on_struck(near, 10.0f));
    EXPECT_LT(near->hp, near->max_hp);
    // The raider stands on the X side of the egg, so a positive product means it is pushed away
    // and not drawn in.
    EXPECT_GT(glm::dot(near->knockback, X), 0.0f);
    EXPECT_FLOAT_EQ(far->hp, far->max_hp);
    EXPECT_FLOAT_EQ(friend_->hp, friend_->max_hp);
    EXPECT_NEAR(w.e->energy, 5.0f, 1e-4f);
    const float hp = near->hp;
    // The blow still counts as struck, but there is neither harm nor cost. With 5 energy the egg
    // could not pay for a pulse anyway.
    EXPECT_TRUE(w.e->on_struck(near, 10.0f)); // only squeaks
    EXPECT_FLOAT_EQ(near->hp, hp);
    EXPECT_NEAR(w.e->energy, 5.0f, 1e-4f);

    // Plenty of energy leaves the waiting time as the only thing that can hold the pulse back in
    // the next check.
    w.e->energy = 40.0f;
    w.step(EggWorld::ticks(8.0f) - 2);
    const float before = w.e->energy;
    EXPECT_TRUE(w.e->on_struck(near, 10.0f));
    EXPECT_NEAR(w.e->energy, before, 1e-4f);
    w.step(2);
    EXPECT_TRUE(w.e->on_struck(near, 10.0f));
    // Two ticks of passive gain come in at 60 ticks a second, and the pulse takes 10.
    EXPECT_NEAR(w.e->energy, before + 2.0f * Egg::PASSIVE_GAIN / 60.0f - 10.0f, 1e-3f);
}

TEST(EggRunes, TheFireRunePulsesAtHomeAndBurnsTheThief) {
    FieldEgg w;
    w.e->set_rune(int(Rune::FIRE));
    Unit* in = w.raider(0);
    Unit* out = w.raider(1);
    Unit* friend_ = w.owner(0);
    // 4.4 m and 4.6 m bracket the reach of the pulse.
    MatchWorld::place(in, w.at + 4.4f * X);
    MatchWorld::place(out, w.at - 4.6f * X);
    MatchWorld::place(friend_, w.at + 2.0f * Z);
    // The first pulse comes a full 2.5 seconds after carving, so the raider is unhurt one tick
    // before it.
    w.step(EggWorld::ticks(2.5f) - 1);
    EXPECT_FLOAT_EQ(in->hp, in->max_hp);
    w.step();
    EXPECT_LT(in->hp, in->max_hp);
    EXPECT_GT(in->burn_t, 0.0f);
    EXPECT_FLOAT_EQ(out->hp, out->max_hp);
    EXPECT_FLOAT_EQ(friend_->hp, friend_->max_hp);

    // A frost blast puts it out for six seconds.
    w.e->fire_supp = 6.0f;
    // Health and burn are both reset, since a burn left over from the first pulse would go on
    // hurting and look like a new one.
    in->hp = in->max_hp;
    in->burn_t = 0.0f;
    // Five seconds would hold two pulses, yet they still lie within the six seconds of
    // suppression.
    w.step(EggWorld::ticks(5.0f));
    EXPECT_FLOAT_EQ(in->hp, in->max_hp);

    // Carried by its thief it burns him every half second.
    FieldEgg c;
    c.e->set_rune(int(Rune::FIRE));
    Unit* thief = c.raider(0);
    c.e->take(thief);
    // Health is read only after the thief has carried the egg for a while, so the loss in the next
    // half second shows that the burning goes on.
    c.step(EggWorld::ticks(2.5f) + 2);
    const float hp = thief->hp;
    c.step(EggWorld::ticks(0.5f));
    EXPECT_LT(thief->hp, hp);
}

TEST(EggRunes, TheFrostRuneSlowsRaidersAtHomeAndMarksItsThief) {
    FieldEgg w;
    w.e->set_rune(int(Rune::FROST));
    Unit* in = w.raider(0);
    Unit* out = w.raider(1);
    MatchWorld::place(in, w.at + 5.5f * X);
    MatchWorld::place(out, w.at - 6.5f * X);
    w.step(2);
    EXPECT_GT(in->slow_t, 0.0f);
    EXPECT_LT(in->slow_mult, 1.0f);
    EXPECT_LE(out->slow_t, 0.0f);
    in->slow_t = 0.0f;
    // A thawed raider is immune. The slow is cleared first, and the wait of half a second plus a
    // tick gives the rune time to try again.
    in->thaw_t = 3.0f;
    w.step(EggWorld::ticks(0.5f) + 1);
    EXPECT_LE(in->slow_t, 0.0f);

    for (bool thawed : {false, true}) {
        SCOPED_TRACE(thawed);
        FieldEgg c;
        c.e->set_rune(int(Rune::FROST));
        Unit* thief = c.raider(0);
        thief->thaw_t = thawed ? 10.0f : 0.0f;
        c.e->take(thief);
        // Drops effects already recorded, so the frost counted below comes from carrying the egg.
        c.services.clear();
        c.step(2);
        EXPECT_EQ(thief->revealed > 0.0f, !thawed);
        EXPECT_EQ(c.services.count_fx("frost") > 0, !thawed);
    }
}

TEST(EggRunes, ADroppedWindEggRollsHomeAndStillReturnsInTwelveSeconds) {
    EggWorld w;
    Egg* e = w.egg(1);
    e->set_rune(int(Rune::WIND));
    // The spot lies away from the nest, so there is room to roll the full distance, which ends at
    // about 6 m.
    const Vec3 spot = w.field() + Vec3(5.0f, 0.0f, 5.0f);
    e->drop(spot);
    const float d0 = plat::flat_dist(e->global_position(), w.nest(1));
    w.step(120);
    const float moved = plat::flat_dist(e->global_position(), spot);
    EXPECT_GT(moved, 4.0f);
    EXPECT_LE(moved, 6.0f + 0.01f);
    EXPECT_LT(plat::flat_dist(e->global_position(), w.nest(1)), d0);
    // The 120 ticks spent rolling are subtracted because the return clock runs from the drop and
    // is not restarted by the movement.
    w.step(EggWorld::ticks(Egg::DROP_RETURN) - 120);
    EXPECT_EQ(e->state, State::HOME);
}

TEST(EggRunes, IllusionDecoysShuffleTheEggAmongThreeSlots) {
    EggWorld w;
    Egg* e = w.egg(1);
    e->set_rune(int(Rune::ILLUSION));
    w.step(EggWorld::ticks(3.0f) + 1);
    ASSERT_EQ(e->decoys.size(), 2u);
    const Vec3 b = w.nest(1);
    std::vector<Vec3> slots = {b, b + Vec3(-1.9f, 0.0f, 0.6f), b + Vec3(1.9f, 0.0f, 0.6f)};
    // The real egg takes part in the shuffle through its home point. Counting exactly one occupant
    // per slot proves that the three places are dealt out with no slot doubled or empty, whichever
    // one the egg gets.
    std::vector<Vec3> taken = {e->home_pos, e->decoys[0]->global_position(), e->decoys[1]->global_position()};
    for (const Vec3& s : slots) {
        int n = 0;
        for (const Vec3& t : taken) n += glm::length(t - s) < 0.01f ? 1 : 0;
        EXPECT_EQ(n, 1);
    }
    EXPECT_LT(glm::length(e->global_position() - e->home_pos), 0.01f);
    // AZURE's local player sees no mark under EMBER's decoys.
    EXPECT_FALSE(e->decoys[0]->has_mark());

    // A take clears them and brings the home point back to the nest.
    Decoy* d = e->decoys[0];
    plat::Weak<Decoy> weak(d);
    e->take(w.unit(0));
    EXPECT_TRUE(e->decoys.empty());
    EXPECT_FALSE(weak);
    EXPECT_LT(glm::length(e->home_pos - b), 0.01f);
    w.step();
    // Coming home does not bring the decoys back at once; the next set has to wait for its time.
    e->return_home(nullptr);
    EXPECT_TRUE(e->decoys.empty());
    // Another rune clears them too.
    e->set_rune(int(Rune::ILLUSION));
    w.step(EggWorld::ticks(3.0f) + 1);
    ASSERT_EQ(e->decoys.size(), 2u);
    e->set_rune(int(Rune::FIRE));
    EXPECT_TRUE(e->decoys.empty());
}

TEST(EggRunes, DecoysPopOnAGrabOrTwoBlowsAndMarkTheirOwners) {
    EggWorld w;
    Egg* own = w.egg(0); // the local player's team sees marks
    own->set_rune(int(Rune::ILLUSION));
    w.step(EggWorld::ticks(3.0f) + 1);
    ASSERT_EQ(own->decoys.size(), 2u);
    EXPECT_TRUE(own->decoys[0]->has_mark());

    Unit* grabber = w.unit(2);
    Decoy* first = own->decoys[0];
    w.services.clear();
    first->pop(grabber);
    // The pointer may still be used because the object is freed only at a later step. The second
    // call must find the decoy already popped and do nothing.
    first->pop(grabber); // the same frame: effects once
    EXPECT_EQ(w.services.count_fx("confetti"), 1);
    EXPECT_EQ(own->decoys.size(), 1u);
    EXPECT_GE(grabber->stun_t, 1.6f - 1e-4f);
    EXPECT_GE(grabber->revealed, 6.0f);
    ASSERT_FALSE(w.services.texts.empty());
    EXPECT_EQ(w.services.texts.back().message, "Fooled!");

    Decoy* second = own->decoys[0];
    // A blow from its own team is refused and not counted: the next one, from an enemy, is still
    // the first of the two needed.
    EXPECT_FALSE(second->on_struck(w.unit(0), 50.0f)); // its own team
    EXPECT_TRUE(second->on_struck(w.unit(3), 1.0f));
    EXPECT_EQ(own->decoys.size(), 1u);
    const float stun = w.unit(3)->stun_t;
    // Blows are counted, not damage, so 1 point is enough. Breaking a decoy by blows does not stun
    // the striker, unlike grabbing it.
    EXPECT_TRUE(second->on_struck(w.unit(3), 1.0f));
    EXPECT_TRUE(own->decoys.empty());
    EXPECT_FLOAT_EQ(w.unit(3)->stun_t, stun);
    w.step();
}

TEST(EggRunes, DecoysPoppingWhileTheirListIsWalkedAreSafe) {
    EggWorld w;
    Egg* e = w.egg(1);
    e->set_rune(int(Rune::ILLUSION));
    w.step(EggWorld::ticks(3.0f) + 1);
    ASSERT_EQ(e->decoys.size(), 2u);
    int popped = 0;
    // Each pop takes the decoy out of the very list being walked, so a plain loop over it would
    // skip entries or run past the end. Popping with no grabber must work as well.
    plat::for_each_alive(e->decoys, [&](Decoy* d) {
        d->pop(nullptr);
        ++popped;
    });
    EXPECT_EQ(popped, 2);
    EXPECT_TRUE(e->decoys.empty());
    w.step(2); // freed at the safe point
    // The next set comes after the interval.
    w.step(EggWorld::ticks(Egg::DECOY_INTERVAL));
    EXPECT_EQ(e->decoys.size(), 2u);
}

TEST(EggRunes, RuneValuesFromOutsideAreCheckedBeforeAnyTable) {
    // The values just outside both ends of 1 to 5 are tried, and one too large for 32 bits.
    for (int64_t v : {int64_t(-1), int64_t(0), int64_t(6), int64_t(1) << 40})
        EXPECT_FALSE(Egg::is_carvable(v)) << v;
    for (int64_t v = 1; v <= 5; ++v) EXPECT_TRUE(Egg::is_carvable(v)) << v;

    EggWorld w;
    Egg* e = w.egg(1);
    Unit* smith = w.unit(2);
    const Vec3 f = w.forge(1);
    const Vec3 dir = plat::safe_normalized(plat::flat(w.nest(1) - f));
    struct Row {
        const char* what;
        int64_t rune;
        float dist;
        bool alive;
        int team_unit;
        bool egg_home;
        bool ok;
    };
    // The first row is the one that is allowed, and each other row breaks a single condition of
    // it, so a refusal can have only one cause.
    const std::vector<Row> rows = {
        {"at the forge", 2, 1.0f, true, 2, true, true}, {"too far", 2, 2.7f, true, 2, true, false},
        {"dead", 2, 1.0f, false, 2, true, false},       {"other team", 2, 1.0f, true, 0, true, false},
        {"rune 0", 0, 1.0f, true, 2, true, false},      {"rune 9", 9, 1.0f, true, 2, true, false},
        {"same rune", 3, 1.0f, true, 2, true, false},   {"egg away", 2, 1.0f, true, 2, false, false},
    };
    // The egg must already wear a rune for the same-rune row to mean anything. It also serves as
    // the value that must survive the bad calls at the end.
    e->set_rune(int(Rune::FROST));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Unit* u = w.unit(r.team_unit);
        MatchWorld::place(u, f + dir * r.dist);
        u->alive = r.alive;
        // The state is written directly, without a real drop, because only the check in may_carve
        // is wanted here.
        e->state = r.egg_home ? State::HOME : State::DROPPED;
        EXPECT_EQ(e->may_carve(u, r.rune), r.ok);
        u->alive = true;
        // Clears the fighters away, so the one placed for this row does not stand at the forge in
        // the next.
        w.park();
    }
    (void)smith;
    // Values outside the rune range change nothing.
    e->state = State::HOME;
    e->set_rune(7);
    e->set_rune(-2);
    EXPECT_EQ(e->rune, Rune::FROST);
}

TEST(EggRunes, SeededDecorationsAreTheSameOnEveryEgg) {
    // Two ember bodies built apart: the same cracks, the same horns.
    plat::Node3D a("A"), b("B");
    auto glow = Mats::glow(plat::Color::hex("ff8a2a"));
    plat::Node3D* ba = Egg::build_body(&a, int(Defs::Team::EMBER), glow);
    plat::Node3D* bb = Egg::build_body(&b, int(Defs::Team::EMBER), glow);
    // The children come in a fixed order: the first is followed by seven cracks at 1 to 7 and then
    // three more. The height check below relies on those positions.
    ASSERT_EQ(ba->child_count(), 1 + 7 + 3);
    ASSERT_EQ(ba->child_count(), bb->child_count());
    for (int i = 0; i < ba->child_count(); ++i) {
        auto* pa = static_cast<plat::Node3D*>(ba->get_child(i));
        auto* pb = static_cast<plat::Node3D*>(bb->get_child(i));
        EXPECT_EQ(pa->transform().origin, pb->transform().origin) << i;
        // A tolerance of zero asks for exact equality, which holds only if both builds draw the
        // same random sequence.
        EXPECT_TRUE(pa->basis().is_equal_approx(pb->basis(), 0.0f)) << i;
    }
    // Cracks lie on the shell at 0.25 to 0.9 m.
    for (int i = 1; i <= 7; ++i) {
        const float h = static_cast<plat::Node3D*>(ba->get_child(i))->position().y;
        EXPECT_GE(h, 0.25f);
        EXPECT_LE(h, 0.9f);
    }

    // Stone lumps: the same colours and places on both teams' eggs.
    EggWorld w;
    w.egg(0)->set_rune(int(Rune::STONE));
    w.egg(1)->set_rune(int(Rune::STONE));
    const auto& la = w.egg(0)->shell_pieces();
    const auto& lb = w.egg(1)->shell_pieces();
    ASSERT_EQ(la.size(), 8u);
    ASSERT_EQ(lb.size(), 8u);
    std::set<std::string> shades;
    for (size_t i = 0; i < la.size(); ++i) {
        // The cast is unchecked, so each shell piece has to be a mesh instance, and its override a
        // standard material.
        auto* ma = static_cast<plat::MeshInstance3D*>(la[i]);
        auto* mb = static_cast<plat::MeshInstance3D*>(lb[i]);
        EXPECT_EQ(ma->position(), mb->position());
        auto ca = std::static_pointer_cast<const plat::StandardMaterial>(ma->material_override())->albedo;
        auto cb = std::static_pointer_cast<const plat::StandardMaterial>(mb->material_override())->albedo;
        EXPECT_EQ(ca.to_hex(), cb.to_hex());
        shades.insert(ca.to_hex());
        // Heights repeat in three rings at 0.25, 0.57 and 0.89 m; piece 4, for example, has
        // remainder 1 and sits at 0.57.
        EXPECT_NEAR(ma->position().y, 0.25f + 0.32f * float(i % 3), 1e-5f);
    }
    // Without this, shells of one flat colour would pass the comparison above too.
    EXPECT_GT(shades.size(), 1u);
}

TEST(EggRunes, TheEggRowRoundTripsAndBadRowsChangeNothing) {
    EggWorld w;
    Egg* host = w.egg(0);
    host->set_rune(int(Rune::ILLUSION));
    host->energy = 42.0f;
    host->runes_used = 2;
    w.step(EggWorld::ticks(3.0f) + 1);
    ASSERT_EQ(host->decoys.size(), 2u);
    plat::Array row = host->net_state();
    ASSERT_EQ(row.size(), size_t(Egg::ROW_SIZE));

    // A second egg in the same match plays the client. It has no nest, so its state comes from the
    // row.
    Egg* client = w.match->add_actor(std::make_unique<Egg>());
    client->setup(0, nullptr);
    client->net_apply(row);
    EXPECT_EQ(client->state, State::HOME);
    // Compared with the host's present value and not with 42, because the egg has gained energy
    // during the three seconds of stepping.
    EXPECT_NEAR(client->energy, host->energy, 1e-4f);
    EXPECT_EQ(client->rune, Rune::ILLUSION);
    EXPECT_EQ(client->runes_used, 2);
    EXPECT_EQ(client->carrier, nullptr);
    EXPECT_EQ(client->net_pos(), Defs::net_point(host->global_position())); // rows carry points on the grid
    ASSERT_EQ(client->decoys.size(), 2u);
    Decoy* kept = client->decoys[0];
    // Applying the same row again must keep the decoys that stand there; the unchanged pointer
    // shows they were not rebuilt.
    client->net_apply(row);
    ASSERT_EQ(client->decoys.size(), 2u);
    EXPECT_EQ(client->decoys[0], kept);

    plat::Array fewer = row;
    plat::Array one = fewer[7].as_array();
    one.pop_back();
    fewer[7] = plat::Value(one);
    // Entry 6 is the carrier's place among the fighters, so 2 must resolve to unit 2.
    fewer[6] = plat::Value(int64_t(2));
    client->net_apply(fewer);
    ASSERT_EQ(client->decoys.size(), 1u);
    EXPECT_NE(client->decoys[0], kept);
    EXPECT_EQ(client->carrier, w.unit(2));

    const std::vector<std::pair<size_t, plat::Value>> bad = {
        {0, plat::Value(int64_t(7))},
        {1, plat::Value("here")},
        {2, plat::Value(std::nan(""))},
        {3, plat::Value(int64_t(9))},
        {7, plat::Value(plat::Array(20, plat::Value(Vec3(0.0f))))},
    };
    for (const auto& [i, v] : bad) {
        SCOPED_TRACE(i);
        plat::Array r = row;
        r[i] = v;
        // A valid energy of 7 rides along with each bad entry, so a row applied in part would
        // show. Where the energy itself is under test, the NaN stays.
        r[2] = i == 2 ? v : plat::Value(7.0);
        client->net_apply(r);
        EXPECT_NEAR(client->energy, host->energy, 1e-4f);
        EXPECT_EQ(client->rune, Rune::ILLUSION);
    }
    client->net_apply(plat::Array{plat::Value(int64_t(1))});
    EXPECT_NEAR(client->energy, host->energy, 1e-4f);
    // An index outside the fighters reads as no carrier.
    plat::Array far = row;
    far[6] = plat::Value(int64_t(99));
    // The shorter row last set the carrier to unit 2, so a null here shows that this row was
    // accepted, with only its carrier left empty.
    client->net_apply(far);
    EXPECT_EQ(client->carrier, nullptr);
    w.step();
}
