/*
 * Tests the close-combat kits of squire, knight and rogue on the flat arena of KitWorld. Some
 * tests call melee(), quick() or damage_taken_mult() directly to check one rule without ticks; the
 * others press scripted buttons and step the scene, so cooldowns, charges and dashes run as in
 * play. A press fires the quick attack at once and a long hold adds the charged one at release, so
 * targets for charged blows stand where the quick cannot reach them. Dummies record each blow and
 * do not tick, so they stay in place and their stun times do not run down.
 */
#include "kit_world.h"

#include "units/kits/knight_kit.h"
#include "units/kits/rogue_kit.h"
#include "units/kits/squire_kit.h"

namespace kit_test {
namespace {

// Blow amounts in the order they were dealt, so one comparison checks both the number of hits and
// their sequence.
std::vector<float> amounts(const Dummy* d) {
    std::vector<float> out;
    for (const auto& b : d->blows) out.push_back(b.amount);
    return out;
}

TEST_F(KitWorld, SweepReachArcHeightAndPointBlank) {
    struct Row {
        const char* what;
        Vec3 offset;
        bool flying;
        bool hit;
    };
    // A sweep of reach 1.3 and arc 100 degrees from a squire facing +z; targets' hit radius is 0.5.
    const Row rows[] = {
        {"ahead, edge inside reach", Vec3(0, 0, 1.75f), false, true},
        {"ahead, beyond reach", Vec3(0, 0, 1.85f), false, false},
        {"45 degrees off", Vec3(0.9f, 0, 0.9f), false, true},
        {"60 degrees off", Vec3(1.1f, 0, 0.63f), false, false},
        {"behind, point blank", Vec3(0, 0, -0.25f), false, true},
        {"behind, farther", Vec3(0, 0, -0.5f), false, false},
        {"a step higher", Vec3(0, 1.1f, 1.0f), false, false},
        {"a whelp high above", Vec3(0, 3.0f, 1.0f), true, true},
    };
    Unit* squire = add(0, Vec3(10, 0, 10));
    // Reach is measured to the target's edge: 1.75 - 0.5 = 1.25 is inside 1.3, while 1.85 - 0.5 =
    // 1.35 is not. The arc of 100 degrees allows 50 to either side, so 45 hits and 60 misses. Very
    // close targets are hit even from behind, and flying ones are hit whatever the height here.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Dummy* d = dummy(1, Vec3(0));
        // dummy() puts its target on the ground, so the offset is applied afterwards to keep its
        // height.
        d->set_global_position(Vec3(10, 0, 10) + r.offset);
        d->flying = r.flying;
        int n = squire->kit->melee(1.3f, 100.0f, 7.0f, 3.0f);
        EXPECT_EQ(n, r.hit ? 1 : 0);
        EXPECT_EQ(!d->blows.empty(), r.hit);
        EXPECT_EQ(squire->kit->last_hits.size(), r.hit ? 1u : 0u);
        // Earlier dummies stay in the match's lists; moving this one away keeps it out of the next
        // row's sweep.
        d->set_global_position(Vec3(30, 0, 30));
    }
}

TEST_F(KitWorld, HumansStepInTowardATargetJustOutOfReach) {
    // Edge distance 2.1 m, beyond the reach of 1.3: a human steps 2.1 − 0.75 × 1.3 = 1.125 m and hits.
    Unit* bot = add(0, Vec3(10, 0, 10));
    // The two pairs stand 10 m apart, so neither attacker can reach the other's target.
    Unit* human = add(0, Vec3(20, 0, 10));
    human->is_player = true;
    Dummy* a = dummy(1, Vec3(10, 0, 12.6f));
    Dummy* b = dummy(1, Vec3(20, 0, 12.6f));
    EXPECT_EQ(bot->kit->melee(1.3f, 100.0f, 7.0f, 3.0f), 0);
    EXPECT_TRUE(a->blows.empty());
    EXPECT_FLOAT_EQ(bot->dash_t, 0.0f);
    // The hit lands within this call, before the dash has moved anyone: reach plus step is 1.3 +
    // 1.125 = 2.425 m, more than the 2.1 m gap.
    EXPECT_EQ(human->kit->melee(1.3f, 100.0f, 7.0f, 3.0f), 1);
    EXPECT_EQ(b->blows.size(), 1u);
    // The step of 0.09 s covers the 1.125 m, and the dash runs for the whole ticks of that time.
    EXPECT_NEAR(glm::length(human->dash_vel) * 0.09f, 1.125f, 1e-4f);
    EXPECT_EQ(human->dash_t.ticks(), Ticks::of(0.09));
    // The local player's hit is felt.
    ASSERT_EQ(services.buzzes.size(), 1u);
    EXPECT_EQ(services.buzzes[0], 22);
}

TEST_F(KitWorld, KnightComboStepsAndReset) {
    Unit* knight = fighter(0, Vec3(10, 0, 10), Cls::KNIGHT);
    Dummy* d = dummy(1, Vec3(10, 0, 11.2f));
    // The pointer belongs to the current kit; a class change or upgrade replaces the kit and would
    // leave it dangling.
    auto* k = kit<KnightKit>(knight);
    // Steps 1, 2, 3 and 1 again; the fourth tap comes during the smash's 0.6 s cooldown and strikes when
    // it ends, still within the combo's time.
    for (int i = 0; i < 4; ++i) {
        press();
        // press() itself takes two ticks, one held and one released, so taking 2 off keeps the
        // taps exactly 0.5 s apart.
        step(ticks(0.5f) - 2);
    }
    step(ticks(0.2f));
    EXPECT_EQ(k->combo, 1);
    EXPECT_EQ(amounts(d), (std::vector<float>{15, 15, 24, 15}));
    d->blows.clear();
    step(ticks(1.0f));
    press();
    // A gap of 0.5 s continued the combo above; 0.9 s is too long, so the next tap starts over.
    step(ticks(0.9f) - 2);
    press();
    // Steps 1 and 2 both deal 15, so the amounts alone could not show the reset; the counter does.
    EXPECT_EQ(k->combo, 1);
    EXPECT_EQ(amounts(d), (std::vector<float>{15, 15}));
}

TEST_F(KitWorld, UpgradedKnightFullThrustThenWhirlwind) {
    Unit* knight = fighter(0, Vec3(10, 0, 10), Cls::KNIGHT, true);
    Dummy* ahead = dummy(1, Vec3(10, 0, 15.5f)); // within 1.8 + 5 × 0.8 = 5.8 plus hit radius
    Dummy* side = dummy(1, Vec3(12.0f, 0, 10));  // off the thrust's 60 degrees, inside the whirlwind
    Dummy* too_far = dummy(1, Vec3(10, 0, 16.5f));
    // Held for 60 ticks, the full second. The quick from the press tick touches nobody, so each
    // list holds just the charged blow. The thrust reaches ahead at 5.5 - 0.5 = 5.0 m but not
    // too_far at 6.0 m.
    press(held_for(1.0f, 1.0f));
    EXPECT_EQ(amounts(ahead), (std::vector<float>{48.0f * 1.3f}));
    EXPECT_EQ(amounts(side), (std::vector<float>{24.0f * 1.3f}));
    EXPECT_TRUE(too_far->blows.empty());
    EXPECT_EQ(services.count_fx("ring"), 1);
    EXPECT_GT(knight->dash_t, 0.0f); // lunging 5 m
    // The lunge takes 0.2 s, so 5 m means a speed of 25 m/s.
    EXPECT_NEAR(glm::length(knight->dash_vel) * 0.2f, 5.0f, 1e-3f);
}

TEST_F(KitWorld, KnightShieldStopsAttacksAndCancelsACharge) {
    Unit* knight = fighter(0, Vec3(10, 0, 10), Cls::KNIGHT);
    Dummy* d = dummy(1, Vec3(10, 0, 11.2f));
    auto* k = kit<KnightKit>(knight);
    hands->special = true;
    step();
    EXPECT_TRUE(knight->shield_up);
    EXPECT_EQ(services.count_sound("shield"), 1);
    // With the shield up neither the quick at the press nor the charge at the release may come
    // out.
    press(held_for(1.0f, 1.0f));
    EXPECT_TRUE(d->blows.empty());
    EXPECT_FALSE(k->charging);
    EXPECT_FLOAT_EQ(k->special_ready(), 1.0f);
    EXPECT_FLOAT_EQ(k->speed_mult(), 0.55f);
    hands->special = false;
    step(ticks(1.0f));
    // Drops whatever landed while the shield was down, so the counts below start from zero.
    d->blows.clear();

    // Raising the shield mid-charge cancels it: the release fires nothing.
    hands->primary = true;
    step(1 + ticks(0.6f));
    ASSERT_EQ(d->blows.size(), 1u); // the press's quick
    EXPECT_TRUE(k->charging);
    hands->special = true;
    step();
    EXPECT_FALSE(k->charging);
    // The attack is let go while the shield is still up, and the count is read a second after it
    // drops, so a blow merely delayed would show.
    hands->primary = false;
    step();
    hands->special = false;
    step(ticks(1.0f));
    EXPECT_EQ(d->blows.size(), 1u);
}

TEST_F(KitWorld, TakingAnotherClassLowersTheShield) {
    Unit* knight = fighter(0, Vec3(10, 0, 10), Cls::KNIGHT);
    hands->special = true;
    step();
    ASSERT_TRUE(knight->shield_up);
    // An upgrade keeps the knight behind the raised shield without raising it anew.
    knight->refresh_upgrade(true);
    step();
    EXPECT_TRUE(knight->shield_up);
    EXPECT_EQ(services.count_sound("shield"), 1);
    // Another class has no shield: it is down at once and stays down while the button is held.
    for (Cls cls : {Cls::SCOUT, Cls::SQUIRE}) {
        SCOPED_TRACE(int(cls));
        knight->set_class(Cls::KNIGHT, false);
        // The special is still held from the start of the test, so one tick as a knight raises the
        // shield again.
        step();
        ASSERT_TRUE(knight->shield_up);
        knight->set_class(cls, false);
        // Checked before any tick: set_class itself must lower the shield.
        EXPECT_FALSE(knight->shield_up);
        step(3);
        EXPECT_FALSE(knight->shield_up);
        EXPECT_NE(knight->shown_pose, Unit::Pose::BLOCK);
    }
}

TEST_F(KitWorld, KnightShieldBlocksFromTheFrontOnly) {
    struct Row {
        bool upgraded;
        bool shield;
        Vec3 dir; // from the attacker toward the knight, who faces +z
        float mult;
    };
    const Row rows[] = {
        {false, true, Vec3(0, 0, -1), 0.25f}, {false, true, Vec3(0.6f, 0, -0.8f), 0.25f},
        {false, true, Vec3(0, 0, 1), 1.0f},   {false, true, Vec3(0), 1.0f},
        {false, false, Vec3(0, 0, -1), 1.0f}, {true, true, Vec3(0, 0, -1), 0.25f * 0.85f},
        {true, false, Vec3(0, 0, -1), 0.85f},
    };
    Unit* knight = add(0, Vec3(10, 0, 10), Cls::KNIGHT);
    for (const Row& r : rows) {
        knight->set_class(Cls::KNIGHT, r.upgraded);
        // Written after set_class, because taking a class can lower the shield.
        knight->shield_up = r.shield;
        // A blow travelling along -z meets the knight's front. The slanted one is about 37 degrees
        // off and still blocked; a blow without direction is not. Upgraded armour multiplies on
        // top: 0.25 × 0.85 = 0.2125.
        EXPECT_NEAR(knight->kit->damage_taken_mult(r.dir), r.mult, 1e-6f)
            << r.upgraded << r.shield << " " << r.dir.x << "," << r.dir.z;
    }
}

TEST_F(KitWorld, RogueBackstab) {
    struct Row {
        bool upgraded;
        Vec3 victim_facing;
        float damage;
        bool text;
    };
    const Row rows[] = {
        {false, Vec3(0, 0, 1), 18.0f, true},
        {true, Vec3(0, 0, 1), 9.0f * 1.3f * 2.2f, true},
        {false, Vec3(0, 0, -1), 9.0f, false},
        {false, Vec3(1, 0, 0), 9.0f, false},
    };
    // A victim facing +z has its back to the rogue. The stab doubles 9 to 18, and the upgraded one
    // gives 9 × 1.3 × 2.2 = 25.74. From the side or the front the plain 9 remains and no text
    // appears.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.upgraded << " " << r.victim_facing.z);
        services.clear();
        Unit* rogue = add(0, Vec3(10, 0, 10), Cls::ROGUE, r.upgraded);
        Dummy* d = dummy(1, Vec3(10, 0, 11.0f), r.victim_facing);
        rogue->kit->quick();
        ASSERT_EQ(d->blows.size(), 1u);
        EXPECT_NEAR(d->blows[0].amount, r.damage, 1e-4f);
        EXPECT_EQ(services.has_text(Defs::t("Meuchelstoß!")), r.text);
        rogue->set_global_position(Vec3(30, 0, 30));
        d->set_global_position(Vec3(32, 0, 32));
    }
}

TEST_F(KitWorld, RogueVanishEndsOnlyWithAHitOnACombatant) {
    Unit* rogue = fighter(0, Vec3(10, 0, 10), Cls::ROGUE);
    auto* k = kit<RogueKit>(rogue);
    special();
    // special() runs two ticks, so the timers may already have lost a little; three ticks of
    // tolerance cover that.
    EXPECT_NEAR(rogue->cloak_t, RogueKit::VANISH_TIME, 3 * DT);
    EXPECT_NEAR(k->special_cd, 13.0f, 3 * DT);
    EXPECT_GT(k->speed_mult(), 1.17f);
    press(); // into thin air
    EXPECT_GT(rogue->cloak_t, 0.0f);
    step(ticks(0.5f));
    // The target is placed only now, so the earlier press had nobody to hit and could not end the
    // cloak.
    Dummy* d = dummy(1, Vec3(10, 0, 11.0f));
    press();
    EXPECT_EQ(d->blows.size(), 1u);
    EXPECT_FLOAT_EQ(rogue->cloak_t, 0.0f);
    // The special waits for its cooldown.
    step(ticks(1.0f));
    // Under 2 s of the 13 s cooldown have passed, so this press must not cloak the rogue again.
    special();
    EXPECT_FLOAT_EQ(rogue->cloak_t, 0.0f);
}

TEST_F(KitWorld, RogueLeapStab) {
    // Full power: a 5 m leap, swept at once with reach 1.5 + 5 × 0.7 = 5.0 within 35 degrees either side.
    fighter(0, Vec3(10, 0, 10), Cls::ROGUE);
    // Its edge is 5.3 - 0.5 = 4.8 m away, inside 5.0. Both targets face the rogue, so no backstab
    // bonus alters the 30 damage.
    Dummy* ahead = dummy(1, Vec3(10, 0, 15.3f), Vec3(0, 0, -1));
    Dummy* wide = dummy(1, Vec3(13, 0, 13), Vec3(0, 0, -1)); // 45 degrees off
    press(held_for(1.0f, 0.8f));
    ASSERT_EQ(ahead->blows.size(), 1u);
    EXPECT_FLOAT_EQ(ahead->blows[0].amount, 30.0f);
    EXPECT_FLOAT_EQ(ahead->blows[0].knock, 7.0f);
    EXPECT_TRUE(wide->blows.empty());
    EXPECT_GT(services.count_sound("swing_heavy"), 0);
}

TEST_F(KitWorld, SquirePunchKnocksLooseAndKickStuns) {
    Unit* squire = fighter(0, Vec3(10, 0, 10), Cls::SQUIRE);
    Dummy* carrier = dummy(1, Vec3(10, 0, 11.2f));
    carrier->set_carry(Defs::Carry::ORE);
    press();
    EXPECT_EQ(amounts(carrier), (std::vector<float>{7.0f}));
    EXPECT_EQ(carrier->carry, Defs::Carry::NONE);
    // Knocking a load loose stuns for 0.4 s, longer than the 0.18 s of a plain punch below.
    EXPECT_NEAR(carrier->stun_t, 0.4f, 1e-5f);
    EXPECT_TRUE(services.has_text(Defs::t("Aus der Hand geschlagen!")));

    carrier->set_global_position(Vec3(30, 0, 30));
    Dummy* plain = dummy(1, Vec3(10, 0, 11.2f));
    // Lets the punch's cooldown run out, so the next press strikes on its own tick.
    step(ticks(1.0f));
    press();
    EXPECT_EQ(plain->stun_t.ticks(), Ticks::of(0.18)) << "a stun of 0.18 s";

    plain->set_global_position(Vec3(30, 0, 33));
    // The edge is 2.0 m away: the punch from the press misses and the full kick reaches, which
    // leaves exactly one blow.
    Dummy* kicked = dummy(1, Vec3(10, 0, 12.5f));
    step(ticks(1.0f));
    press(held_for(1.0f, kit<SquireKit>(squire)->charge_max()));
    ASSERT_EQ(kicked->blows.size(), 1u);
    EXPECT_FLOAT_EQ(kicked->blows[0].amount, 18.0f);
    EXPECT_FLOAT_EQ(kicked->blows[0].knock, 9.0f);
    EXPECT_NEAR(kicked->stun_t, 0.3f, 1e-5f);
}

} // namespace
} // namespace kit_test
