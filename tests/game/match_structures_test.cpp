/*
 * Pins how gates, weapon racks and stockpiles follow the match: their state right after the build,
 * the messages and unlocks they cause, and what they change for fighters. The tests on the build
 * and the stock never start play, since those rules hold at once. The others call play() and then
 * hit a gate or emit a rack's signal by hand.
 */
#include "game/match_world.h"
#include "platform/core/format.h"
#include "world/gate.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <gtest/gtest.h>

TEST(MatchStructures, GatesStartOpenInBallModeAndOnOpenMapsAndArmouredInASiege) {
    struct Row {
        const char* map;
        Defs::Mode mode;
        bool open;
        // Indexed by team; in a siege only the gate of team 1 is armoured.
        std::array<float, 2> armor;
    };
    for (Row r : {Row{"meadow", Defs::Mode::RAID, false, {1.0f, 1.0f}},
                  Row{"meadow", Defs::Mode::BALL, true, {1.0f, 1.0f}},
                  Row{"arena", Defs::Mode::BRAWL, true, {1.0f, 1.0f}},
                  Row{"meadow", Defs::Mode::SIEGE, false, {1.0f, Match::SIEGE_GATE_ARMOR}}}) {
        MatchWorld w(MatchWorld::config(r.map, 2, r.mode));
        Match* m = w.match;
        // An open map still has both gates; they merely count as destroyed, so code may index them
        // by team on each of these maps.
        ASSERT_EQ(m->level->gates.size(), 2u) << r.map;
        for (int t = 0; t < 2; ++t) {
            Gate* g = m->level->gates[size_t(t)];
            EXPECT_EQ(g->destroyed, r.open) << r.map << " " << int(r.mode);
            EXPECT_FLOAT_EQ(g->armor, r.armor[size_t(t)]) << r.map << " " << int(r.mode);
        }
    }
}

TEST(MatchStructures, StartUpgradesRaiseTheTeamsRacks) {
    MatchConfig c = MatchWorld::config("meadow");
    // One list for each team: team 0 starts with two classes, the others with none. The squire has
    // no rack, so its entry is passed over without harm to the knight's.
    c.start_upgrades = {{Defs::Cls::KNIGHT, Defs::Cls::SQUIRE}, {}, {}};
    MatchWorld w(c);
    Match* m = w.match;
    EXPECT_TRUE(m->rack_upgraded(0, Defs::Cls::KNIGHT));
    EXPECT_FALSE(m->rack_upgraded(0, Defs::Cls::SCOUT));
    EXPECT_FALSE(m->rack_upgraded(1, Defs::Cls::KNIGHT));
    EXPECT_FALSE(m->team_has_rack(0, Defs::Cls::SQUIRE)) << "no rack gives the squire";
    EXPECT_TRUE(m->team_has_rack(1, Defs::Cls::PRIEST));
}

TEST(MatchStructures, GateHitsWarnTheirTeamOnceInTwelveSecondsAndABreakIsAnnounced) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    w.play();
    Gate* g = m->level->gates[1];
    Unit* attacker = m->player; // team 0
    const std::string warning = "Our gate is under attack!";
    g->take_hit(10.0f, attacker);
    w.step(60);
    g->take_hit(10.0f, attacker);
    EXPECT_EQ(w.count_said(warning), 1);
    EXPECT_EQ(w.said.back().for_team, 1);
    // The third hit comes 60 + 662 ticks after the first, about 12.03 s, but only 11.03 s after
    // the second. It warns again, so a silent hit does not restart the wait.
    w.step(11 * 60 + 2);
    g->take_hit(10.0f, attacker);
    EXPECT_EQ(w.count_said(warning), 2);

    size_t before = w.said.size();
    // Twice the full health breaks the gate whatever is left of it. Just one message may follow,
    // so the break does not bring a warning as well.
    g->take_hit(Gate::MAX_HP * 2.0f, attacker);
    ASSERT_TRUE(g->destroyed);
    ASSERT_EQ(w.said.size(), before + 1);
    EXPECT_TRUE(w.said.back().big);
    EXPECT_NE(w.said.back().text.find(Defs::team_name(1)), std::string::npos);
    EXPECT_EQ(w.services.unlocked, std::vector<std::string>{"gate_breaker"});

    // With its gate down a fighter waits 4 s longer.
    Unit* defender = m->units[2];
    // units[2] is of team 1, whose gate has just fallen: the usual 5 s and the 4 s more make 9.
    defender->take_damage(1000.0f, attacker);
    EXPECT_NEAR(defender->respawn_t, 9.0f, 1e-4f);
}

TEST(MatchStructures, ARackUpgradeIsAnnouncedAndRaisesItsClass) {
    MatchWorld w(MatchWorld::config("meadow", 3));
    Match* m = w.match;
    w.play();
    Unit* knight = m->units[1];
    knight->set_class(Defs::Cls::KNIGHT, false);
    knight->hp = 75.0f;
    WeaponRack* rack = m->team_rack(0, Defs::Cls::KNIGHT);
    ASSERT_NE(rack, nullptr);
    // The level is raised before the signal, so that listeners find the rack already upgraded.
    rack->level = 1;
    rack->upgraded.emit(rack, m->player);
    EXPECT_EQ(w.count_said(plat::format("%s: %s upgraded to %s!", Defs::team_name(0),
                                        Defs::class_title(Defs::Cls::KNIGHT, false), "Bulwark")),
              1);
    EXPECT_TRUE(knight->upgraded);
    // The upgrade adds to the health a knight has at that moment: 75 becomes 102.5, a gain of
    // 27.5.
    EXPECT_NEAR(knight->hp, 102.5f, 1e-3f);
    EXPECT_EQ(w.services.unlocked, std::vector<std::string>{"upgrader"});
}

TEST(MatchStructures, TheStockpileShowsTheTeamsStock) {
    MatchWorld w(MatchWorld::config("meadow"));
    Match* m = w.match;
    Stockpile* pile = m->level->stockpiles[0];
    EXPECT_EQ(pile->logs_shown(), 2) << "the start stock shows from the build on";
    m->teams[0]->add(3, 1);
    // No step runs between the change and the check, so the pile must follow the stock at once: 2
    // + 3 logs.
    EXPECT_EQ(pile->logs_shown(), 5);
    EXPECT_EQ(pile->ore_shown(), 3);
    m->teams[0]->spend(5, 0);
    EXPECT_EQ(pile->logs_shown(), 0);
}
