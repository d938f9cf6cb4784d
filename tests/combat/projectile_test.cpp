/*
 * Fires projectiles through a small simulated match and checks whom they hit, how they fly, when
 * they vanish and what they announce. Shots supplies a team 0 shooter and fire(), which hands a
 * shot to the match; a test places dummies, advances time with step() and reads the recorded
 * blows, sounds and effects. The match takes ownership of a shot and frees it when it ends, so
 * tests that look at one afterwards hold it through plat::Weak. Other tests rebuild a shot from
 * its proj event as a cosmetic copy, and the final test counts the nodes of a shot's look without
 * any match.
 */
#include "units/kits/kit_world.h"

#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/mesh_instance_3d.h"
#include "world/gate.h"
#include "world/level.h"

#include <numbers>

namespace kit_test {
namespace {

using Kind = Projectile::Kind;

class Shots : public KitWorld {
protected:
    // The base SetUp runs first, before a dummy is put into the world. The shooter stands at z 8,
    // two metres behind the z 10 most tests fire from.
    void SetUp() override {
        KitWorld::SetUp();
        shooter = dummy(0, Vec3(10, 0, 8));
    }
    // A straight shot from (x, z) along dir, handed to the match.
    Projectile* fire(Kind kind, Vec3 from, Vec3 dir, float speed = 20.0f, float damage = 10.0f,
                     float life = 1.0f, int pierce = 0) {
        // Normalising dir leaves speed alone in charge of the velocity, so dir must not be zero.
        // With the defaults a shot covers 20 m/s * 1 s = 20 m.
        auto p = std::make_unique<Projectile>();
        p->setup(kind, shooter, from, glm::normalize(dir) * speed, damage, life);
        p->pierce = pierce;
        // Ownership moves to the match here. The returned pointer dangles once the shot has ended,
        // so set further fields such as splash or element before the next step().
        return match->add_actor(std::move(p));
    }
    // Keeps the order of ds, so one comparison checks who was hit as well as how often.
    std::vector<int> hit_counts(const std::vector<Dummy*>& ds) {
        std::vector<int> out;
        for (Dummy* d : ds) out.push_back(int(d->blows.size()));
        return out;
    }
    Dummy* shooter = nullptr;
};

TEST_F(Shots, PierceHitsEachCombatantOnceUpToItsCount) {
    struct Row {
        int pierce;
        std::vector<int> hits;
    };
    // A pierce of n allows n + 1 hits: 0 stops at the dummy at z 12, 2 goes on through 13.5 to the
    // one at 15.
    const Row rows[] = {{0, {1, 0, 0}}, {1, {1, 1, 0}}, {2, {1, 1, 1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pierce);
        std::vector<Dummy*> ds = {dummy(1, Vec3(10, 0, 12)), dummy(1, Vec3(10, 0, 13.5f)),
                                  dummy(1, Vec3(10, 0, 15))};
        Projectile* p = fire(Kind::POWER, Vec3(10, 0, 10), Vec3(0, 0, 1), 20.0f, 10.0f, 1.0f, r.pierce);
        plat::Weak<Projectile> shot(p);
        // One second is the shot's whole life and two ticks are slack, so the shot is gone by now
        // whether it used up its hits or flew on to the end.
        step(ticks(1.0f) + 2);
        EXPECT_EQ(hit_counts(ds), r.hits);
        EXPECT_FALSE(shot);
        for (Dummy* d : ds) d->set_global_position(Vec3(30, 0, 30)); // out of the next row's way
    }
}

TEST_F(Shots, CombatantsSideBySideAreHitInTheSameTickWhenPierceAllows) {
    // Both stand 0.3 m off the flight line at the same z, so neither is reached before the other.
    std::vector<Dummy*> ds = {dummy(1, Vec3(9.7f, 0, 12)), dummy(1, Vec3(10.3f, 0, 12))};
    fire(Kind::ARROW, Vec3(10, 0, 10), Vec3(0, 0, 1), 20.0f, 10.0f, 1.0f, 1);
    // Stops on the first tick in which ds[0] has a blow; the check below therefore fails if the
    // second dummy is hit only a tick later. The limit of 60 keeps a miss from looping forever.
    int t = 0;
    while (ds[0]->blows.empty() && t++ < 60) step();
    EXPECT_EQ(hit_counts(ds), (std::vector<int>{1, 1}));
}

TEST_F(Shots, AWhelpDyingMidLoopLeavesTheOthersHitOnce) {
    // All three stand in reach in the same tick; the first one dies from the hit and leaves the
    // combatant list while the shot is still walking it, which shifts the others down the list.
    Whelpish* w = add<Whelpish>(1, Vec3(10, 0, 12), Cls::KNIGHT);
    Dummy* a = dummy(1, Vec3(10, 0, 12));
    Dummy* b = dummy(1, Vec3(10, 0, 12));
    // With 1 hp the whelp cannot outlast the 10 damage. The pierce of 2 below leaves exactly
    // enough hits for a and b as well.
    w->hp = 1.0f;
    plat::Weak<Whelpish> whelp(w);
    fire(Kind::POWER, Vec3(10, 0, 10), Vec3(0, 0, 1), 20.0f, 10.0f, 1.0f, 2);
    // The weak handle turns false when the whelp is freed, which ends the loop on that tick.
    for (int i = 0; i < 30 && whelp; ++i) step();
    EXPECT_FALSE(whelp);
    // All in the very tick the whelp fell.
    EXPECT_EQ(a->blows.size(), 1u);
    EXPECT_EQ(b->blows.size(), 1u);
    // Running on shows that neither dummy is struck a second time by a shot that is still near it.
    step(ticks(0.5f));
    EXPECT_EQ(a->blows.size(), 1u);
    EXPECT_EQ(b->blows.size(), 1u);
    EXPECT_EQ(match->combatants().size(), 3u); // the shooter, a and b
}

TEST_F(Shots, SplashHalvesDamageAndKnockForOthersAndSparesTheDirectTarget) {
    // Distances from the direct target decide the splash cases for a radius of 1.5: near is 1.0 m
    // away and inside, far is 2.6 m away and outside, and friendly is only 0.8 m away but on the
    // shooter's team.
    Dummy* direct = dummy(1, Vec3(10, 0, 12));
    Dummy* near = dummy(1, Vec3(11.0f, 0, 12));
    Whelpish* dies = add<Whelpish>(1, Vec3(9.0f, 0, 12), Cls::KNIGHT);
    Dummy* far = dummy(1, Vec3(12.6f, 0, 12));
    Dummy* friendly = dummy(0, Vec3(10, 0, 12.8f));
    // Half of 20 damage is still enough to kill this one, so a combatant falls while the splash is
    // being dealt, and near must get its blow all the same.
    dies->hp = 1.0f;
    Projectile* p = fire(Kind::FIREBALL, Vec3(10, 0, 10), Vec3(0, 0, 1), 20.0f, 20.0f);
    p->splash = 1.5f;
    p->knock = 4.0f;
    p->element = Rune::FIRE;
    step(ticks(0.5f));
    // Exactly one blow: the direct target takes the full 20 damage and 4 knock and no splash share
    // on top.
    ASSERT_EQ(direct->blows.size(), 1u);
    EXPECT_FLOAT_EQ(direct->blows[0].amount, 20.0f);
    EXPECT_FLOAT_EQ(direct->blows[0].knock, 4.0f);
    ASSERT_EQ(near->blows.size(), 1u);
    EXPECT_FLOAT_EQ(near->blows[0].amount, 10.0f);
    EXPECT_FLOAT_EQ(near->blows[0].knock, 2.0f);
    EXPECT_EQ(near->blows[0].element, Rune::FIRE);
    // The splash pushes along the shot's flight, +z, and not outward from the impact, which for
    // near would be mostly +x.
    EXPECT_NEAR(near->blows[0].dir.z, 1.0f, 1e-5f);
    EXPECT_TRUE(far->blows.empty());
    EXPECT_TRUE(friendly->blows.empty());
    EXPECT_EQ(services.count_sound("fire_hit"), 1);
    EXPECT_EQ(services.count_fx("fire"), 1);
}

// For a combatant on foot the vertical reach ends somewhere between 1.3 and 1.5 m, above or below;
// a flying one is still hit at 2.5 m.
TEST_F(Shots, HeightReachDependsOnFlying) {
    struct Row {
        bool flying;
        float center_above; // the combatant's centre above the shot
        bool hit;
    };
    const Row rows[] = {{true, 2.5f, true}, {false, 1.5f, false}, {false, -1.5f, false}, {false, 1.3f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flying << " " << r.center_above);
        Dummy* d = dummy(1, Vec3(10, 0, 12));
        d->flying = r.flying;
        // Solves for the node's y so that its centre, y + hit_height, ends up center_above over a
        // shot flying at HEIGHT.
        d->set_global_position(Vec3(10, Projectile::HEIGHT + r.center_above - d->hit_height, 12));
        fire(Kind::ARROW, Vec3(10, 0, 10), Vec3(0, 0, 1));
        step(ticks(0.5f));
        EXPECT_EQ(!d->blows.empty(), r.hit);
        d->set_global_position(Vec3(30, 0, 30));
        // A missed arrow lives for 1 s in total, so it has to run out here, 1.5 s after firing,
        // before the next row places its dummy.
        step(ticks(1.0f));
    }
}

TEST_F(Shots, LifeRunsOutSilentlyAfterItsRange) {
    // A scout's arrow: 22 m/s for 0.6 s flies 13.2 m, then vanishes without sound or effect.
    Projectile* p = fire(Kind::ARROW, Vec3(10, 0, 2), Vec3(0, 0, 1), 22.0f, 10.0f, 0.6f);
    plat::Weak<Projectile> shot(p);
    float last_z = 0.0f;
    for (int i = 0; i < 60 && shot; ++i) {
        // Read before the step, because the shot may be freed by it. last_z is thus up to one tick
        // of travel short of the end, which the 22 * DT in the tolerance allows for.
        last_z = shot->position().z;
        step();
    }
    EXPECT_FALSE(shot);
    EXPECT_NEAR(last_z - 2.0f, 13.2f, 22.0f * DT + 1e-3f);
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_TRUE(services.effects.empty());
}

TEST_F(Shots, BlockingTileStopsTheShotWithImpact) {
    // Cells are 2 m wide, so this wall begins at z 16. The arrow needs 6 m / 20 m/s = 0.3 s to get
    // there, well inside the half second stepped.
    map->set_tile(MapData::to_cell(Vec3(10, 0, 16)), Defs::Tile::WALL);
    plat::Weak<Projectile> shot(fire(Kind::ARROW, Vec3(10, 0, 10), Vec3(0, 0, 1)));
    step(ticks(0.5f));
    EXPECT_FALSE(shot);
    // An assertion, since the next line indexes sounds[0].
    ASSERT_EQ(services.count_sound("arrow_hit"), 1);
    EXPECT_FLOAT_EQ(services.sounds[0].db, -4.0f);
    EXPECT_EQ(services.count_fx("burst"), 1);
}

TEST_F(Shots, FollowsTheGroundUpAtOnceAndDownAtFiveMetresASecond) {
    // Ground at 0 for x < 20 and 3 m from x = 22 on; a ramp between. Then a drop back to 0 beyond 30.
    for (int y = 0; y <= map->height; ++y)
        for (int x = 0; x <= map->width; ++x)
            map->corner_h[size_t(y * (map->width + 1) + x)] = (x >= 11 && x <= 15) ? 3.0f : 0.0f;
    // 12 m/s for 2 s carries the arrow from x 12 to x 36, over both slopes. The far slope falls 3
    // m in 2 m, or 18 m/s at this speed, much faster than the shot may sink.
    Projectile* p = fire(Kind::ARROW, Vec3(12, 0, 10), Vec3(1, 0, 0), 12.0f, 10.0f, 2.0f);
    plat::Weak<Projectile> shot(p);
    float prev_y = p->position().y;
    float max_rise_lag = 0.0f;
    float max_sink = 0.0f;
    for (int i = 0; i < ticks(1.9f) && shot; ++i) {
        step();
        if (!shot) break;
        Vec3 at = shot->position();
        float want = map->ground_y(at) + Projectile::HEIGHT;
        // Counts only ticks where the wanted height is not below the previous one. There the shot
        // has to match it at once; lagging on the way down is expected.
        if (want >= prev_y) max_rise_lag = std::max(max_rise_lag, want - at.y);
        max_sink = std::max(max_sink, prev_y - at.y);
        // Sinking slowly may leave the shot too high but never below its height over the ground.
        EXPECT_GE(at.y, want - 1e-4f);
        prev_y = at.y;
    }
    // The loop ends before the 2 s life does, so both extremes come from a shot still in flight.
    EXPECT_LT(max_rise_lag, 1e-4f);
    EXPECT_NEAR(max_sink, Projectile::SINK_SPEED * DT, 1e-4f);
}

TEST_F(Shots, PolymorphOnlyForSurvivorsAndExtraChillFreezes) {
    Dummy* survivor = dummy(1, Vec3(8, 0, 12));
    Dummy* doomed = dummy(1, Vec3(12, 0, 12));
    doomed->hp = 1.0f;
    // One shot per dummy, fired along that dummy's own x, so that neither outcome depends on the
    // other.
    for (Dummy* d : {survivor, doomed}) {
        Projectile* p = fire(Kind::FIREBALL, Vec3(d->global_position().x, 0, 10), Vec3(0, 0, 1));
        p->polymorph = 3.0f;
    }
    step(ticks(0.3f));
    EXPECT_NEAR(survivor->chicken_t, 3.0f, 0.2f);
    EXPECT_FALSE(doomed->alive);
    // The 10 damage kills the 1 hp dummy first, and a dead target must not get the polymorph
    // timer.
    EXPECT_FLOAT_EQ(doomed->chicken_t, 0.0f);

    Dummy* frozen = dummy(1, Vec3(14, 0, 12));
    Projectile* lance = fire(Kind::ICE, Vec3(14, 0, 10), Vec3(0, 0, 1));
    lance->element = Rune::FROST;
    // Two extra chills on a frost hit are enough to freeze with this single shot.
    lance->extra_chill = 2;
    step(ticks(0.3f));
    EXPECT_GT(frozen->freeze_t, 1.0f);
    EXPECT_EQ(services.count_sound("freeze") >= 1, true);
}

TEST_F(Shots, ShotFromAFreedShooterStillHurts) {
    Dummy* target = dummy(1, Vec3(10, 0, 12));
    fire(Kind::ARROW, Vec3(10, 0, 10), Vec3(0, 0, 1));
    // Taken out of the match's lists before it is freed, so no raw pointer to it stays there. The
    // shooter member must not be used after the step that follows.
    match->units.erase(std::find(match->units.begin(), match->units.end(), shooter));
    match->refresh_combatants();
    shooter->queue_free();
    step(ticks(0.3f));
    ASSERT_EQ(target->blows.size(), 1u);
    // The blow still lands but names no source, so code receiving blows has to accept a null src.
    EXPECT_EQ(target->blows[0].src, nullptr);
}

TEST_F(Shots, BombFlightTimeAndBlast) {
    struct Row {
        float dist;
        float duration;
    };
    // Flight time is distance / 11 m/s held between 0.45 and 0.95 s: 3 m would give 0.27 and is
    // raised, 7.7 m gives 0.7, 11 m would give 1.0 and is cut.
    for (Row r : {Row{3.0f, 0.45f}, Row{7.7f, 0.7f}, Row{11.0f, 0.95f}, Row{20.0f, 0.95f}}) {
        auto p = std::make_unique<Projectile>();
        p->setup_bomb(shooter, Vec3(10, 1.2f, 10), Vec3(10, 0, 10 + r.dist), 40.0f);
        EXPECT_NEAR(p->bomb_duration, r.duration, 1e-4f) << r.dist;
    }
    Dummy* center = dummy(1, Vec3(10, 0, 17));
    // The blast weakens with distance: 40 at the centre, half of that 2.6 m out, and nothing at
    // 3.2 m.
    Dummy* rim = dummy(1, Vec3(12.6f, 0, 17));
    Dummy* outside = dummy(1, Vec3(13.2f, 0, 17));
    auto bomb = std::make_unique<Projectile>();
    bomb->setup_bomb(shooter, Vec3(10, 1.2f, 10), Vec3(10, 0, 17), 40.0f);
    int flight = int(std::ceil(bomb->bomb_duration / DT)); // 7 m at 11 m/s
    plat::Weak<Projectile> b(match->add_actor(std::move(bomb)));
    // It passes over everything on the way and peaks about 3 m above its line mid-flight.
    float peak = 0.0f;
    // Stops one tick short of landing, so the bomb must still exist and the dummy at its target
    // must still be unhurt.
    for (int i = 0; i < flight - 1; ++i) {
        step();
        if (b) peak = std::max(peak, b->position().y);
    }
    EXPECT_TRUE(b);
    EXPECT_TRUE(center->blows.empty());
    // 0.725 is the midpoint between the start height 1.2 and 0.25; the arc adds 3 m there. The
    // tolerance covers a top that falls between two ticks.
    EXPECT_NEAR(peak, 0.725f + 3.0f, 0.05f);
    step(2);
    EXPECT_FALSE(b);
    ASSERT_EQ(center->blows.size(), 1u);
    EXPECT_NEAR(center->blows[0].amount, 40.0f, 1e-3f);
    ASSERT_EQ(rim->blows.size(), 1u);
    EXPECT_NEAR(rim->blows[0].amount, 20.0f, 1e-3f);
    EXPECT_TRUE(outside->blows.empty());
    EXPECT_EQ(services.count_fx("explosion"), 1);
}

TEST_F(Shots, EnteringTheWorldCapturesOneProjEvent) {
    Projectile* p = fire(Kind::FIREBALL, Vec3(10, 0, 10), Vec3(1, 0, 0), 14.0f, 20.0f, 0.9f);
    // Captured by add_actor already, as no step has run yet. The later steps must not add a second
    // event.
    ASSERT_EQ(services.captured.size(), 1u);
    const plat::Array& e = services.captured[0];
    // The order of the ten fields is a contract with setup_cosmetic: tag, kind, team, position,
    // velocity and life come first, and the bomb duration is last, filled in even for a fireball.
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].as_string(), "proj");
    EXPECT_EQ(e[1].as_int(), int64_t(Kind::FIREBALL));
    EXPECT_EQ(e[2].as_int(), 0);
    EXPECT_NEAR(e[3].as_vec3().y, Projectile::HEIGHT, 1e-5f);
    EXPECT_NEAR(e[4].as_vec3().x, 14.0f, 1e-5f);
    EXPECT_NEAR(e[5].as_float(), 0.9, 1e-5);
    EXPECT_NEAR(e[9].as_float(), 0.8, 1e-5);
    step(3);
    EXPECT_EQ(services.captured.size(), 1u);
    (void)p;
}

TEST_F(Shots, CosmeticCopyShowsTheFlightAndDealsNothing) {
    // Where the host's shot pierces on, the copy vanishes at the first enemy it touches, silently.
    Dummy* first = dummy(1, Vec3(10, 0, 12));
    Dummy* second = dummy(1, Vec3(10, 0, 14));
    // The host shot never enters the match; it only serves to produce the event the copy is built
    // from.
    Projectile host;
    host.setup(Kind::POWER, shooter, Vec3(10, 0, 10), Vec3(0, 0, 30), 40.0f, 1.0f);
    auto copy = std::make_unique<Projectile>();
    ASSERT_TRUE(copy->setup_cosmetic(host.proj_event()));
    EXPECT_TRUE(copy->cosmetic);
    EXPECT_EQ(copy->kind, Kind::POWER);
    EXPECT_EQ(copy->team, 0);
    EXPECT_FLOAT_EQ(copy->life, 1.0f);
    plat::Weak<Projectile> c(match->add_actor(std::move(copy)));
    // A cosmetic copy entering the world captures no event of its own, or copies would announce
    // further copies.
    EXPECT_TRUE(services.captured.empty());
    float last_z = 0.0f;
    for (int i = 0; i < 30 && c; ++i) {
        last_z = c->position().z;
        step();
    }
    EXPECT_FALSE(c);
    EXPECT_LT(last_z, 12.0f);
    EXPECT_TRUE(first->blows.empty());
    EXPECT_TRUE(second->blows.empty());
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_TRUE(services.effects.empty());
}

TEST_F(Shots, CosmeticCopyStopsAtAClosedGateOnly) {
    match->level = match->add_child(std::make_unique<Level>());
    auto g = std::make_unique<Gate>();
    g->setup(1, {plat::Vec2i(5, 7), plat::Vec2i(5, 8)}); // x 10 to 12, z 14 to 18
    Gate* gate = match->level->add_child(std::move(g));
    // The level owns the gate as a child; this list holds just a raw pointer to it.
    match->level->gates.push_back(gate);
    // Closed has to come first, because the loop opens the gate and does not close it again.
    // Opened, the copy can fly from z 10 to about 30.
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        if (!closed) gate->open_for_good();
        Projectile host;
        host.setup(Kind::ARROW, shooter, Vec3(11, 0, 10), Vec3(0, 0, 20), 10.0f, 1.0f);
        auto copy = std::make_unique<Projectile>();
        ASSERT_TRUE(copy->setup_cosmetic(host.proj_event()));
        plat::Weak<Projectile> c(match->add_actor(std::move(copy)));
        float last_z = 0.0f;
        for (int i = 0; i < 60 && c; ++i) {
            last_z = c->position().z;
            step();
        }
        if (closed)
            EXPECT_LT(last_z, 14.0f);
        else
            EXPECT_GT(last_z, 25.0f);
    }
}

TEST_F(Shots, MalformedProjEventsAreRefused) {
    Projectile host;
    host.setup(Kind::ARROW, shooter, Vec3(10, 0, 10), Vec3(0, 0, 20), 10.0f, 0.6f);
    // The valid event is the base for the rows; each spoils one field of a fresh copy, so a
    // refusal can be traced to that field.
    const plat::Array good = host.proj_event();
    float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        size_t index;
        plat::Value value;
    };
    const Row rows[] = {
        {"tag", 0, plat::Value("ann")},
        {"kind", 1, plat::Value(int64_t(6))},
        {"negative kind", 1, plat::Value(int64_t(-1))},
        {"team", 2, plat::Value(int64_t(3))},
        {"position type", 3, plat::Value(1.0)},
        {"position", 3, plat::Value(Vec3(nan, 0, 0))},
        {"velocity", 4, plat::Value(Vec3(1e9f, 0, 0))},
        {"life", 5, plat::Value(1e6)},
        {"negative life", 5, plat::Value(-1.0)},
        {"size", 6, plat::Value(0.0)},
        {"bomb duration", 9, plat::Value(double(nan))},
    };
    for (const Row& r : rows) {
        plat::Array bad = good;
        bad[r.index] = r.value;
        Projectile p;
        EXPECT_FALSE(p.setup_cosmetic(bad)) << r.what;
        // Refusal has to come before any child node is built, leaving the projectile empty.
        EXPECT_EQ(p.child_count(), 0) << r.what;
    }
    Projectile short_event;
    // Nine of the ten fields: the length must be checked before the last one is read.
    EXPECT_FALSE(short_event.setup_cosmetic(plat::Array(good.begin(), good.begin() + 9)));
    Projectile ok;
    // The untouched event is accepted, which shows the refusals above come from the changes.
    EXPECT_TRUE(ok.setup_cosmetic(good));
}

TEST_F(Shots, OwnTeamAndTheDeadAreNotHit) {
    Dummy* mate = dummy(0, Vec3(10, 0, 12));
    Dummy* dead = dummy(1, Vec3(10, 0, 13.5f));
    dead->die(nullptr);
    Dummy* enemy = dummy(1, Vec3(10, 0, 15));
    // With no pierce the arrow has a single hit. It reaches z 15 only if passing the mate and the
    // dead dummy does not use that hit up.
    fire(Kind::ARROW, Vec3(10, 0, 10), Vec3(0, 0, 1));
    step(ticks(0.6f));
    EXPECT_TRUE(mate->blows.empty());
    EXPECT_TRUE(dead->blows.empty());
    EXPECT_EQ(enemy->blows.size(), 1u);
}

} // namespace
} // namespace kit_test

namespace kit_test {
namespace {

// Walks n and its whole subtree depth first and adds to the counters, so the caller must zero
// them. n must not be null.
void collect(plat::Node* n, int& meshes, int& shadows, int& trails) {
    if (dynamic_cast<plat::CpuParticles3D*>(n))
        ++trails;
    else if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(n)) {
        ++meshes;
        if (mi->cast_shadow()) ++shadows;
    }
    for (plat::Node* c : n->children()) collect(c, meshes, shadows, trails);
}

TEST(ProjectileVisual, EveryKindHasAShadowlessLookAndFireAndIceTrail) {
    struct Row {
        Projectile::Kind kind;
        int meshes;
        int trails;
    };
    const Row rows[] = {{Projectile::Kind::ARROW, 3, 0}, {Projectile::Kind::BOLT, 3, 0},
                        {Projectile::Kind::POWER, 4, 0}, {Projectile::Kind::FIREBALL, 2, 1},
                        {Projectile::Kind::ICE, 1, 1},   {Projectile::Kind::BOMB, 2, 0}};
    for (const Row& r : rows) {
        Projectile p;
        // Set before setup, because setup already builds the look: the nodes are counted right
        // after it, with no match or step. A null shooter is accepted here.
        p.size = 1.5f;
        if (r.kind == Projectile::Kind::BOMB)
            p.setup_bomb(nullptr, Vec3(0), Vec3(0, 0, 5), 40.0f);
        else
            p.setup(r.kind, nullptr, Vec3(0), Vec3(0, 0, 10), 10.0f, 1.0f);
        int meshes = 0, shadows = 0, trails = 0;
        collect(&p, meshes, shadows, trails);
        EXPECT_EQ(meshes, r.meshes) << int(r.kind);
        EXPECT_EQ(shadows, 0) << int(r.kind);
        EXPECT_EQ(trails, r.trails) << int(r.kind);
    }
}

} // namespace
} // namespace kit_test
