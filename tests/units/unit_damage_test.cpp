/*
 * Runs fighters in a UnitWorld through blows, healing, death, respawn and class changes, and reads
 * the results from their fields and from the recorded sounds and texts. A test adds its fighters,
 * sets their state directly, calls the method under test, and steps the world where an effect
 * comes on a tick. The knight takes blows at 1.15 times their amount here, so the expected losses
 * are products of that factor. Two small kits give the tests a fixed shield factor and an attack
 * that replaces the kit it belongs to.
 */
#include "units/unit_world.h"

#include <gtest/gtest.h>

using plat::Vec2;
using plat::Vec3;

namespace {

// A kit that reports the knight's shield block toward the front: a quarter of the blow.
class BlockingKit : public ClassKit {
public:
    // dir is the way the blow travels, so a blow from the front runs against the facing: facing
    // (1, 0, 0) and dir (-1, 0, 0) have the dot product -1 and give 0.25. A blow exactly from the
    // side gives 0 and passes in full.
    float damage_taken_mult(Vec3 dir) const override {
        return glm::dot(dir, unit->facing) < 0.0f ? 0.25f : 1.0f;
    }
};

// A kit whose attack changes the fighter's class, as a hammer blow that completes a rack upgrade does.
class UpgradingKit : public ClassKit {
public:
    // Points at a counter outside the kit, because the kit is gone by the time the test reads the
    // count.
    int* quick_calls = nullptr;
    void quick() override {
        ++*quick_calls;
        unit->refresh_upgrade(!unit->upgraded); // replaces this very kit
        cd = 0.5f;                              // the old kit is still alive here
    }
};

} // namespace

TEST(UnitDamage, BlowsPassTheirFactors) {
    struct Row {
        const char* what;
        float amount;
        int src_team; // -1: no source
        bool invulnerable;
        bool shield;
        // Hit points lost after the factors: 20 * 1.15 = 23, and behind the shield 23 * 0.25 =
        // 5.75.
        float lost;
    };
    for (Row r :
         {Row{"plain blow", 20.0f, 1, false, false, 23.0f}, Row{"no source", 20.0f, -1, false, false, 23.0f},
          Row{"team mate", 20.0f, 0, false, false, 0.0f}, Row{"invulnerable", 20.0f, 1, true, false, 0.0f},
          Row{"shield toward the blow", 20.0f, 1, false, true, 5.75f},
          Row{"nothing", 0.0f, 1, false, false, 0.0f},
          Row{"not a number", std::nanf(""), 1, false, false, 0.0f}}) {
        UnitWorld w;
        Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
        Unit* src = r.src_team >= 0 ? w.add(r.src_team, Vec3(12, 0, 10)) : nullptr;
        if (r.shield) {
            u->kit = std::make_shared<BlockingKit>();
            // The kit is put in by hand, so its unit must be set too: damage_taken_mult reads the
            // facing through it.
            u->kit->unit = u;
        }
        u->invuln = r.invulnerable ? 1.0f : 0.0f;
        u->facing = Vec3(1, 0, 0);
        float before = u->hp;
        u->take_damage(r.amount, src, Vec3(-1, 0, 0));
        // A NaN that reached the hit points would fail here as well, since a NaN difference lies
        // within no tolerance.
        EXPECT_NEAR(before - u->hp, r.lost, 1e-4f) << r.what;
        // The attacker is credited with the loss after the factors, 23 rather than 20.
        if (src && r.lost > 0) {
            EXPECT_NEAR(src->damage_dealt, r.lost, 1e-4f) << r.what;
            EXPECT_EQ(u->last_attacker.get(), src) << r.what;
        }
    }
}

TEST(UnitDamage, ShieldCutsKnockbackAndHeavyBlowsSoundHeavy) {
    UnitWorld w;
    Unit* knight = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    Unit* enemy = w.add(1, Vec3(12, 0, 10));
    knight->shield_up = true;
    knight->take_damage(1.0f, enemy, Vec3(-1, 0, 0), 4.0f);
    // 4 * 1.35 (Unit::KNOCK_SCALE) is 5.4, and the raised shield lets 0.4 of it through: 2.16.
    EXPECT_NEAR(glm::length(knight->knockback), 2.16f, 1e-4f);
    EXPECT_EQ(w.services.count_sound("hit"), 1);
    knight->take_damage(30.0f, enemy, Vec3(-1, 0, 0), 1.0f);
    EXPECT_EQ(w.services.count_sound("hit_heavy"), 1);
}

TEST(UnitDamage, DamageNumbersShowTheRoundedAmount) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    Unit* enemy = w.add(1, Vec3(12, 0, 10));
    u->take_damage(0.4f, enemy);
    ASSERT_FALSE(w.services.texts.empty());
    // 0.4 * 1.15 = 0.46 rounds to 0, and the text is still shown.
    EXPECT_EQ(w.services.texts.back().message, "0");
    u->take_damage(30.0f, enemy);
    // 30 * 1.15 = 34.5 rounds up to 35.
    EXPECT_EQ(w.services.texts.back().message, "35");
    EXPECT_FLOAT_EQ(w.services.texts.back().size, 1.2f);
    w.services.show_numbers = false;
    size_t n = w.services.texts.size();
    u->take_damage(10.0f, enemy);
    EXPECT_EQ(w.services.texts.size(), n);
}

TEST(UnitDamage, DeathAndRespawn) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    Unit* enemy = w.add(1, Vec3(12, 0, 10));
    u->set_carry(Defs::Carry::ORE);
    u->streak = 3;
    u->polymorph(3.0f);
    // 500 is far above the knight's 150 hit points, yet hp has to stop at exactly 0.
    u->take_damage(500.0f, enemy);
    EXPECT_FALSE(u->alive);
    EXPECT_EQ(u->hp, 0.0f);
    EXPECT_EQ(u->deaths, 1);
    EXPECT_EQ(u->streak, 0);
    EXPECT_EQ(u->collision_mask(), 0u);
    EXPECT_FALSE(u->model->is_visible());
    EXPECT_FALSE(u->model->is_chicken());
    EXPECT_EQ(u->carry, Defs::Carry::NONE);
    EXPECT_EQ(w.services.count_sound("death"), 1);
    // Both ways into death are tried on the dead fighter, a further blow and a direct call of die.
    u->take_damage(50.0f, enemy);
    u->die(enemy);
    EXPECT_EQ(u->deaths, 1) << "a fighter dies once";

    Vec3 p = u->global_position();
    w.step(10);
    EXPECT_EQ(u->global_position(), p) << "a dead fighter skips its tick";

    // Set by hand while the fighter is dead, so that respawn has timers to clear.
    u->burn_t = 2.0f;
    u->stun_t = 1.0f;
    u->respawn(Vec3(4, 0, 4));
    EXPECT_TRUE(u->alive);
    EXPECT_EQ(u->cls, Defs::Cls::SQUIRE) << "a knight respawned at home is a squire again";
    EXPECT_EQ(u->hp, u->max_hp);
    EXPECT_EQ(u->invuln, Unit::RESPAWN_INVULN);
    EXPECT_EQ(u->burn_t, 0.0f);
    EXPECT_EQ(u->stun_t, 0.0f);
    EXPECT_EQ(u->collision_mask(), u->walk_mask());
    EXPECT_TRUE(u->model->is_visible());
    w.step(); // blinking while invulnerable
    int shown = 0;
    for (int i = 0; i < 120; ++i) {
        w.step();
        shown += u->model->is_visible() ? 1 : 0;
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 120);
    // The 122nd tick since the respawn, a little over 2 s: the last blink must not leave the
    // figure hidden.
    w.step();
    EXPECT_TRUE(u->model->is_visible());
}

TEST(UnitDamage, UpgradesKeepTheHitPointShareAndClassesHealFully) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    u->hp = 75.0f; // half of 150
    u->refresh_upgrade(true);
    EXPECT_FLOAT_EQ(u->max_hp, 205.0f);
    // 75 / 150 is a share of 0.5, and 0.5 * 205 = 102.5.
    EXPECT_FLOAT_EQ(u->hp, 102.5f);
    EXPECT_EQ(w.services.count_sound("equip"), 1);
    u->refresh_upgrade(true);
    EXPECT_EQ(w.services.count_sound("equip"), 1) << "no change, nothing happens";
    u->hp = 10.0f;
    // The share of the 10 hit points left does not count here: a class change fills up to the
    // scout's 80.
    u->set_class(Defs::Cls::SCOUT, false, false);
    EXPECT_FLOAT_EQ(u->hp, 80.0f);
    u->set_class(Defs::Cls(99), false);
    EXPECT_EQ(u->cls, Defs::Cls::SQUIRE) << "a class that does not exist reads as a squire";
}

TEST(UnitDamage, HealingCountsOnlyRealGains) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::KNIGHT);
    Unit* priest = w.add(0, Vec3(11, 0, 10));
    u->hp = 100.0f;
    EXPECT_NEAR(u->heal(0.4f, priest), 0.4f, 1e-4f);
    // A gain of 0.4 raises the hit points but earns the healer nothing, so the credit after the
    // next heal is 45 and not 45.4.
    EXPECT_FLOAT_EQ(priest->healing_done, 0.0f);
    EXPECT_NEAR(u->heal(45.0f, priest), 45.0f, 1e-4f);
    EXPECT_NEAR(priest->healing_done, 45.0f, 1e-4f);
    EXPECT_NEAR(u->heal(45.0f, priest), 150.0f - 145.4f, 1e-3f) << "only what was missing";
    EXPECT_FLOAT_EQ(u->heal(-20.0f, priest), 0.0f);
    EXPECT_FLOAT_EQ(u->hp, 150.0f);
}

TEST(UnitDamage, AKitThatReplacesItselfMidAttackIsKeptAlive) {
    UnitWorld w;
    Unit* u = w.add(0, Vec3(10, 0, 10), Defs::Cls::TINKER);
    int calls = 0;
    auto kit = std::make_shared<UpgradingKit>();
    kit->unit = u;
    kit->quick_calls = &calls;
    u->kit = kit;
    std::weak_ptr<ClassKit> old = kit;
    // Drops the test's own reference, so that the weak pointer shows when the fighter's side lets
    // go of the old kit.
    kit.reset();
    u->primary_held = true;
    w.step(); // the press fires quick, which replaces the kit while it runs
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(u->upgraded);
    // quick still writes cd after the replacement, so the caller has to hold a reference for the
    // length of the call and release it afterwards.
    EXPECT_TRUE(old.expired()) << "the old kit goes once its call has returned";
    EXPECT_NE(u->kit, nullptr);
    // With the attack still held, the new kit has to get through ticks of its own.
    w.step(3);
}
