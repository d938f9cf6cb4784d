#include "game/announcer.h"
#include "game/match_world.h"

#include <gtest/gtest.h>

#include <algorithm>

using plat::Vec3;

namespace {

// A fighter that, when hit, frees another combatant, as a blow that kills a whelp takes it off the list.
class FreeingUnit : public Unit {
public:
    plat::Node* victim = nullptr;
    void take_damage(float amount, Combatant* src, Vec3 dir, float knock, Rune element) override {
        Unit::take_damage(amount, src, dir, knock, element);
        if (victim) victim->queue_free();
        victim = nullptr;
    }
};

// Everybody out of the way, far apart, and the open spot returned.
Vec3 clear_field(Match* m) {
    Vec3 p = MatchWorld::open_spot(*m->map);
    for (Unit* u : m->units) MatchWorld::place(u, m->level->spawn_point(u->team) + Vec3(0.0f, 0.0f, 0.0f));
    return p;
}

} // namespace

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
        EXPECT_GE(b->global_position().x - (p.x + r.gap), 0.0f) << r.gap;
    }
}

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
        rogue->cloak_t = 5.0f;
        w.step();
        EXPECT_EQ(rogue->is_ghost_hidden(), r.hidden);
        EXPECT_EQ(rogue->model->is_visible(), !r.hidden);
        EXPECT_FLOAT_EQ(rogue->model->ghost_fade(), r.fade);
    }
}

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
        w.step(31);
        EXPECT_FALSE(flyer->in_transit());
        EXPECT_NEAR(before - enemy->hp, r.lost, 1e-3f) << r.distance;
        if (r.lost > 0) EXPECT_GT(glm::length(enemy->knockback), 0.0f);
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
    for (Unit* u : {at_centre, at_rim, beyond}) u->set_class(Defs::Cls::KNIGHT, false);
    MatchWorld::place(at_centre, c);
    MatchWorld::place(at_rim, c + Vec3(2.6f, 0, 0));
    MatchWorld::place(beyond, c + Vec3(3.0f, 0, 0));

    // A combatant that the first hit frees is passed over by the rest of the loop.
    auto fragile = std::make_unique<FreeingUnit>();
    fragile->setup(1, "Fragile", false, 3);
    FreeingUnit* f = m->add_actor(std::move(fragile));
    MatchWorld::place(f, c + Vec3(0, 0, 0.5f));
    m->units.insert(m->units.begin() + 3, f);
    m->refresh_combatants();
    f->victim = at_rim;

    float full = at_centre->max_hp;
    m->explode(c, 2.6f, 40.0f, bomber, 3.0f);
    EXPECT_NEAR(full - at_centre->hp, 40.0f * Unit::DAMAGE_SCALE, 1e-3f);
    EXPECT_NEAR(full - at_rim->hp, 0.0f, 1e-3f) << "freed before its turn";
    EXPECT_NEAR(full - beyond->hp, 40.0f * (1.0f - 3.0f / 5.2f) * Unit::DAMAGE_SCALE, 1e-2f);
    EXPECT_EQ(w.services.count_fx("explosion"), 1);
    // Drop the freed fighter from the lists before the frame ends.
    m->units.erase(std::find(m->units.begin(), m->units.end(), at_rim));
    m->refresh_combatants();
    w.step();
}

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
    m->demo = true;
    EXPECT_FLOAT_EQ(m->damage_scale(enemy, player), 1.0f);
}

TEST(MatchCombat, KillsAreCreditedHealedAndNamed) {
    for (std::string name : {std::string(""), std::string("  "), std::string(" Alex ")}) {
        MatchWorld w(MatchWorld::config("meadow", 3));
        w.services.name_option = name;
        Match* m = w.match;
        w.play();
        std::vector<std::array<std::string, 2>> feed;
        m->kill_feed.connect([&](const std::string& k, int, const std::string& v, int) {
            feed.push_back({k, v});
        });
        Unit* player = m->player;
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
            Unit* next = m->units[size_t(3 + (k % 3))];
            if (!next->alive) next->respawn(next->global_position());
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
    c.kill_target = 2;
    MatchWorld w(c);
    Match* m = w.match;
    w.play();
    std::vector<std::string> killers;
    m->kill_feed.connect([&](const std::string& k, int, const std::string&, int) { killers.push_back(k); });
    m->units[0]->take_damage(1000.0f, nullptr);
    EXPECT_EQ(m->teams[1]->score, 1);
    EXPECT_EQ(killers, std::vector<std::string>{"Environment"});
    m->units[1]->take_damage(1000.0f, m->units[2]);
    EXPECT_EQ(m->teams[1]->score, 2);
    EXPECT_EQ(m->state, Match::State::ENDED);
    EXPECT_EQ(m->winner, 1);
}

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
    EXPECT_EQ(m->nearest_enemy_of(1, p, 3.01f), nullptr);
}
