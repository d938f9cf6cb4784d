/*
 * Checks a team's stock of wood and ore, its changed signal and what runes cost.
 */
#include "game/team_state.h"

#include <gtest/gtest.h>

TEST(TeamState, StockNeverGoesBelowZeroAndEveryChangeIsSignalled) {
    TeamState t(1, 2);
    EXPECT_EQ(t.team, 1);
    EXPECT_EQ(t.wood, 2);
    EXPECT_EQ(t.ore, 2);
    EXPECT_EQ(t.gathered, 0) << "the start stock does not count";
    int changes = 0;
    t.changed.connect([&] { ++changes; });
    // Spending more than there is takes the stock to zero and is not refused, so callers that must
    // not overspend have to ask can_afford first.
    t.spend(3, 0);
    EXPECT_EQ(t.wood, 0);
    EXPECT_EQ(t.ore, 2);
    EXPECT_EQ(changes, 1);
    t.add(1, 0);
    t.add(1, 0);
    EXPECT_EQ(t.gathered, 2);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(t.can_afford(2, 2));
    EXPECT_FALSE(t.can_afford(3, 0));
    t.score = 5; // direct writes are silent
    EXPECT_EQ(changes, 3);
}

TEST(TeamState, RuneCostsRiseWithEachCarving) {
    TeamState t(0, 0);
    struct Row {
        Defs::Rune rune;
        int used;
        std::array<int, 2> cost;
    };
    // Each earlier carving adds one to both costs: STONE starts at (4, 4) and is at (7, 7) after
    // three. NONE and values outside the enum cost nothing.
    for (Row r : {Row{Defs::Rune::STONE, 0, {4, 4}}, Row{Defs::Rune::STONE, 3, {7, 7}},
                  Row{Defs::Rune::WIND, 2, {5, 5}}, Row{Defs::Rune::FIRE, 0, {3, 5}},
                  Row{Defs::Rune::NONE, 0, {0, 0}}, Row{Defs::Rune(42), 1, {0, 0}},
                  Row{Defs::Rune::FROST, -3, {5, 3}}}) {
        EXPECT_EQ(t.rune_cost(r.rune, r.used), r.cost) << int(r.rune) << " " << r.used;
    }
}
