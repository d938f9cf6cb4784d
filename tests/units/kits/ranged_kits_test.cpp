/*
 * Plays the scout, mage, priest and tinker kits in a small test world and checks the shots, blows,
 * heals and timers that result. Units from fighter() are driven through the shared hands and
 * advanced with step(), while units from add() get direct calls on their kit, so no input handling
 * lies between call and check. Dummies record the blows they take, and shots() lists the
 * projectiles. Loops that spawn a unit per row share one world, so a pass must clear its shots and
 * move its dead units away before the next. The aim is along +z.
 */
#include "kit_world.h"

#include "units/kits/mage_kit.h"
#include "units/kits/priest_kit.h"
#include "units/kits/scout_kit.h"
#include "units/kits/tinker_kit.h"

namespace kit_test {
namespace {

using Kind = Projectile::Kind;

// Heading in the ground plane: 0 along +z, positive towards +x, so (1, 0, 1) gives 45. Height is
// ignored.
float yaw_deg(Vec3 v) {
    return plat::rad_to_deg(std::atan2(v.x, v.z));
}

class Ranged : public KitWorld {
protected:
    // The shots launched since the given count of shots.
    std::vector<Projectile*> newest(size_t skip) {
        std::vector<Projectile*> all = shots();
        // The clamp keeps the start iterator inside the vector: with 2 shots left and a skip of 5
        // the result is empty.
        return std::vector<Projectile*>(all.begin() + std::min(skip, all.size()), all.end());
    }
};

TEST_F(Ranged, ScoutTapArrowAndRaisedGround) {
    struct Row {
        bool upgraded;
        int elev;
        Kind kind;
        float life;
    };
    const Row rows[] = {
        {false, 0, Kind::ARROW, 0.6f}, {true, 0, Kind::BOLT, 0.6f}, {false, 1, Kind::ARROW, 0.75f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.upgraded << " " << r.elev);
        // Set anew for each row, since the map outlives the row. One step of elevation stretches
        // the life from 0.6 s to 0.75 s, which at 22 m/s is a reach of 16.5 m instead of 13.2 m.
        map->set_elev(MapData::to_cell(Vec3(10, 0, 10)), r.elev);
        Unit* scout = add(0, Vec3(10, 0, 10), Cls::SCOUT, r.upgraded);
        scout->kit->quick();
        std::vector<Projectile*> s = shots();
        ASSERT_EQ(s.size(), 1u);
        Projectile* p = s[0];
        EXPECT_EQ(p->kind, r.kind);
        EXPECT_NEAR(glm::length(p->vel), 22.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p->damage, 10.0f);
        EXPECT_NEAR(p->life, r.life, 1e-6f);
        // The tap may stray up to 3 degrees to either side of the aim, so the test checks a bound
        // and not an exact heading.
        EXPECT_LE(std::abs(yaw_deg(p->vel)), 3.0f + 1e-3f);
        // It starts half a metre ahead of the scout, at flight height.
        EXPECT_NEAR(p->position().z, 10.5f, 0.05f);
        EXPECT_FLOAT_EQ(p->position().y, Projectile::HEIGHT);
        EXPECT_FLOAT_EQ(scout->kit->cd, 0.42f);
        // The next row again expects exactly one shot and a free spot at (10, 10), so both the
        // arrow and the scout have to go.
        p->queue_free();
        scout->set_global_position(Vec3(30, 0, 30));
        scout->alive = false;
    }
}

TEST_F(Ranged, ScoutDrawnShots) {
    struct Row {
        bool upgraded;
        float power;
        std::vector<Kind> kinds;
        int pierce;
        // The angle between neighbouring bolts, not the whole fan: 16 here means 32 degrees from
        // first to last. It goes unchecked for a single shot.
        float spread_deg;
        float damage;
    };
    const Row rows[] = {
        {false, 1.0f, {Kind::POWER}, 2, 0.0f, 42.0f},
        {false, 0.5f, {Kind::ARROW}, 0, 0.0f, 28.0f},
        {true, 1.0f, {Kind::BOLT, Kind::BOLT, Kind::BOLT}, 1, 4.0f, 24.0f},
        {true, 0.0f, {Kind::BOLT, Kind::BOLT, Kind::BOLT}, 0, 16.0f, 9.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.upgraded << " " << r.power);
        Unit* scout = fighter(0, Vec3(10, 0, 10), Cls::SCOUT, r.upgraded);
        // A hold lasts a whole number of ticks, so the power reached can differ slightly from the
        // row's. The tolerances on damage and spread below leave room for that.
        int held = held_for(r.power, scout->kit->charge_max());
        hands->primary = true;
        step(held);
        size_t before = shots().size(); // the press's quick shot
        hands->primary = false;
        // The draw is released on this tick, so whatever newest() returns beyond the earlier count
        // belongs to the release.
        step();
        std::vector<Projectile*> s = newest(before);
        ASSERT_EQ(s.size(), r.kinds.size());
        std::vector<float> yaws;
        for (Projectile* p : s) {
            EXPECT_EQ(p->pierce, r.pierce);
            EXPECT_NEAR(p->damage, r.damage, 0.8f);
            yaws.push_back(yaw_deg(p->vel));
        }
        std::vector<Kind> kinds;
        for (Projectile* p : s) kinds.push_back(p->kind);
        EXPECT_EQ(kinds, r.kinds);
        if (s.size() == 3) {
            // Sorting makes the check independent of the order in which the fan is launched. The
            // headings lie around 0, far from the jump at 180 degrees, so plain differences are
            // the true gaps.
            std::sort(yaws.begin(), yaws.end());
            EXPECT_NEAR(yaws[2] - yaws[1], r.spread_deg, 0.5f);
            EXPECT_NEAR(yaws[1] - yaws[0], r.spread_deg, 0.5f);
        }
        // This includes the quick shot from the press, which newest() left out.
        for (Projectile* p : shots()) p->queue_free();
        scout->set_global_position(Vec3(30, 0, 30));
        scout->alive = false;
    }
}

TEST_F(Ranged, FullyDrawnArrowPiercesTwoAndStopsAtTheThird) {
    fighter(0, Vec3(10, 0, 4), Cls::SCOUT);
    // The four stand 8, 10, 12 and 14 m down the line of fire. With a pierce of 2 the power shot
    // passes two bodies and ends in the third, and the fourth shows that it really stops there.
    std::vector<Dummy*> ds = {dummy(1, Vec3(10, 0, 12)), dummy(1, Vec3(10, 0, 14)), dummy(1, Vec3(10, 0, 16)),
                              dummy(1, Vec3(10, 0, 18))};
    press(held_for(1.0f, 1.1f));
    step(ticks(1.0f));
    std::vector<size_t> hits;
    for (Dummy* d : ds) hits.push_back(d->blows.size());
    // The press's quick arrow stops at the first; the power shot passes it and the next and stops at the
    // third.
    EXPECT_EQ(hits, (std::vector<size_t>{2, 1, 1, 0}));
}

TEST_F(Ranged, ScoutRollsAlongTheStickOrBackwards) {
    Unit* scout = fighter(0, Vec3(10, 0, 10), Cls::SCOUT);
    auto* k = kit<ScoutKit>(scout);
    hands->special = true;
    step();
    // 4.5 / 0.3 is 15 m/s, and the bound of 14 leaves some slack. With the stick at rest the roll
    // goes backwards, hence the minus sign.
    EXPECT_LT(scout->dash_vel.z, -14.0f); // 4.5 m over 0.3 s, away from the aim
    EXPECT_GE(scout->invuln, 0.29f);
    EXPECT_EQ(scout->pose, Unit::Pose::ROLL);
    EXPECT_NEAR(k->special_cd, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(k->special_ready(), 0.0f);
    // The button has to come up before the second roll, because the special starts on a press
    // edge. The wait of 4.1 s outlasts the cooldown of 4 s.
    hands->special = false;
    step(ticks(4.1f));
    hands->move = Vec2(1.0f, 0.0f);
    hands->special = true;
    step();
    EXPECT_GT(scout->dash_vel.x, 14.0f);
}

TEST_F(Ranged, MageShots) {
    struct Row {
        bool upgraded;
        float power; // below 0: a tap
        Kind kind;
        Rune element;
        float size;
        float splash;
        float polymorph;
        int pierce;
        int extra_chill;
    };
    // Polymorph comes with the full charge and is absent at half power, although splash and size
    // have already grown. Ice has no splash; its full charge pierces and adds chill instead.
    const Row rows[] = {
        {false, -1.0f, Kind::FIREBALL, Rune::FIRE, 0.55f, 0.8f, 0.0f, 0, 0},
        {true, -1.0f, Kind::ICE, Rune::FROST, 0.7f, 0.0f, 0.0f, 0, 0},
        {false, 1.0f, Kind::FIREBALL, Rune::FIRE, 1.8f, 3.0f, 3.0f, 0, 0},
        {false, 0.5f, Kind::FIREBALL, Rune::FIRE, 1.35f, 2.1f, 0.0f, 0, 0},
        {true, 1.0f, Kind::ICE, Rune::FROST, 1.8f, 0.0f, 0.0f, 3, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.upgraded << " " << r.power);
        Unit* mage = add(0, Vec3(10, 0, 10), Cls::MAGE, r.upgraded);
        // Calling the kit directly gives the exact power of the row, without a hold rounded to
        // ticks and without the extra quick shot that a press would launch.
        if (r.power < 0.0f)
            mage->kit->quick();
        else
            mage->kit->charged(r.power);
        std::vector<Projectile*> s = shots();
        ASSERT_EQ(s.size(), 1u);
        Projectile* p = s[0];
        EXPECT_EQ(p->kind, r.kind);
        EXPECT_EQ(p->element, r.element);
        EXPECT_NEAR(p->size, r.size, 0.02f);
        EXPECT_NEAR(p->splash, r.splash, 0.02f);
        EXPECT_FLOAT_EQ(p->polymorph, r.polymorph);
        EXPECT_EQ(p->pierce, r.pierce);
        EXPECT_EQ(p->extra_chill, r.extra_chill);
        p->queue_free();
        mage->set_global_position(Vec3(30, 0, 30));
        mage->alive = false;
    }
}

TEST_F(Ranged, MageSpecialCancelsTheChargeAndRingsFireOrFrost) {
    Unit* mage = fighter(0, Vec3(10, 0, 10), Cls::MAGE);
    Unit* ally = add(0, Vec3(11.5f, 0, 10));
    Dummy* enemy = dummy(1, Vec3(10, 0, 7.0f));   // behind the mage, within 3.2 + 0.5
    Dummy* beyond = dummy(1, Vec3(14, 0, 10.0f)); // 4 m away
    hands->primary = true;
    // One tick for the press and 0.6 s of holding, so a charge is under way when the special
    // arrives.
    step(1 + ticks(0.6f));
    size_t before = shots().size();
    // The primary stays held on purpose: the special must end the charge itself, and the later
    // release must find nothing to fire.
    hands->special = true;
    step();
    EXPECT_FALSE(mage->kit->charging);
    hands->primary = false;
    hands->special = false;
    step();
    EXPECT_EQ(shots().size(), before); // the release fired nothing
    ASSERT_EQ(enemy->blows.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->blows[0].amount, 18.0f);
    EXPECT_EQ(enemy->blows[0].element, Rune::FIRE);
    // The enemy stands at z 7 and the mage at z 10, so a push away from the mage points along -z.
    EXPECT_NEAR(enemy->blows[0].dir.z, -1.0f, 1e-5f);
    EXPECT_TRUE(beyond->blows.empty());
    // Two ticks run from the special to this check, so the timers may already have lost a little;
    // 3 * DT covers it.
    EXPECT_NEAR(mage->thaw_t, 5.0f, 3 * DT);
    EXPECT_NEAR(ally->thaw_t, 5.0f, 3 * DT);
    EXPECT_EQ(services.count_fx("fire"), 6);
    EXPECT_NEAR(mage->kit->special_cd, 7.0f, 3 * DT);

    Unit* frost = add(0, Vec3(20, 0, 20), Cls::MAGE, true);
    Dummy* chilled = dummy(1, Vec3(22.5f, 0, 20));
    frost->special_pressed = true; // the kit reads the fighter's press edge
    // Just the kit is ticked, not the world, so the values below are fresh and can be compared
    // without a tick's tolerance.
    frost->kit->tick(DT);
    ASSERT_EQ(chilled->blows.size(), 1u);
    EXPECT_FLOAT_EQ(chilled->blows[0].amount, 14.0f);
    // A zero direction means the frost ring does not push, unlike the fire ring above.
    EXPECT_FLOAT_EQ(glm::length(chilled->blows[0].dir), 0.0f);
    EXPECT_FLOAT_EQ(chilled->freeze_t, 1.6f);
    EXPECT_FLOAT_EQ(frost->kit->special_cd, 8.0f);
}

TEST_F(Ranged, PriestBeamChoosesItsTarget) {
    struct Row {
        const char* what;
        float ally_hp; // of 150; negative: no ally
        bool enemy;
        const char* want; // "ally", "enemy" or "none"
    };
    const Row rows[] = {
        {"full ally and enemy", 150.0f, true, "enemy"},
        {"wounded ally and enemy at equal angle and distance", 60.0f, true, "ally"},
        {"full ally alone", 150.0f, false, "none"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Unit* priest = fighter(0, Vec3(10, 0, 10), Cls::PRIEST);
        // Both 5 m out, 10 degrees either side of the aim.
        float a = plat::deg_to_rad(10.0f);
        // The sine of 10 degrees puts the ally at about (10.87, 14.92) and the enemy at (9.13,
        // 14.92). Angle and distance are thus equal, and the choice rests on side and health.
        Dummy* ally = dummy(0, Vec3(10 + 5 * std::sin(a), 0, 10 + 5 * std::cos(a)));
        ally->hp = r.ally_hp;
        // A row without an enemy still creates one, about 35 m away and out of the beam's reach,
        // so the cleanup can treat the rows alike.
        Dummy* enemy =
            dummy(1, r.enemy ? Vec3(10 - 5 * std::sin(a), 0, 10 + 5 * std::cos(a)) : Vec3(35, 0, 35));
        hands->primary = true;
        step();
        Combatant* got = kit<PriestKit>(priest)->beam_target.get();
        Combatant* want = std::string(r.want) == "ally"    ? static_cast<Combatant*>(ally)
                          : std::string(r.want) == "enemy" ? enemy
                                                           : nullptr;
        EXPECT_EQ(got, want);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        // Killing and moving the three keeps them from being picked as targets in the next row.
        for (Unit* u : {static_cast<Unit*>(priest), static_cast<Unit*>(ally), static_cast<Unit*>(enemy)}) {
            u->alive = false;
            u->set_global_position(Vec3(38, 0, 38));
        }
    }
}

TEST_F(Ranged, PriestBeamHealsAlliesAndHurtsEnemies) {
    Unit* priest = fighter(0, Vec3(10, 0, 10), Cls::PRIEST);
    auto* k = kit<PriestKit>(priest);
    Dummy* ally = dummy(0, Vec3(10, 0, 14));
    ally->hp = 50.0f;
    hands->primary = true;
    step(ticks(1.0f));
    EXPECT_EQ(k->beam_target.get(), ally);
    EXPECT_EQ(priest->pose, Unit::Pose::CHANNEL);
    // The heal runs at 24 a second, or 0.4 a tick, so the tolerance of 0.5 allows for one tick
    // more or less.
    EXPECT_NEAR(ally->hp, 50.0f + 24.0f, 0.5f);
    EXPECT_EQ(services.count_sound("heal"), 2); // at most one every 0.6 s
    hands->primary = false;
    step(ticks(0.5f));
    EXPECT_FALSE(k->beam_target);
    EXPECT_EQ(priest->pose, Unit::Pose::CHANNEL); // stays until the next pose

    ally->set_global_position(Vec3(30, 0, 30));
    Dummy* enemy = dummy(1, Vec3(10, 0, 14));
    priest->set_class(Cls::PRIEST, true);
    // Set after the class change, so the count starts from 50 whatever that change does to health.
    priest->hp = 50.0f;
    hands->primary = true;
    step(ticks(1.0f));
    EXPECT_NEAR(enemy->dealt(), 15.0f, 0.3f);
    // The priest gets back 70 percent of the damage dealt: 15 * 0.7 = 10.5.
    EXPECT_NEAR(priest->hp, 50.0f + 10.5f, 0.3f);
    for (const auto& b : enemy->blows) EXPECT_FLOAT_EQ(glm::length(b.dir), 0.0f);
}

TEST_F(Ranged, PriestBlessingAndShadowPulse) {
    Unit* priest = fighter(0, Vec3(10, 0, 10), Cls::PRIEST);
    // The two allies stand 3 m and 5 m away, on either side of the 4.5 m radius.
    Dummy* near = dummy(0, Vec3(13, 0, 10));
    Dummy* far = dummy(0, Vec3(15, 0, 10));
    near->hp = far->hp = 40.0f;
    priest->hp = 30.0f;
    EXPECT_TRUE(priest->kit->ai_wants_special(nullptr, 0.0f)); // two hurt within 4.5 m
    special();
    EXPECT_FLOAT_EQ(near->hp, 85.0f);
    EXPECT_FLOAT_EQ(far->hp, 40.0f);
    EXPECT_FLOAT_EQ(priest->hp, 75.0f);
    // The heal of 45 lands on the near ally and on the priest, and the priest's own share counts
    // towards the total: 2 * 45 = 90.
    EXPECT_FLOAT_EQ(priest->healing_done, 90.0f);
    EXPECT_FALSE(priest->kit->ai_wants_special(nullptr, 0.0f)); // cooling down

    Unit* shadow = add(0, Vec3(25, 0, 25), Cls::PRIEST, true);
    Dummy* hit = dummy(1, Vec3(29, 0, 25));
    // At 8 m this one is outside the pulse's damage but inside its reveal, which shows that the
    // two have different radii.
    Dummy* seen = dummy(1, Vec3(25, 0, 33));
    shadow->special_pressed = true;
    shadow->kit->tick(DT);
    ASSERT_EQ(hit->blows.size(), 1u);
    EXPECT_FLOAT_EQ(hit->blows[0].amount, 20.0f);
    EXPECT_FLOAT_EQ(hit->blows[0].knock, 3.0f);
    EXPECT_TRUE(seen->blows.empty());
    EXPECT_FLOAT_EQ(seen->revealed, 6.0f);
    EXPECT_FLOAT_EQ(hit->revealed, 6.0f);
}

TEST_F(Ranged, TinkerHammerAndSmash) {
    Unit* tinker = fighter(0, Vec3(10, 0, 10), Cls::TINKER);
    Dummy* d = dummy(1, Vec3(10, 0, 11.2f));
    press();
    ASSERT_EQ(d->blows.size(), 1u);
    EXPECT_FLOAT_EQ(d->blows[0].amount, 12.0f);
    EXPECT_FLOAT_EQ(tinker->kit->structure_mult(), 2.5f);
    // Lets the hammer's cooldown run out. The list is then emptied so that the next count starts
    // at zero.
    step(ticks(1.0f));
    d->blows.clear();
    press(held_for(1.0f, 0.85f));
    ASSERT_EQ(d->blows.size(), 2u); // the press's hammer, then the smash
    EXPECT_FLOAT_EQ(d->blows[1].amount, 34.0f);
    EXPECT_FLOAT_EQ(d->blows[1].knock, 10.0f);
    EXPECT_NEAR(d->stun_t, 0.5f, 1e-5f);
    EXPECT_EQ(services.count_fx("ring"), 1);
}

TEST_F(Ranged, TinkerBombThrowsByWindUpAndAStunLosesIt) {
    Unit* tinker = fighter(0, Vec3(10, 0, 10), Cls::TINKER, true);
    auto* k = kit<TinkerKit>(tinker);
    ASSERT_TRUE(k->has_special);
    Dummy* target = dummy(1, Vec3(10, 0, 16.5f));
    special(ticks(0.5f)); // held on 30 ticks: 0.5 s
    std::vector<Projectile*> s = shots();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0]->is_bomb());
    // Half a second of wind-up throws 6.5 m, which is where the target at z 16.5 stands. It
    // therefore takes close to the full 40 when the bomb lands.
    EXPECT_NEAR(plat::flat_dist(s[0]->bomb_target, Vec3(10, 0, 10)), 6.5f, 0.02f);
    EXPECT_NEAR(s[0]->bomb_start.y, 1.2f, 1e-5f);
    EXPECT_NEAR(k->special_cd, 5.0f, 2 * DT);
    EXPECT_FLOAT_EQ(k->bomb_hold, 0.0f);
    step(ticks(1.0f));
    ASSERT_EQ(target->blows.size(), 1u);
    EXPECT_NEAR(target->blows[0].amount, 40.0f, 0.2f);

    // Outlasts the 5 s cooldown, so the next press can start a new wind-up.
    step(ticks(5.0f));
    hands->special = true;
    step(ticks(0.3f));
    EXPECT_GT(k->bomb_hold, 0.25f);
    EXPECT_LT(k->speed_mult(), 0.71f);
    tinker->stun(0.2f);
    step();
    EXPECT_FLOAT_EQ(k->bomb_hold, 0.0f);
    hands->special = false;
    // Longer than the 0.2 s stun, so a throw that was merely delayed would show up as well.
    step(ticks(0.5f));
    EXPECT_TRUE(shots().empty());
    // The lost wind-up costs no cooldown: the special is ready at once.
    EXPECT_FLOAT_EQ(k->special_ready(), 1.0f);
}

TEST_F(Ranged, AiHints) {
    Unit* u = add(0, Vec3(10, 0, 10));
    // The foe really stands about 14 m away, yet the hints follow the distance passed in, so the
    // rows can vary it without moving anyone.
    Dummy* foe = dummy(1, Vec3(20, 0, 20));
    struct Row {
        Cls cls;
        bool upgraded;
        float dist;
        bool wants;
    };
    // Pairs on both sides of a threshold: the rogue wants its special at 5 m but not at 3 m, the
    // mage at 2.5 m but not at 3.5 m. The tinker needs the upgrade as well as the range.
    const Row rows[] = {
        {Cls::ROGUE, false, 5.0f, true},   {Cls::ROGUE, false, 3.0f, false},
        {Cls::MAGE, false, 2.5f, true},    {Cls::MAGE, false, 3.5f, false},
        {Cls::TINKER, false, 5.0f, false}, {Cls::TINKER, true, 5.0f, true},
        {Cls::TINKER, true, 10.0f, false}, {Cls::PRIEST, true, 4.0f, true},
        {Cls::KNIGHT, false, 1.0f, false},
    };
    for (const Row& r : rows) {
        u->set_class(r.cls, r.upgraded);
        EXPECT_EQ(u->kit->ai_wants_special(foe, r.dist), r.wants) << int(r.cls) << " " << r.dist;
    }
    u->set_class(Cls::SCOUT, false);
    EXPECT_FALSE(u->kit->ai_wants_special(foe, 2.0f)); // healthy
    u->hp = u->max_hp * 0.5f;
    EXPECT_TRUE(u->kit->ai_wants_special(foe, 2.0f));
    // Being hurt is not enough for the scout; there must also be a foe. The priest's blessing, by
    // contrast, is wanted without one.
    EXPECT_FALSE(u->kit->ai_wants_special(nullptr, 2.0f));
}

} // namespace
} // namespace kit_test
