/*
 * Tests the castle gate from standing to rubble and back. Enemy blows lower its hit points until
 * it breaks and loses its collision layer. Once the rubble has cooled, a tinker's blows, paid for
 * with team wood, raise it again unless an enemy is near. The tests strike it through on_struck,
 * take_hit and repair, or feed it a host's state through net_apply, then read its layer, its looks
 * and the recorded texts and sounds. Most share a small world with idle bots, so a fighter stays
 * where the test puts it.
 */
#include "game/match_world.h"
#include "world/gate.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Vec3;
using Cls = Defs::Cls;

namespace {

// A meadow match after its countdown, with the first fighters of two teams at hand and team 0's gate.
struct GateWorld : MatchWorld {
    Gate* gate = nullptr;
    float out = 1.0f; // +1 when gate 0 opens toward +x
    Unit* ally = nullptr;
    Unit* enemy = nullptr;

    // Bots are idled before play starts, so that none gets a tick in which to walk off or strike.
    // The fighters are picked before they are placed, in unit order, one from each team.
    GateWorld() : MatchWorld(config("meadow")) {
        idle_bots();
        play();
        gate = match->level->gates[0];
        out = float(match->map->gate_dir[0]);
        for (Unit* u : match->units) {
            if (u->team == 0 && !ally) ally = u;
            if (u->team == 1 && !enemy) enemy = u;
        }
        // Everybody far from the gate unless a test brings them.
        for (Unit* u : match->units) place(u, match->level->spawn_point(u->team));
    }
    TeamState& team0() { return *match->teams[0]; }
    // The text shown last, or an empty string when there is none. The empty string is static
    // because the function returns a reference, which must not point at a local that has gone.
    const std::string& last_text() const {
        static const std::string none;
        return services.texts.empty() ? none : services.texts.back().message;
    }
    // A point `d` metres outside the gate (negative: inside the castle), on its middle line.
    Vec3 outside(float d) const { return gate->center + Vec3(out * d, 0.0f, 0.0f); }
    // Runs one physics tick before each drawn frame, so that both what moves by ticks and what
    // moves by frames advances by the same time.
    void frames(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60.0f)); ++i) {
            tree.step_tick();
            tree.step_frame(1.0 / 60.0);
        }
    }
    // Breaks the gate and lets its rubble cool.
    void break_and_cool() {
        // Twice the full hit points breaks the gate even with an armour factor as low as 0.5. The
        // extra 0.1 s afterwards carries the clock past the end of the delay.
        gate->take_hit(Gate::MAX_HP * 2.0f, enemy);
        frames(Gate::REBUILD_DELAY + 0.1f);
    }
};

} // namespace

TEST(Gate, BuiltOnItsCellsOnTheTeamLayerWithTheSameRubbleOnEveryPeer) {
    GateWorld a;
    GateWorld b;
    for (int t = 0; t < 2; ++t) {
        Gate* g = a.match->level->gates[size_t(t)];
        EXPECT_EQ(g->team, t);
        EXPECT_EQ(g->cells, a.match->map->gate_cells[size_t(t)]);
        EXPECT_EQ(g->collision_layer(), Defs::LAYER_GATE[size_t(t)]);
        // Half the length of the gate along z: a gate of n cells is n tiles long.
        EXPECT_FLOAT_EQ(g->half_extent.z, Defs::TILE * float(g->cells.size()) * 0.5f);
        EXPECT_TRUE(g->contains(a.match->map->to_world(g->cells.front())));
        EXPECT_FALSE(g->rubble_shown());
        EXPECT_TRUE(g->leaves_shown());
        const std::vector<plat::Node3D*>& pa = g->rubble_pieces();
        const std::vector<plat::Node3D*>& pb = b.match->level->gates[size_t(t)]->rubble_pieces();
        ASSERT_EQ(pa.size(), 7u);
        // Both lists are indexed together below, so their lengths must match before the loop.
        ASSERT_EQ(pb.size(), pa.size());
        for (size_t i = 0; i < pa.size(); ++i) {
            EXPECT_EQ(pa[i]->position(), pb[i]->position()) << "piece " << i;
            EXPECT_EQ(pa[i]->rotation(), pb[i]->rotation()) << "piece " << i;
        }
    }
    EXPECT_NE(a.match->level->gates[0]->rubble_pieces()[0]->position(),
              a.match->level->gates[1]->rubble_pieces()[0]->position())
        << "each team's rubble has its own seed";
}

TEST(Gate, StopsAnEnemyAndLetsAnAllyThrough) {
    GateWorld w;
    // Each fighter starts 4 m outside and walks inward for 150 ticks, or 2.5 s. The enemy goes
    // first and is left standing at the gate, then the ally sets out from the same point.
    for (Unit* u : {w.enemy, w.ally}) {
        MatchWorld::place(u, w.outside(4.0f));
        for (int i = 0; i < 150; ++i) {
            u->move_input = plat::Vec2(-w.out, 0.0f);
            w.step();
        }
        u->move_input = plat::Vec2(0.0f);
    }
    // Multiplying by `out` makes the distance positive outside and negative inside, whichever way
    // the gate faces.
    const float enemy_at = (w.enemy->global_position().x - w.gate->center.x) * w.out;
    const float ally_at = (w.ally->global_position().x - w.gate->center.x) * w.out;
    // A body cannot come closer than the gate's half thickness plus its own radius. The 0.05 m
    // allows for contact slack.
    EXPECT_GE(enemy_at, w.gate->half_extent.x + Unit::RADIUS - 0.05f) << "the enemy stands at the gate";
    EXPECT_LT(enemy_at, w.gate->half_extent.x + Unit::RADIUS + 0.4f) << "the enemy walked up to it";
    EXPECT_LT(ally_at, -w.gate->half_extent.x) << "the ally walked into the castle";
}

TEST(Gate, ItsLayerSwitchesForTheVeryNextSlide) {
    GateWorld w;
    const plat::PhysicsWorld& world = w.match->level->world();
    // The same body measures as a fighter, with the cylinder's middle at half its height.
    const plat::CylinderShape shape{Unit::RADIUS, Unit::BODY_HEIGHT, Unit::BODY_HEIGHT * 0.5f};
    const Vec3 from = w.match->map->on_ground(w.outside(2.0f));
    // 60 m/s for 1/15 s is 4 m. From 2 m outside, an unhindered slide ends 2 m inside, so the sign
    // of the result tells whether the gate stopped it.
    const Vec3 vel(-w.out * 60.0f, 0.0f, 0.0f); // four metres in one tick
    // Asks the physics world directly without stepping the match. The layer change must therefore
    // act at once and not wait for the next tick.
    auto reach = [&] {
        return (world.move_and_slide(from, shape, w.enemy->walk_mask(), vel, 1.0 / 15.0).position.x -
                w.gate->center.x) *
               w.out;
    };
    ASSERT_GT(reach(), 1.0f) << "standing, the gate stops the slide";
    w.gate->take_hit(Gate::MAX_HP, w.enemy);
    ASSERT_TRUE(w.gate->destroyed);
    EXPECT_EQ(w.gate->collision_layer(), 0u) << "a broken gate has no layer";
    EXPECT_LT(reach(), -1.0f) << "broken, it lets the same slide through at once";

    // A LAN client follows the host's rows the same way.
    w.gate->net_apply(Gate::MAX_HP, false);
    EXPECT_EQ(w.gate->collision_layer(), Defs::LAYER_GATE[0]);
    EXPECT_GT(reach(), 1.0f);
    w.gate->net_apply(0.0f, true);
    EXPECT_LT(reach(), -1.0f);
    w.gate->net_apply(std::nanf(""), false);
    EXPECT_FLOAT_EQ(w.gate->hp, 0.0f) << "a hit-point value that is not a number keeps the old one";
    // A value far too large is cut to the maximum instead of being stored.
    w.gate->net_apply(1e9f, false);
    EXPECT_FLOAT_EQ(w.gate->hp, Gate::MAX_HP);
}

TEST(Gate, BatteredToRubble) {
    GateWorld w;
    int damaged = 0, broken = 0;
    Combatant* breaker = nullptr;
    w.gate->damaged.connect([&](Gate*) { ++damaged; });
    w.gate->broken.connect([&](Gate*, Combatant* src) {
        ++broken;
        breaker = src;
    });
    // Armour is a factor on the damage taken: 100 comes through as 60 here.
    w.gate->armor = Match::SIEGE_GATE_ARMOR;
    w.gate->take_hit(100.0f, w.enemy);
    EXPECT_FLOAT_EQ(w.gate->hp, Gate::MAX_HP - 60.0f);
    EXPECT_EQ(w.last_text(), "60") << "damage numbers show the hit after armour";
    EXPECT_EQ(w.services.count_sound("gate_hit"), 1);
    // NaN fails every ordered comparison and infinity passes a simple test for positive numbers,
    // so each needs its own case beside the negative and zero amounts.
    for (float bad : {-50.0f, std::nanf(""), std::numeric_limits<float>::infinity(), 0.0f})
        w.gate->take_hit(bad, w.enemy);
    EXPECT_FLOAT_EQ(w.gate->hp, Gate::MAX_HP - 60.0f) << "negative, zero and broken amounts do nothing";

    w.gate->armor = 1.0f;
    EXPECT_TRUE(w.gate->on_struck(w.enemy, 200.0f)) << "an enemy blow on a standing gate is used";
    EXPECT_FALSE(w.gate->destroyed);
    EXPECT_TRUE(w.gate->on_struck(w.enemy, 200.0f));
    EXPECT_TRUE(w.gate->destroyed);
    EXPECT_FLOAT_EQ(w.gate->hp, 0.0f);
    // Two hits left the gate standing, the 100 and the first 200. The blow that breaks it raises
    // `broken` in place of `damaged`.
    EXPECT_EQ(damaged, 2);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(breaker, w.enemy);
    EXPECT_TRUE(w.gate->rubble_shown());
    EXPECT_FALSE(w.gate->leaves_shown());
    EXPECT_FALSE(w.gate->can_rebuild());
    EXPECT_EQ(w.services.count_sound("gate_break"), 1);

    // Clears the earlier records so that the empty sound list below speaks for the blows on rubble
    // alone.
    w.services.clear();
    EXPECT_FALSE(w.gate->on_struck(w.enemy, 50.0f))
        << "an enemy blow on rubble goes on to the next structure";
    w.gate->take_hit(50.0f, w.enemy);
    EXPECT_TRUE(w.services.sounds.empty()) << "rubble ignores hits entirely";
    EXPECT_EQ(broken, 1);
}

TEST(Gate, RepairBlowsSayWhyTheyAreRefusedInOrder) {
    GateWorld w;
    w.ally->set_class(Cls::TINKER, false);
    w.team0().wood = 0;

    struct Case {
        // One step of a story rather than a case of its own: `arrange` changes the world left by
        // the steps before it, so the order of the list matters.
        const char* what;
        std::function<void(GateWorld&)> arrange;
        const char* text;
        float hp_after;
    };
    const std::vector<Case> cases = {
        {"undamaged", [](GateWorld&) {}, "intact", Gate::MAX_HP},
        {"an enemy within 7 m outranks intact",
         [](GateWorld& g) { MatchWorld::place(g.enemy, g.outside(6.5f)); }, "Under attack!", Gate::MAX_HP},
        {"damaged without wood",
         [](GateWorld& g) {
             // At 7.5 m the enemy is outside the 7 m radius, which lifts the siege refusal. The
             // damage then rules out "intact", and the missing wood becomes the reason.
             MatchWorld::place(g.enemy, g.outside(7.5f));
             g.gate->hp = 300.0f;
         },
         "No wood!", 300.0f},
        {"hot rubble", [](GateWorld& g) { g.gate->take_hit(Gate::MAX_HP, g.enemy); },
         "Rubble still hot (30s)", 0.0f},
        {"rubble in its last second", [](GateWorld& g) { g.frames(Gate::REBUILD_DELAY - 0.5f); },
         "Rubble still hot (1s)", 0.0f},
    };
    for (const Case& c : cases) {
        c.arrange(w);
        w.services.clear();
        EXPECT_TRUE(w.gate->on_struck(w.ally, 10.0f)) << c.what << ": an own tinker's blow is always used";
        EXPECT_EQ(w.last_text(), c.text) << c.what;
        EXPECT_FLOAT_EQ(w.gate->hp, c.hp_after) << c.what;
    }
    // Only the class has changed, so it is the class that decides whether an ally's blow is taken
    // as a repair.
    w.ally->set_class(Cls::KNIGHT, false);
    EXPECT_FALSE(w.gate->on_struck(w.ally, 10.0f)) << "an own knight's blow goes on";
}

TEST(Gate, OneWoodPaysForFourRepairBlowsWhoeverStrikesThem) {
    GateWorld w;
    w.ally->set_class(Cls::TINKER, false);
    w.gate->hp = 200.0f;
    w.team0().wood = 1;
    // The first blow takes the one wood and the counter runs to 3. The fourth uses up what was
    // paid and returns it to 0, so a fifth needs new wood.
    for (int i = 0; i < 3; ++i) w.gate->repair(w.ally);
    EXPECT_EQ(w.team0().wood, 0);
    EXPECT_EQ(w.gate->repair_counter(), 3);
    EXPECT_FLOAT_EQ(w.gate->hp, 200.0f + 3.0f * Gate::REPAIR_PER_HIT);
    w.gate->repair(w.ally);
    EXPECT_EQ(w.gate->repair_counter(), 0);
    EXPECT_FLOAT_EQ(w.gate->hp, 200.0f + 4.0f * Gate::REPAIR_PER_HIT) << "the fourth blow is still paid for";
    w.services.clear();
    w.gate->repair(w.ally);
    EXPECT_EQ(w.last_text(), "No wood!");
    EXPECT_FLOAT_EQ(w.gate->hp, 200.0f + 4.0f * Gate::REPAIR_PER_HIT);

    // With one hit point missing, a full repair blow would overshoot and has to be cut.
    w.gate->hp = Gate::MAX_HP - 1.0f;
    w.team0().wood = 1;
    w.gate->repair(w.ally);
    EXPECT_FLOAT_EQ(w.gate->hp, Gate::MAX_HP) << "repairs stop at full hit points";
    // The sounds were cleared before the refused blow, so a count of one means that the refusal
    // was silent.
    EXPECT_EQ(w.services.count_sound("repair"), 1);
}

TEST(Gate, RubbleStandsAgainOnTheBlowThatReaches147) {
    GateWorld w;
    w.ally->set_class(Cls::TINKER, false);
    w.team0().wood = 10;
    w.break_and_cool();
    EXPECT_TRUE(w.gate->can_rebuild());
    // Each blow adds 14: ten make 140, just under the 147 needed, and the eleventh makes 154 and
    // raises the gate.
    for (int i = 0; i < 10; ++i) w.gate->repair(w.ally);
    EXPECT_FLOAT_EQ(w.gate->hp, 140.0f);
    EXPECT_TRUE(w.gate->destroyed) << "140 hit points are not enough";
    EXPECT_EQ(w.gate->collision_layer(), 0u);
    w.gate->repair(w.ally);
    EXPECT_FLOAT_EQ(w.gate->hp, 154.0f);
    EXPECT_FALSE(w.gate->destroyed);
    EXPECT_EQ(w.gate->collision_layer(), Defs::LAYER_GATE[0]);
    EXPECT_TRUE(w.gate->leaves_shown());
    EXPECT_FALSE(w.gate->rubble_shown());
    // Wood is taken at the start of each group of four, on blows 1, 5 and 9, so the unfinished
    // third group has been paid in full.
    EXPECT_EQ(w.team0().wood, 7) << "eleven blows cost three wood";
    ASSERT_FALSE(w.said.empty());
    EXPECT_EQ(w.said.back().text, w.ally->display_name + " rebuilt the gate!");
    EXPECT_EQ(w.said.back().for_team, -1);
    EXPECT_FALSE(w.said.back().big);
}

TEST(Gate, NoRebuildWhileAnEnemyStandsInTheWidenedBox) {
    GateWorld w;
    w.ally->set_class(Cls::TINKER, false);
    w.team0().wood = 10;
    w.break_and_cool();
    // Stops at 140 so that one more blow would raise the gate. Any refusal from here on is due to
    // the enemy.
    for (int i = 0; i < 10; ++i) w.gate->repair(w.ally);
    // On the far edge of the box widened by 0.6 m: inside it, and within the siege radius as well.
    MatchWorld::place(w.enemy, w.outside(w.gate->half_extent.x + Gate::ENEMY_MARGIN - 0.05f));
    ASSERT_TRUE(w.gate->contains(w.enemy->global_position(), Gate::ENEMY_MARGIN));
    for (int i = 0; i < 3; ++i) w.gate->repair(w.ally);
    EXPECT_TRUE(w.gate->destroyed);
    EXPECT_EQ(w.gate->collision_layer(), 0u) << "the enemy is never shut inside a standing gate";
    // Refused blows add no hit points either, so the gate cannot fill up while it is being held
    // open.
    EXPECT_FLOAT_EQ(w.gate->hp, 140.0f);

    // The fighter is not moved away first, so being dead is all that changes between the refused
    // blow and the one that works.
    w.enemy->die(nullptr);
    w.gate->repair(w.ally);
    EXPECT_FALSE(w.gate->destroyed) << "a dead enemy does not hold the gate open";
}

TEST(Gate, OpenedForGoodIsLeftAlone) {
    GateWorld w;
    w.ally->set_class(Cls::TINKER, false);
    // Unlike a gate that was beaten down, this one shows no rubble and can never stand again:
    // blows, repairs and even a host row with full hit points leave it open.
    w.gate->open_for_good();
    EXPECT_TRUE(w.gate->destroyed);
    EXPECT_EQ(w.gate->collision_layer(), 0u);
    EXPECT_FALSE(w.gate->rubble_shown());
    w.services.clear();
    EXPECT_FALSE(w.gate->on_struck(w.ally, 10.0f));
    EXPECT_FALSE(w.gate->on_struck(w.enemy, 10.0f));
    w.gate->take_hit(100.0f, w.enemy);
    w.gate->repair(w.ally);
    w.gate->net_apply(Gate::MAX_HP, false);
    EXPECT_TRUE(w.gate->destroyed);
    EXPECT_EQ(w.gate->collision_layer(), 0u);
    // A repair here is dropped without a word, while ordinary rubble would give a reason.
    EXPECT_TRUE(w.services.texts.empty());
}

TEST(Gate, LeavesSwingOpenForOwnFightersOnly) {
    GateWorld w;
    // An enemy 2 m away must not move the leaves. It stays there for the rest of the test, so it
    // does not keep them shut for the ally either.
    MatchWorld::place(w.enemy, w.outside(2.0f));
    w.frames(0.5f);
    EXPECT_FLOAT_EQ(w.gate->open_amount(), 0.0f);
    MatchWorld::place(w.ally, w.outside(-3.0f));
    // The leaves open by 3 per second: 0.2 s gives 0.6. Another 0.2 s would make 1.2, which is
    // held at 1.
    w.frames(0.2f);
    EXPECT_NEAR(w.gate->open_amount(), 0.6f, 0.02f) << "a third of a second for a full swing";
    w.frames(0.2f);
    EXPECT_FLOAT_EQ(w.gate->open_amount(), 1.0f);
    // The hit points are written directly, with no blow struck, so the frames that follow are what
    // lets the leaves take on the new colour. At half hit points the wood is darkened by 0.225.
    w.gate->hp = Gate::MAX_HP * 0.5f;
    w.frames(0.1f);
    EXPECT_EQ(w.gate->leaf_color().to_hex(), plat::Color::hex("8a5a34").darkened(0.225f).to_hex());
}
