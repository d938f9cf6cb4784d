/*
 * Plays out the fighting rules of a match and checks what they leave behind: pushes, blasts,
 * credit for kills, blows and shots on structures, auras and ball kicks. A test builds a
 * MatchWorld or EggWorld, sets the match playing where the rule needs it, places fighters by hand,
 * then calls a match method or steps ticks of 1/60 s. Results are read from the fighters and
 * structures and from the services, which record sounds, effects and unlocks. Fighters are picked
 * by list index, team 0 first: with two a side, 0 and 1 face 2 and 3.
 */
#include "combat/projectile.h"
#include "game/announcer.h"
#include "game/camera_rig.h"
#include "game/match_world.h"
#include "objective/ball.h"
#include "objective/objective_world.h"
#include "units/kits/class_kit.h"
#include "world/barricade.h"
#include "world/gate.h"
#include "world/resource_field.h"

#include <gtest/gtest.h>

#include <algorithm>

using plat::Vec3;

namespace {

// A fighter that, when hit, frees another combatant, as a blow that kills a whelp takes it off the list.
class FreeingUnit : public Unit {
public:
    // While this is null a hit does the normal damage and nothing more. It is a plain pointer, so
    // it has to name a fighter that still lives when the hit lands.
    plat::Node* victim = nullptr;
    void take_damage(float amount, Combatant* src, Vec3 dir, float knock, Rune element) override {
        Unit::take_damage(amount, src, dir, knock, element);
        if (victim) victim->queue_free();
        // Cleared so that a second hit does not queue the same node again.
        victim = nullptr;
    }
};

// Everybody out of the way, far apart, and the open spot returned.
Vec3 clear_field(Match* m) {
    Vec3 p = MatchWorld::open_spot(*m->map);
    // Sends the fighters to their own team's spawn point, so it has to run before a test places
    // the ones it cares about; called later it would undo those placements.
    for (Unit* u : m->units) MatchWorld::place(u, m->level->spawn_point(u->team) + Vec3(0.0f, 0.0f, 0.0f));
    return p;
}

} // namespace

// The push is a speed, so one tick moves a by push / 60: at a gap of 0.5 that is 2.1 / 60 = 0.035.
// At a gap of 0 there is no direction to push along and a stays put; at 0.85 the two are already
// far enough apart.
TEST(MatchCombat, FightersPushEachOtherApartButNotFromOnePoint) {
    struct Row {
        float gap;
        float push;
    };
    for (Row r : {Row{0.0f, 0.0f}, Row{0.5f, 2.1f}, Row{0.85f, 0.0f}}) {
        MatchWorld w(MatchWorld::config("meadow"));
        Match* m = w.match;
        w.idle_bots();
        w.play();
        Unit* a = m->units[0];
        Unit* b = m->units[1];
        Vec3 p = clear_field(m);
        MatchWorld::place(a, p);
        MatchWorld::place(b, p + Vec3(r.gap, 0, 0));
        w.step();
        // a ticks first and is pushed by the full amount; b then sees the gap a left.
        EXPECT_NEAR(p.x - a->global_position().x, r.push / 60.0f, 1e-4f) << r.gap;
        // Once a has moved 0.035 the gap is 0.535, so b's push differs from the row's value and
        // only its direction is checked.
        EXPECT_GE(b->global_position().x - (p.x + r.gap), 0.0f) << r.gap;
    }
}

// An enemy's cloak gives way somewhere between 2.4 and 2.6 from the player, where it shows at half
// fade. An ally shows at 0.6 even 20 away, so distance does not hide it.
TEST(MatchCombat, VanishedFightersShowToAlliesAndToTheNearPlayerOnly) {
    struct Row {
        bool ally;
        float distance;
        bool hidden;
        float fade;
    };
    for (Row r :
         {Row{false, 2.4f, false, 0.5f}, Row{false, 2.6f, true, 0.0f}, Row{true, 20.0f, false, 0.6f}}) {
        MatchWorld w(MatchWorld::config("meadow"));
        Match* m = w.match;
        w.play();
        Unit* rogue = r.ally ? m->units[1] : m->units[2];
        Vec3 p = clear_field(m);
        MatchWorld::place(m->player, p);
        MatchWorld::place(rogue, p + Vec3(r.distance, 0, 0));
        // Long enough to outlast the single tick that works out the fade.
        rogue->cloak_t = 5.0f;
        w.step();
        EXPECT_EQ(rogue->is_ghost_hidden(), r.hidden);
        EXPECT_EQ(rogue->model->is_visible(), !r.hidden);
        EXPECT_FLOAT_EQ(rogue->model->ghost_fade(), r.fade);
    }
}

// The rows stand on both sides of the landing's edge: at 2.5 the enemy takes the full 14 before
// DAMAGE_SCALE, at 2.6 nothing, so the hit does not weaken with distance.
TEST(MatchCombat, CatapultLandingHitsEnemiesCloserThanItsRadius) {
    struct Row {
        float distance;
        float lost;
    };
    for (Row r : {Row{2.5f, 14.0f * Unit::DAMAGE_SCALE}, Row{2.6f, 0.0f}}) {
        MatchWorld w(MatchWorld::config("meadow"));
        Match* m = w.match;
        w.idle_bots();
        w.play();
        Unit* flyer = m->units[0];
        Unit* enemy = m->units[2];
        enemy->set_class(Defs::Cls::KNIGHT, false);
        Vec3 land = clear_field(m);
        MatchWorld::place(flyer, land + Vec3(0, 0, -6));
        MatchWorld::place(enemy, land + Vec3(r.distance, 0, 0));
        flyer->start_transit(land, 0.5f, 5.5f, true, true);
        float before = enemy->hp;
        // The flight lasts 0.5 s, which is 30 ticks; one more makes sure the landing has happened.
        // The enemy has to keep its distance all that time, hence the idled bots.
        w.step(31);
        EXPECT_FALSE(flyer->in_transit());
        EXPECT_NEAR(before - enemy->hp, r.lost, 1e-3f) << r.distance;
        if (r.lost > 0) {
            EXPECT_GT(glm::length(enemy->knockback), 0.0f);
        }
    }
}

TEST(MatchCombat, BlastsReachTheRimAtHalfDamageAndSurviveFreedTargets) {
    MatchWorld w(MatchWorld::config("meadow", 3));
    Match* m = w.match;
    w.play();
    Vec3 c = clear_field(m);
    Unit* bomber = m->units[0];
    Unit* at_centre = m->units[3];
    Unit* at_rim = m->units[4];
    Unit* beyond = m->units[5];
    // One class for all three, so that the max_hp of one can serve as the starting health of the
    // others below.
    for (Unit* u : {at_centre, at_rim, beyond}) u->set_class(Defs::Cls::KNIGHT, false);
    MatchWorld::place(at_centre, c);
    MatchWorld::place(at_rim, c + Vec3(2.6f, 0, 0));
    MatchWorld::place(beyond, c + Vec3(3.0f, 0, 0));

    // A combatant that the first hit frees is passed over by the rest of the loop.
    auto fragile = std::make_unique<FreeingUnit>();
    fragile->setup(1, "Fragile", false, 3);
    FreeingUnit* f = m->add_actor(std::move(fragile));
    MatchWorld::place(f, c + Vec3(0, 0, 0.5f));
    // Index 3 puts the fragile fighter ahead of at_centre and at_rim, so its hit comes first and
    // at_rim is freed before the blast gets to it. The combatant list is separate from units and
    // has to be refreshed to take over this order.
    m->units.insert(m->units.begin() + 3, f);
    m->refresh_combatants();
    f->victim = at_rim;

    float full = at_centre->max_hp;
    m->explode(c, 2.6f, 40.0f, bomber, 3.0f);
    EXPECT_NEAR(full - at_centre->hp, 40.0f * Unit::DAMAGE_SCALE, 1e-3f);
    // The queued fighter can still be read here because it goes at the end of the frame, not at
    // the call. Its full health shows that the loop passed it over.
    EXPECT_NEAR(full - at_rim->hp, 0.0f, 1e-3f) << "freed before its turn";
    // Damage falls in a line with distance over twice the radius: at 3.0 the factor is 1 - 3.0 /
    // 5.2 = 0.423, so about 16.9 of 40 before DAMAGE_SCALE. At 2.6 it would be one half. A fighter
    // at 3.0 is still hit although the radius is 2.6.
    EXPECT_NEAR(full - beyond->hp, 40.0f * (1.0f - 3.0f / 5.2f) * Unit::DAMAGE_SCALE, 1e-2f);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    // Drop the freed fighter from the lists before the frame ends.
    m->units.erase(std::find(m->units.begin(), m->units.end(), at_rim));
    // Without this the combatant list would still hold the freed fighter when the next tick walks
    // it.
    m->refresh_combatants();
    w.step();
}

// The shake is all or nothing: a blast 11.9 from the focus adds the same 0.35 as one right on it,
// and at 12.5 it adds none.
TEST(MatchCombat, BlastsNearTheCameraShakeIt) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    ASSERT_NE(m->camera, nullptr);
    struct Row {
        float dist; // from the camera's focus
        float trauma;
    };
    for (Row r : {Row{0.0f, 0.35f}, Row{11.9f, 0.35f}, Row{12.5f, 0.0f}, Row{40.0f, 0.0f}}) {
        SCOPED_TRACE(r.dist);
        m->camera->on_frame(1.0f); // any earlier shake dies away within a second
        ASSERT_EQ(m->camera->trauma(), 0.0f);
        // Read again in each row and after on_frame, since a frame may move the focus and the
        // distances are measured from it.
        Vec3 focus = m->camera->focus;
        m->explode(focus + Vec3(r.dist, 0, 0), 2.6f, 40.0f, m->units[0], 3.0f);
        EXPECT_FLOAT_EQ(m->camera->trauma(), r.trauma);
    }
}

// The factor depends on who strikes: an enemy bot at HARD gets 1.05, while the player, an ally bot
// and a null source stay at 1.
TEST(MatchCombat, DifficultyScalesOnlyEnemyBotsOutsideTheDemo) {
    MatchConfig c = MatchWorld::config("meadow");
    c.difficulty = Defs::Difficulty::HARD;
    MatchWorld w(c);
    Match* m = w.match;
    Unit* player = m->player;
    Unit* ally = m->units[1];
    Unit* enemy = m->units[2];
    EXPECT_FLOAT_EQ(m->damage_scale(enemy, player), 1.05f);
    EXPECT_FLOAT_EQ(m->damage_scale(ally, enemy), 1.0f);
    EXPECT_FLOAT_EQ(m->damage_scale(player, enemy), 1.0f);
    EXPECT_FLOAT_EQ(m->damage_scale(nullptr, player), 1.0f);
    // The flag is looked up at each call, so setting it in a running match takes the factor away
    // at once.
    m->demo = true;
    EXPECT_FLOAT_EQ(m->damage_scale(enemy, player), 1.0f);
}

TEST(MatchCombat, KillsAreCreditedHealedAndNamed) {
    // A blank name falls back to You; another is used just as it was given. The kill feed shows
    // You in either case, while the announcer and the captured kill event use the chosen name.
    for (std::string name : {std::string(""), std::string("  "), std::string(" Alex ")}) {
        MatchWorld w(MatchWorld::config("meadow", 3));
        w.services.name_option = name;
        Match* m = w.match;
        w.play();
        std::vector<std::array<std::string, 2>> feed;
        m->events.connect([&](const MatchEvent& e) {
            if (const auto* d = std::get_if<MatchEvents::Died>(&e))
                feed.push_back({d->killer_name, d->victim_name});
        });
        Unit* player = m->player;
        // Low enough that the heal, a share of max_hp, is not cut off at full health.
        player->hp = 20.0f;
        Unit* victim = m->units[3];
        victim->take_damage(1000.0f, player);
        bool blank = name.find_first_not_of(' ') == std::string::npos;
        std::string who = blank ? "You" : name;
        EXPECT_EQ(player->kills, 1);
        EXPECT_EQ(m->teams[0]->kills, 1);
        EXPECT_EQ(player->streak, 1);
        EXPECT_NEAR(player->hp, 20.0f + Match::KILL_HEAL * player->max_hp, 1e-4f);
        ASSERT_EQ(feed.size(), 1u);
        EXPECT_EQ(feed[0][0], "You") << "the own kill feed says You";
        EXPECT_EQ(feed[0][1], victim->display_name);
        // The announcer has two wordings for a first kill and picks one, so the counts are added:
        // the sum is 1 whichever was said.
        EXPECT_EQ(w.count_said("First blood! " + who + " gets " + victim->display_name + ".") +
                      w.count_said(who + " opens the carnage – tough luck for " + victim->display_name + "."),
                  1)
            << name;
        auto kill_it = std::find_if(w.services.captured.begin(), w.services.captured.end(),
                                    [](const plat::Array& e) { return e[0].as_string() == "kill"; });
        ASSERT_NE(kill_it, w.services.captured.end());
        const plat::Array& kill = *kill_it;
        EXPECT_EQ(kill[1].as_string(), who) << "everybody else hears the player's name";

        // Streaks of 3, 5, 8 and 12 are told; a full-health kill heals nothing.
        for (int k = 2; k <= 5; ++k) {
            // The kill above made the streak 1, so k is the streak after this one. The victims are
            // units 5, 3, 4 and 5 again for k = 2 to 5, which is why some have to be brought back
            // first.
            Unit* next = m->units[size_t(3 + (k % 3))];
            if (!next->alive) next->respawn(next->global_position());
            // A fighter still protected after a respawn would shrug off the blow and the streak
            // would stop growing.
            next->invuln = 0.0f;
            player->hp = player->max_hp;
            size_t heals = size_t(w.services.count_fx("heal"));
            next->take_damage(1000.0f, player);
            EXPECT_EQ(size_t(w.services.count_fx("heal")), heals);
        }
        EXPECT_EQ(w.count_said(who + " is on a rampage: 3 knockouts in a row!"), 1);
        EXPECT_EQ(w.count_said(who + " is on a rampage: 4 knockouts in a row!"), 0);
        EXPECT_EQ(w.count_said(who + " is on a rampage: 5 knockouts in a row!"), 1);
        EXPECT_EQ(w.services.unlocked, std::vector<std::string>{"streak5"});
    }
}

TEST(MatchCombat, BrawlScoresKnockoutsAndTheEnvironmentCreditsTheOtherTeam) {
    MatchConfig c = MatchWorld::config("arena", 2, Defs::Mode::BRAWL);
    // Two knockouts end the match, and this test makes exactly that many before it looks at the
    // result.
    c.kill_target = 2;
    MatchWorld w(c);
    Match* m = w.match;
    w.play();
    std::vector<std::string> killers;
    m->events.connect([&](const MatchEvent& e) {
        if (const auto* d = std::get_if<MatchEvents::Died>(&e)) killers.push_back(d->killer_name);
    });
    m->units[0]->take_damage(1000.0f, nullptr);
    EXPECT_EQ(m->teams[1]->score, 1);
    EXPECT_EQ(killers, std::vector<std::string>{"Environment"});
    // This second point reaches the target inside the call itself: the match has ended and has a
    // winner without a tick being run.
    m->units[1]->take_damage(1000.0f, m->units[2]);
    EXPECT_EQ(m->teams[1]->score, 2);
    EXPECT_EQ(m->state, Match::State::ENDED);
    EXPECT_EQ(m->winner, 1);

    // The result is written at the end: later knockouts (a shot still in flight, a fire) change nothing.
    Unit* killer = m->units[2];
    const int kills = killer->kills;
    const int streak = killer->streak;
    const int team_kills = m->teams[1]->kills;
    // The casts give both entries one type, which the braced list needs. Both victims are on team
    // 0, so with the match still running either death would have given team 1 a point.
    for (Combatant* k : {static_cast<Combatant*>(killer), static_cast<Combatant*>(nullptr)}) {
        Unit* victim = k ? m->units[1] : m->units[0];
        ASSERT_EQ(victim->team, 0);
        victim->respawn(victim->global_position());
        victim->invuln = 0.0f;
        victim->take_damage(1000.0f, k);
        EXPECT_FALSE(victim->alive);
    }
    EXPECT_EQ(m->teams[0]->score, 0);
    EXPECT_EQ(m->teams[1]->score, 2);
    EXPECT_EQ(killer->kills, kills);
    EXPECT_EQ(killer->streak, streak);
    EXPECT_EQ(m->teams[1]->kills, team_kills);
    EXPECT_EQ(m->winner, 1);
}

// A fighter exactly 3.0 away is outside a radius of 3.0 and inside 3.01. Units 2 and 3 are equally
// far, so list order decides until unit 2 falls; the dead are passed over.
TEST(MatchCombat, NearestEnemyIsStrictlyWithinTheRadius) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    Vec3 p = clear_field(m);
    MatchWorld::place(m->units[2], p + Vec3(3, 0, 0));
    MatchWorld::place(m->units[3], p + Vec3(0, 0, 3));
    EXPECT_EQ(m->nearest_enemy_of(0, p, 3.0f), nullptr);
    EXPECT_EQ(m->nearest_enemy_of(0, p, 3.01f), m->units[2]) << "the first in list order on a tie";
    m->units[2]->take_damage(1000.0f, nullptr);
    EXPECT_EQ(m->nearest_enemy_of(0, p, 3.01f), m->units[3]);
    // Asked for team 1 the search looks for team 0, whose fighters clear_field left at their
    // spawn.
    EXPECT_EQ(m->nearest_enemy_of(1, p, 3.01f), nullptr);
}

namespace {

// Unit steps along the two ground axes, so that 2.3f * Z reads as 2.3 to that side.
constexpr Vec3 X{1.0f, 0.0f, 0.0f};
constexpr Vec3 Z{0.0f, 0.0f, 1.0f};

// An egg with its two decoys made: the ILLUSION rune gives them 3 s after it is carved.
std::vector<Decoy*> decoys_of(EggWorld& w, int team) {
    Egg* e = w.egg(team);
    e->set_rune(int(Defs::Rune::ILLUSION));
    // One tick more than 3 s, so that the decoys are there however the last fraction falls.
    w.step(EggWorld::ticks(3.0f) + 1);
    EXPECT_EQ(e->decoys.size(), 2u);
    // A copy of the egg's list. It does not shrink when a decoy pops, so a caller that pops one
    // has to keep a Weak handle or look at the egg's own list.
    return e->decoys;
}

Barricade* add_barricade(Match* m, int team, Vec3 at) {
    auto b = std::make_unique<Barricade>();
    b->setup(team, at, 0.0f);
    // The match takes ownership here and hands back a plain pointer, which also goes into
    // m->barricades, the match's own list of them.
    Barricade* raw = m->add_actor(std::move(b));
    m->barricades.emplace_back(raw);
    return raw;
}

} // namespace

// One blow is spent on one structure. The return value says whether something took it, so own
// structures and a carried egg give false and keep their health.
TEST(MatchCombat, AMeleeBlowLandsOnTheFirstStructureInOrder) {
    enum Case { ENEMY_BARRICADE, OWN_BARRICADE, BARRICADE_BEFORE_GATE, SHELL, OWN_EGG, CARRIED_EGG, DECOY };
    for (Case c :
         {ENEMY_BARRICADE, OWN_BARRICADE, BARRICADE_BEFORE_GATE, SHELL, OWN_EGG, CARRIED_EGG, DECOY}) {
        SCOPED_TRACE(int(c));
        EggWorld w;
        Match* m = w.match;
        w.play();
        Unit* knight = w.unit(0);
        knight->set_class(Defs::Cls::KNIGHT, false);
        // The knight's factor is 1.5, so 30 goes in. The structure applies the factor once more,
        // which makes the 45 expected below.
        const float dmg = 20.0f * knight->kit->structure_mult(); // what a knight's swing passes in
        const Vec3 f = w.match->map->on_ground(w.field());
        bool took = false;
        switch (c) {
        case ENEMY_BARRICADE:
        case OWN_BARRICADE: {
            // The blow reaches only 1.0, yet a barricade with its centre 2.3 away is struck: its
            // own size counts.
            Barricade* b = add_barricade(m, c == OWN_BARRICADE ? 0 : 1, f + 2.3f * Z);
            took = m->strike_structures(knight, f, 1.0f, dmg);
            EXPECT_EQ(took, c == ENEMY_BARRICADE);
            EXPECT_FLOAT_EQ(b->hp, Barricade::MAX_HP - (c == ENEMY_BARRICADE ? 20.0f * 1.5f * 1.5f : 0.0f));
            break;
        }
        case BARRICADE_BEFORE_GATE: {
            Gate* g = m->level->gates[1];
            // Both are within reach of a blow at the gate's centre, so the gate's untouched health
            // shows that barricades are looked at first and end the search.
            Barricade* b = add_barricade(m, 1, g->center + 1.0f * X);
            EXPECT_TRUE(m->strike_structures(knight, g->center, 1.0f, dmg));
            EXPECT_LT(b->hp, Barricade::MAX_HP);
            EXPECT_FLOAT_EQ(g->hp, Gate::MAX_HP);
            break;
        }
        case SHELL:
        case OWN_EGG:
        case CARRIED_EGG: {
            Egg* e = w.egg(c == OWN_EGG ? 0 : 1);
            // The STONE rune gives the egg the shell that is struck, so it has to be set before
            // the blow.
            e->set_rune(int(Defs::Rune::STONE));
            e->drop(f + 1.2f * X);
            if (c == CARRIED_EGG) e->take(w.unit(1));
            took = m->strike_structures(knight, f, 1.0f, dmg);
            EXPECT_EQ(took, c == SHELL);
            // The shell takes the knight's factor twice: 20 x 1.5 x 1.5.
            EXPECT_FLOAT_EQ(e->shell_hp, Egg::SHELL_HP - (c == SHELL ? 45.0f : 0.0f));
            break;
        }
        case DECOY: {
            std::vector<Decoy*> ds = decoys_of(w, 1);
            // The second blow frees the decoy and leaves ds[0] dangling, so its end is read
            // through this handle.
            plat::Weak<Decoy> first(ds[0]);
            const Vec3 at = ds[0]->global_position();
            EXPECT_TRUE(m->strike_structures(knight, at, 1.0f, dmg));
            EXPECT_EQ(ds[0]->hits(), 1);
            EXPECT_TRUE(m->strike_structures(knight, at, 1.0f, dmg));
            EXPECT_FALSE(first) << "the second blow pops it";
            EXPECT_EQ(w.egg(1)->decoys.size(), 1u);
            EXPECT_EQ(knight->stun_t, 0.0f) << "a struck decoy stuns nobody";
            break;
        }
        }
    }
}

TEST(MatchCombat, BlowsOnTreesAndOreGiveATinkerItsLoad) {
    for (bool tree : {true, false}) {
        SCOPED_TRACE(tree);
        EggWorld w;
        Match* m = w.match;
        w.play();
        ResourceField* field = m->level->resources;
        ASSERT_NE(field, nullptr);
        ResourceField::Node_* n = nullptr;
        // Taken by reference so that n points at the field's own node and not at a copy.
        for (auto& node : field->nodes)
            if (node.is_tree == tree && node.stock > 0) {
                n = &node;
                break;
            }
        ASSERT_NE(n, nullptr);
        Unit* tinker = w.unit(0);
        Unit* knight = w.unit(1);
        tinker->set_class(Defs::Cls::TINKER, false);
        knight->set_class(Defs::Cls::KNIGHT, false);
        // Anyone's blow is used up on the node, but only a tinker gathers, on every third strike.
        EXPECT_TRUE(m->strike_structures(knight, n->pos + 0.5f * X, 1.0f, 20.0f));
        EXPECT_EQ(knight->carry, Defs::Carry::NONE);
        // The load must be missing before each strike and there after the last. As the knight
        // struck first, this also shows that its blow does not count towards the tinker's three.
        for (int i = 0; i < ResourceField::HITS_PER_ITEM; ++i) {
            EXPECT_EQ(tinker->carry, Defs::Carry::NONE);
            EXPECT_TRUE(m->strike_structures(tinker, n->pos + 0.5f * X, 1.0f, 20.0f));
        }
        EXPECT_EQ(tinker->carry, tree ? Defs::Carry::LOG : Defs::Carry::ORE);
        EXPECT_GT(w.services.count_sound("pop"), 0);
    }
}

TEST(MatchCombat, ShotsStopAtBarricadesGatesEggsAndDecoys) {
    EggWorld w;
    Match* m = w.match;
    w.play();
    Unit* archer = w.unit(0);
    // Handed straight to the hit test and not added to the match, so one shot can be used over and
    // over.
    Projectile p;
    p.team = 0;
    p.shooter = archer;
    p.damage = 20.0f;
    const Vec3 f = w.match->map->on_ground(w.field());
    // A shot that reached the point in a short step along +x.
    auto hits = [&](Vec3 at) { return m->projectile_hits_structures(&p, at - 0.2f * X, at); };

    Barricade* own = add_barricade(m, 0, f);
    EXPECT_FALSE(hits(f + 0.5f * X)) << "its own team's barricade";
    Barricade* enemy = add_barricade(m, 1, f + 4.0f * X);
    EXPECT_TRUE(hits(f + 5.2f * X));
    // A barricade takes 0.7 of a shot, 14 of 20, and an enemy gate takes 0.8, 16 of 20.
    EXPECT_FLOAT_EQ(enemy->hp, Barricade::MAX_HP - 14.0f);
    EXPECT_FLOAT_EQ(own->hp, Barricade::MAX_HP);

    Gate* own_gate = m->level->gates[0];
    Gate* enemy_gate = m->level->gates[1];
    // Unlike a barricade, the team's own gate stops the shot, but it loses no health.
    EXPECT_TRUE(hits(own_gate->center));
    EXPECT_FLOAT_EQ(own_gate->hp, Gate::MAX_HP);
    EXPECT_TRUE(hits(enemy_gate->center));
    EXPECT_FLOAT_EQ(enemy_gate->hp, Gate::MAX_HP - 16.0f);

    // The raided egg at home takes the shot on its shell, with no factor; carried, it lets it pass.
    Egg* e = w.egg(1);
    e->set_rune(int(Defs::Rune::STONE));
    const Vec3 egg_at = e->global_position();
    EXPECT_TRUE(hits(egg_at + 0.6f * X));
    EXPECT_FLOAT_EQ(e->shell_hp, Egg::SHELL_HP - 20.0f);
    // This step runs from 0.55 to 0.75 and misses although it starts nearer than the 0.6 that hit:
    // the egg is tested where the step ends, not along its way.
    EXPECT_FALSE(hits(egg_at + 0.75f * X));
    EXPECT_FALSE(hits(w.egg(0)->global_position())) << "its own egg";

    // Comes last because the new rune replaces STONE, whose shell is measured above.
    std::vector<Decoy*> ds = decoys_of(w, 1);
    EXPECT_TRUE(hits(ds[1]->global_position()));
    EXPECT_EQ(ds[1]->hits(), 1);
}

TEST(MatchCombat, AFastShotCannotPassThroughABarricadeOrAGateBetweenTwoTicks) {
    EggWorld w;
    Match* m = w.match;
    w.play();
    Projectile p;
    p.team = 0;
    p.shooter = w.unit(0);
    p.damage = 20.0f;
    const Vec3 f = w.match->map->on_ground(w.field());
    Barricade* b = add_barricade(m, 1, f);
    Gate* g = m->level->gates[1];
    const Vec3 across = g->half_extent.x * X;
    struct Row {
        const char* what;
        Vec3 from, to;
        bool stopped;
    };
    // In the rows named through, both ends lie outside the structure and only the path crosses it,
    // so a test of the end point alone would miss it. The last row has no length, which must not
    // upset the path test.
    const Row rows[] = {
        {"through the barricade", f - 3.0f * X, f + 3.0f * X, true},
        {"past the barricade's side", f - 3.0f * X + 1.4f * Z, f + 3.0f * X + 1.4f * Z, false},
        {"ending before the barricade", f - 5.0f * X, f - 1.4f * X, false},
        {"through the gate", g->center - across - 0.5f * X, g->center + across + 0.5f * X, true},
        {"along the gate's face outside", g->center - across - 0.3f * X - 5.0f * Z,
         g->center - across - 0.3f * X + 5.0f * Z, false},
        {"standing still in the gate", g->center, g->center, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The same barricade and gate serve all rows and keep their damage, so health is compared
        // with the value before the row, not with the maximum.
        const float hp = b->hp, gate_hp = g->hp;
        EXPECT_EQ(m->projectile_hits_structures(&p, r.from, r.to), r.stopped);
        EXPECT_EQ(b->hp < hp || g->hp < gate_hp, r.stopped) << "what stops the shot takes its hit";
    }
}

TEST(MatchCombat, ABombHitsOnlyTheRaidedGateAndEggOnThreeTeams) {
    EggWorld w(1, Defs::Mode::RAID, "trinity");
    Match* m = w.match;
    w.play();
    Unit* bomber = w.unit(0);
    for (int t : {1, 2}) {
        w.egg(t)->set_rune(int(Defs::Rune::STONE));
        m->explode(m->level->gates[size_t(t)]->center, 2.6f, 40.0f, bomber, 3.0f);
        // The blast is centred 3.0 from the egg, beyond its radius of 2.6, yet the shell takes the
        // full amount: there is no falloff as there is for fighters.
        m->explode(w.egg(t)->global_position() + 3.0f * X, 2.6f, 40.0f, bomber, 3.0f);
    }
    // The last argument of explode multiplies damage to structures: 40 x 3 = 120. Fighters are not
    // hurt more by it.
    EXPECT_FLOAT_EQ(m->level->gates[1]->hp, Gate::MAX_HP - 120.0f);
    EXPECT_FLOAT_EQ(m->level->gates[2]->hp, Gate::MAX_HP) << "not the raid target";
    EXPECT_FLOAT_EQ(w.egg(1)->shell_hp, Egg::SHELL_HP - 120.0f);
    EXPECT_FLOAT_EQ(w.egg(2)->shell_hp, Egg::SHELL_HP);
}

TEST(MatchCombat, FrostPutsOutTheRaidedFireRuneAndADispelPopsEveryDecoyInReach) {
    struct Row {
        int team;
        float dist;
        bool doused;
    };
    // Team 0 raids egg 1, so its frost counts and reaches the rune at 3.4 but not at 3.6, past the
    // 2.5 given. Team 1 cannot douse its own rune even from 1.0.
    for (Row r : {Row{0, 3.4f, true}, Row{0, 3.6f, false}, Row{1, 1.0f, false}}) {
        SCOPED_TRACE(testing::Message() << r.team << " " << r.dist);
        EggWorld w;
        w.play();
        Egg* e = w.egg(1);
        e->set_rune(int(Defs::Rune::FIRE));
        w.match->frost_area(r.team, e->global_position() + r.dist * X, 2.5f);
        EXPECT_FLOAT_EQ(e->fire_supp, r.doused ? 6.0f : 0.0f);
        EXPECT_EQ(w.count_said("Fire rune doused!"), r.doused ? 1 : 0);
    }

    EggWorld w;
    w.play();
    std::vector<Decoy*> ds = decoys_of(w, 1);
    // Made before the dispel, since the pointers in ds dangle after it.
    std::vector<plat::Weak<Decoy>> weak(ds.begin(), ds.end());
    Unit* priest = w.unit(0);
    w.match->dispel_illusions(1, w.nest(1), 8.0f);
    EXPECT_EQ(w.egg(1)->decoys.size(), 2u) << "team 1 raids the other egg";
    w.match->dispel_illusions(0, w.nest(1), 8.0f);
    EXPECT_TRUE(w.egg(1)->decoys.empty());
    EXPECT_FALSE(weak[0]);
    EXPECT_FALSE(weak[1]);
    EXPECT_EQ(priest->stun_t, 0.0f);
    // The world has to go on ticking after the decoys are gone.
    w.step(2);
}

TEST(MatchCombat, WhelpAndWindAuras) {
    EggWorld w;
    Match* m = w.match;
    w.play();
    // A full egg hatches its whelp on the next tick.
    w.egg(0)->energy = Defs::MAX_ENERGY;
    w.step();
    ASSERT_EQ(m->dragons.size(), 1u);
    Dragon* d = m->dragons[0];
    const Vec3 f = w.match->map->on_ground(w.field());
    // Nothing is stepped from here on, so the whelp and the fighters stay exactly where they are
    // put.
    d->set_global_position(f);
    Unit* near = w.unit(0);
    Unit* far = w.unit(1);
    MatchWorld::place(near, f + 4.9f * X);
    MatchWorld::place(far, f + 5.1f * X);
    EXPECT_FLOAT_EQ(m->damage_scale(m->player, near), 0.75f);
    EXPECT_FLOAT_EQ(m->damage_scale(m->player, far), 1.0f);
    EXPECT_FLOAT_EQ(m->damage_scale(m->player, d), 1.0f) << "not its own aura";
    // The factors multiply: 0.75 from the whelp's aura and 0.9 for an enemy bot at NORMAL give
    // 0.675.
    EXPECT_FLOAT_EQ(m->damage_scale(w.unit(2), near), 0.75f * 0.9f) << "an enemy bot at NORMAL too";

    Egg* e = w.egg(1);
    Unit* owner = w.unit(2);
    e->set_rune(int(Defs::Rune::WIND));
    MatchWorld::place(owner, e->global_position() + 7.9f * X);
    EXPECT_FLOAT_EQ(m->aura_speed_mult(owner), 1.1f);
    MatchWorld::place(owner, e->global_position() + 8.1f * X);
    EXPECT_FLOAT_EQ(m->aura_speed_mult(owner), 1.0f);
    EXPECT_FLOAT_EQ(m->aura_speed_mult(w.unit(0)), 1.0f) << "only the egg's own team";
}

TEST(MatchCombat, SwingsKickTheBallWithinReachAndAngle) {
    struct Row {
        float dist;
        float deg;
        bool kicked;
        float out_deg; // where the ball goes, from the swing
    };
    // Very close, at 0.3, the angle does not matter and the ball follows the swing. At 2.0 a ball
    // 60 degrees off is sent halfway between swing and ball, at 30; 80 degrees is too wide, and
    // 2.2 is too far.
    for (Row r : {Row{0.3f, 90.0f, true, 0.0f}, Row{2.0f, 60.0f, true, 30.0f}, Row{2.0f, 80.0f, false, 0.0f},
                  Row{2.2f, 0.0f, false, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << r.dist << " m, " << r.deg << " deg");
        EggWorld w(2, Defs::Mode::BALL);
        Match* m = w.match;
        w.play();
        ASSERT_NE(m->ball, nullptr);
        Ball* ball = m->ball;
        Unit* u = w.unit(0);
        const Vec3 bp = ball->global_position();
        const float a = plat::deg_to_rad(r.deg);
        // Stands the fighter back from the ball so that the ball lies at angle a from Z, the
        // direction of the swing.
        MatchWorld::place(u, bp - r.dist * Vec3(std::sin(a), 0.0f, std::cos(a)));
        // While the pause runs the ball ignores kicks, so the same swing is tried again once it is
        // over.
        ball->pause_t = 0.5f;
        m->kick_ball(u, Z, 1.0f, 20.0f);
        EXPECT_EQ(glm::length(ball->vel), 0.0f) << "resting";
        ball->pause_t = 0.0f;
        m->kick_ball(u, Z, 1.0f, 20.0f);
        if (!r.kicked) {
            EXPECT_EQ(glm::length(ball->vel), 0.0f);
            continue;
        }
        EXPECT_NEAR(glm::length(ball->vel), 16.0f, 1e-3f);
        EXPECT_NEAR(plat::rad_to_deg(plat::angle_between(ball->vel, Z)), r.out_deg, 0.5f);
    }
}
