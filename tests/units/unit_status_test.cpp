/*
 * Puts burning, chill, freezing, stuns, slows, polymorph and emotes on fighters and checks how
 * long they last and how they cancel or refuse each other. A test applies an effect, steps a
 * counted number of ticks at 60 a second, and reads the timers, the abilities they block and the
 * recorded sounds and texts. Many step counts go one tick past the end of a timer, so changing a
 * duration means changing them too. The last test covers how a held button turns into single
 * presses.
 */
#include "units/unit_world.h"

#include <gtest/gtest.h>

using plat::Vec2;
using plat::Vec3;

TEST(UnitStatus, BurnTicksEveryHalfSecondPastFactorsAndInvulnerability) {
    struct Row {
        int refresh_at_tick; // -1: no second fire blow
        float total;
    };
    // 3 s of burning from 0 ticks at 0.25, 0.75, ..., 2.75 s: six ticks of 2. Refreshed after 1 s it burns
    // to 4 s on the same rhythm: eight ticks.
    for (Row r : {Row{-1, 12.0f}, Row{60, 16.0f}}) {
        UnitWorld w;
        Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
        float full = u->hp;
        u->apply_burn(4.0f, 3.0f, nullptr);
        // Burning has to pass this, and it also has to pass the factor of 1.15 that raises a
        // knight's loss from blows: the total is 12, not 13.8.
        u->invuln = 100.0f;
        std::vector<int> hurt_ticks;
        // 300 ticks are 5 s, past the end of the refreshed burn at 4 s, so extra burn ticks would
        // show up in the total.
        for (int tick = 1; tick <= 300; ++tick) {
            if (tick == r.refresh_at_tick) u->apply_burn(4.0f, 3.0f, nullptr);
            float before = u->hp;
            w.step();
            if (u->hp < before) hurt_ticks.push_back(tick);
        }
        EXPECT_NEAR(full - u->hp, r.total, 1e-3f);
        ASSERT_GE(hurt_ticks.size(), 2u);
        // 0.25 s is 15 ticks and the half second between burn ticks is 30.
        EXPECT_NEAR(hurt_ticks[0], 15, 1);
        EXPECT_NEAR(hurt_ticks[1] - hurt_ticks[0], 30, 1);
    }
}

TEST(UnitStatus, ThreeChillsFreezeAndThawRefusesCold) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    Unit* mage = w.add(1, Vec3(8, 0, 10));
    for (int i = 0; i < 3; ++i) {
        u->take_damage(1.0f, mage, Vec3(0), 0, Defs::Rune::FROST);
        // The count goes 1, 2, and then back to 0, because the third chill is turned into the
        // freeze.
        EXPECT_EQ(u->chill, i < 2 ? i + 1 : 0);
        // The blows are 1 s apart, within the 3 s a stack lasts. After the third, this second also
        // shows that the freeze lasts longer than 1 s.
        w.step(60);
    }
    EXPECT_GT(u->freeze_t, 0.0f);
    EXPECT_FALSE(u->can_act());
    // 84 + 1 ticks, so the freeze has to be over 145 ticks after the third blow.
    w.step(int(1.4f * 60) + 1);
    EXPECT_EQ(u->freeze_t, 0.0f);

    // Chill stacks wear off after 3 s.
    u->take_damage(1.0f, mage, Vec3(0), 0, Defs::Rune::FROST);
    w.step(181);
    EXPECT_EQ(u->chill, 0);

    // thaw leaves the fighter refusing cold for a while: the frost blow may neither chill nor slow
    // it, and a direct freeze fails as well.
    u->thaw();
    float hp = u->hp;
    u->take_damage(10.0f, mage, Vec3(0), 0, Defs::Rune::FROST);
    EXPECT_EQ(u->chill, 0);
    EXPECT_EQ(u->slow_t, 0.0f);
    EXPECT_LT(u->hp, hp) << "a thawed fighter still takes the blow";
    u->freeze(2.0f);
    EXPECT_EQ(u->freeze_t, 0.0f);
}

TEST(UnitStatus, FireAndColdEndEachOther) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    u->apply_chill();
    u->apply_chill();
    u->apply_burn(4, 3, nullptr);
    EXPECT_EQ(u->chill, 0);
    u->apply_chill();
    EXPECT_EQ(u->burn_t, 0.0f);
    // The burn has to be able to end a full freeze, not just chill stacks.
    u->freeze(1.0f);
    u->apply_burn(4, 3, nullptr);
    EXPECT_EQ(u->freeze_t, 0.0f);
}

TEST(UnitStatus, StunImmunityRunsOnlyAfterTheStun) {
    struct Row {
        float gap; // seconds after the first stun ended
        bool accepted;
    };
    // Immune for 1.6 + 1.2 s after a 1.6 s stun has ended.
    for (Row r : {Row{2.5f, false}, Row{3.0f, true}}) {
        UnitWorld w;
        Unit* u = w.add(0, Vec3(10, 0, 10));
        u->stun(1.6f);
        // 96 ticks are the 1.6 s of the stun. The immunity of 2.8 s starts counting down only now,
        // so it refuses a stun 2.5 s later and accepts one 3 s later. Had it run along with the
        // stun, it would have ended after 1.2 s.
        w.step(96);
        EXPECT_EQ(u->stun_t, 0.0f);
        w.step(int(r.gap * 60));
        u->stun(0.5f);
        EXPECT_EQ(u->stun_t > 0.0f, r.accepted) << r.gap;
    }
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    u->stun(1.0f);
    w.step(30);
    u->stun(2.0f);
    // Half a second was left, and the new stun replaces it with 2 s rather than adding up to 2.5.
    // The immunity follows the new length: 2 + 1.2 = 3.2.
    EXPECT_NEAR(u->stun_t, 2.0f, 1e-5f) << "a running stun is extended";
    EXPECT_NEAR(u->stun_immune_t, 3.2f, 1e-5f);
}

TEST(UnitStatus, SlowTakesTheStrongerAndThawLiftsIt) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    float base = u->move_speed();
    u->apply_slow(0.8f, 1.0f);
    u->apply_slow(0.6f, 0.5f);
    // Strength and time are kept separately: the factor 0.6 comes from the second slow and the 1 s
    // from the first.
    EXPECT_NEAR(u->move_speed(), base * 0.6f, 1e-4f);
    EXPECT_NEAR(u->slow_t, 1.0f, 1e-5f);
    u->thaw(1.0f);
    EXPECT_NEAR(u->move_speed(), base, 1e-4f);
    u->apply_slow(0.5f, 2.0f);
    EXPECT_EQ(u->slow_t, 0.0f);
}

TEST(UnitStatus, PolymorphMakesAChickenForItsTime) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    u->set_carry(Defs::Carry::LOG);
    float base = Defs::CLASS_SPEED[size_t(Defs::Cls::KNIGHT)];
    u->polymorph(3.0f);
    EXPECT_EQ(u->carry, Defs::Carry::NONE) << "the load is lost";
    EXPECT_TRUE(u->model->is_chicken());
    EXPECT_FALSE(u->can_attack());
    // A chicken may still act, but not attack.
    EXPECT_TRUE(u->can_act());
    EXPECT_NEAR(u->move_speed(), base * 1.2f, 1e-4f);
    EXPECT_EQ(w.services.count_sound("cluck"), 1);
    ASSERT_FALSE(w.services.texts.empty());
    EXPECT_EQ(w.services.texts.back().message, "Bawk!");
    u->interact_pressed = true;
    w.step();
    EXPECT_FALSE(u->interact_pressed) << "a chicken's request is dropped, not kept";
    // With the step above this makes 179 of the 180 ticks; the change back has to come within the
    // next two.
    w.step(178);
    EXPECT_TRUE(u->model->is_chicken());
    w.step(2);
    EXPECT_FALSE(u->model->is_chicken());
    EXPECT_EQ(w.services.count_sound("pop"), 1);

    u->start_transit(Vec3(14, 0, 10), 1.0f, 1.0f, false, false);
    u->polymorph(3.0f);
    EXPECT_EQ(u->chicken_t, 0.0f) << "no polymorph during a hop";
}

TEST(UnitStatus, EmotesHaveACooldownAndKeepAnActionPose) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    u->emote(1);
    EXPECT_EQ(u->pose, Unit::Pose::EMOTE);
    EXPECT_EQ(u->pose_amount, 1.0f);
    EXPECT_EQ(w.services.count_sound("vo_laugh"), 1);
    u->emote(0);
    EXPECT_EQ(w.services.count_sound("vo_cheer"), 0) << "within 1.6 s";
    // 97 ticks are just over the 1.6 s cooldown.
    w.step(97);
    u->set_pose(Unit::Pose::SWING, 0.3f);
    u->emote(0);
    EXPECT_EQ(w.services.count_sound("vo_cheer"), 1);
    EXPECT_EQ(u->pose, Unit::Pose::SWING) << "an emote during an action keeps the action's pose";
    // The cooldown is over again, so the bad numbers are refused for being out of range and not
    // for coming too early.
    w.step(97);
    for (int bad : {-1, 4, 1000}) u->emote(bad);
    // The laugh and the one cheer.
    EXPECT_EQ(w.services.sounds.size(), 2u);
}

TEST(UnitStatus, PressEdgesAreSeenOnExactlyOneTick) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10));
    std::vector<bool> edges;
    for (bool held : {false, true, true, true, false, true}) {
        // Set before the tick, which compares it with the state of the tick before.
        u->primary_held = held;
        w.step();
        edges.push_back(u->primary_pressed);
    }
    EXPECT_EQ(edges, (std::vector<bool>{false, true, false, false, false, true}));
}
